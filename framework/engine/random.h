// The process-wide random generator the shuffle draws from: uniformly
// distributed non-negative 31-bit values. The shell seeds it once with the
// time; tests seed it with a fixed value to get a known deal.
#pragma once

void SeedRandom(unsigned int seed);
int RandomValue();   // 0 .. 0x7fffffff
