/*
 * One generator shared through a function-local static; each draw steps the seed, then scales it
 * below n.
 */
#include "random.h"

#include "clock.h"

TRandom& GameRandom()
{
    static TRandom rng;
    return rng;
}

void RandomSetSeed(TRandom& rng, uint32_t seed) { rng.Seed = seed; }

uint32_t RandomBelow(TRandom& rng, uint32_t n)
{
    rng.Seed = rng.Seed * 134775813u + 1u;
    return uint32_t((uint64_t(n) * rng.Seed) >> 32);
}

void RandomSeedFromCounter(TRandom& rng) { rng.Seed = uint32_t(ClockCounter()); }
