// A display for the mode table that tests can script.
#pragma once

#include "game/platform/display.h"

#include <set>
#include <vector>

// A display that lists some modes and accepts those (at the listed rates) or, like some drivers,
// everything it is asked about.
class FakeDisplay : public TDisplayDriver {
public:
    std::vector<TDisplayModeRecord> Listed;
    std::set<int32_t> Rates{60, 75};
    bool AcceptsAnything = false;
    std::vector<TDisplayModeRecord> Tested;
    std::vector<TDisplayModeRecord> Set;
    int Restores = 0;

    TDisplayModeRecord DesktopMode() override { return {1280, 1024, 32, 60}; }
    std::optional<TDisplayModeRecord> EnumMode(int32_t index) override
    {
        if (index < 0 || size_t(index) >= Listed.size())
            return std::nullopt;
        return Listed[size_t(index)];
    }
    bool TestMode(const TDisplayModeRecord& mode) override
    {
        Tested.push_back(mode);
        return Accepts(mode);
    }
    bool SetMode(const TDisplayModeRecord& mode) override
    {
        Set.push_back(mode);
        if (!Accepts(mode))
            return false;
        // A display that accepts anything does not know the rate it runs at.
        Rate = AcceptsAnything ? 0 : mode.Frequency;
        return true;
    }
    void RestoreMode() override { ++Restores; }
    int32_t RefreshRate() override { return Rate; }
    int32_t Rate = 60; // the desktop's until a switch

private:
    bool Accepts(const TDisplayModeRecord& mode) const
    {
        if (AcceptsAnything)
            return true;
        if (mode.Frequency != 0 && Rates.count(mode.Frequency) == 0)
            return false;
        for (const auto& m : Listed)
            if (m.Width == mode.Width && m.Height == mode.Height && m.BitsPerPixel == mode.BitsPerPixel)
                return true;
        return false;
    }
};
