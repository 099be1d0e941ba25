/*
 * Keeps one four-word generator state for the whole program, fills it from a 64-bit seed through
 * SplitMix64, and draws both integers and reals from the same Next step, so every call to Random
 * or RandomReal advances the sequence the other one sees.
 */
#include "platform/random.h"

#include <chrono>

namespace platform {

namespace {

uint64_t state[4] = {0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL, 0x94D049BB133111EBULL, 1};

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Next() {
  const uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

}  // namespace

void RandSeed(uint64_t seed) {
  for (uint64_t& word : state) word = SplitMix64(seed);
}

void Randomize() {
  RandSeed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int Random(int n) {
  if (n <= 0) return 0;
  // Multiply-shift maps 32 random bits onto 0..n-1 without a division.
  const uint64_t bits = Next() >> 32;
  // The top 32 bits are read as a fraction of 2^32 and scaled by n: bits = 2^31 with n = 10 gives
  // (2^31 * 10) >> 32 = 5.
  return static_cast<int>((bits * static_cast<uint64_t>(n)) >> 32);
}

double RandomReal() {
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

}  // namespace platform
