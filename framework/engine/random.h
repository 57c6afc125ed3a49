// The process-wide random generator the shuffle draws from: uniformly
// distributed non-negative 31-bit values. The shell seeds it once with the
// time, or with the number in the environment variable KWT_DEAL_SEED (a
// testing aid: a known deal in a started program); tests in process seed it
// with a fixed value to get a known deal.
#pragma once

void SeedRandom(unsigned int seed);
int RandomValue();   // 0 .. 0x7fffffff

// Reads a seed written as a decimal number (digits only, 0 .. 4294967295)
// into *seed. Anything else (NULL, empty, signs, spaces, other characters, a
// larger value) leaves *seed as it is and answers false.
bool ParseSeed(const char* text, unsigned int* seed);
