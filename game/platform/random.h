// The one pseudo-random generator of the game: a 32-bit linear congruential seed, stepped before
// each draw; a draw below N is the high half of the 64-bit product N * seed.
#pragma once

#include <cstdint>

struct TRandom {
    uint32_t Seed = 0;
};

// The generator the whole game draws from; seeded once at form creation.
TRandom& GameRandom();

void RandomSetSeed(TRandom& rng, uint32_t seed);
// A draw in 0 .. n-1 (0 when n is 0).
uint32_t RandomBelow(TRandom& rng, uint32_t n);
// Seeds the generator from the high-resolution counter, as the game does once at start.
void RandomSeedFromCounter(TRandom& rng);
