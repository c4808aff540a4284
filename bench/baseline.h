// Every benchmark reports against a baseline measured in the same run, so a figure means the same
// on a busy machine as on a quiet one: each iteration times our code and the baseline in turn and
// the run ends with both times and their ratio (above 1: ours takes longer than the baseline).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

class BaselineTimer {
public:
    // Times one run of work as ours (false) or as the baseline (true).
    template <class Work>
    void Time(bool baseline, Work&& work)
    {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        (baseline ? base_ : ours_) += us;
    }

    // Sets the counters: ours_us and base_us per iteration, and ours/base.
    void Report(benchmark::State& state, const char* baselineName) const
    {
        const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
        state.counters["ours_us"] = ours_ / n;
        state.counters["base_us"] = base_ / n;
        state.counters["ours/base"] = base_ > 0 ? ours_ / base_ : 0;
        state.SetLabel(std::string("baseline: ") + baselineName);
    }

private:
    double ours_ = 0;
    double base_ = 0;
};
