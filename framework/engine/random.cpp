// A 64-bit linear congruential generator; the upper 31 bits of its state are
// the values handed out, which are uniform over 0 .. 2^31 - 1.
#include "engine/random.h"

#include <cstdint>

static uint64_t state = 1;

void SeedRandom(unsigned int seed)
{
    state = seed;
    RandomValue();   // mix the seed in so that neighbouring seeds start apart
}

int RandomValue()
{
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(state >> 33);
}
