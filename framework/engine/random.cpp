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

bool ParseSeed(const char* text, unsigned int* seed)
{
    if (!text || !*text) return false;
    uint64_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        if (value > 0xFFFFFFFFull) return false;
    }
    *seed = static_cast<unsigned int>(value);
    return true;
}
