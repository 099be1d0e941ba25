// The program's one random generator (xoshiro256**), seeded from the clock at
// start-up. The same seed gives the same numbers on every machine and build.
#pragma once

#include <cstdint>

namespace platform {

void Randomize();                  // seed from the clock
void RandSeed(uint64_t seed);      // fixed seed (tests, sample files)
int Random(int n);                 // uniform 0..n-1; 0 when n <= 0
double RandomReal();               // uniform in [0, 1)

}  // namespace platform
