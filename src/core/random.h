#pragma once
// The process-wide random generator and the random test texts.
//
// The generator is a 32-bit linear congruential generator: a draw below n
// steps the state to state * 134775813 + 1 (mod 2^32) and returns the upper
// 32 bits of the 64-bit product state * n. A seed therefore gives the same
// texts on every machine.

#include <cstdint>
#include <string>

namespace mb {

class TRandom {
 public:
  explicit TRandom(uint32_t seed = 0) : state_(seed) {}

  void Seed(uint32_t seed) { state_ = seed; }
  uint32_t State() const { return state_; }

  // A number in 0 .. n - 1 (n >= 1).
  uint32_t Below(uint32_t n) {
    state_ = state_ * kMultiplier + 1;
    return static_cast<uint32_t>((static_cast<uint64_t>(state_) * n) >> 32);
  }

  // Advances the state by `steps` draws at once, in O(log steps)
  // multiplications: the state after k steps is a^k * s + c * (a^k - 1) / (a - 1),
  // composed from the jumps of the powers of two in k.
  void Jump(uint64_t steps);

  // Fills s[0 .. len) with draws below sigma plus base (mod 256), in text order;
  // the result and the final state equal those of len single draws.
  void Fill(char* s, int64_t len, uint32_t sigma, uint32_t base);

  static constexpr uint32_t kMultiplier = 134775813u;

 private:
  uint32_t state_;
};

// The generator shared by the whole process. It is seeded once at program
// start (SeedRandomFromClock) and then only advanced by CreateRandomText.
TRandom& RandomGenerator();

// Seeds the shared generator with the low 32 bits of the high-resolution counter.
void SeedRandomFromClock();

// Replaces s by len random characters of the alphabet of size sigma: codes
// 65 .. 64 + sigma for sigma up to 150, codes 2 .. sigma + 1 above (wrapping
// modulo 256 beyond 254). s is sized once and filled in place; len 0 (or less)
// gives the empty string and draws nothing.
void CreateRandomText(int32_t len, int32_t sigma, std::string& s);
void CreateRandomText(int32_t len, int32_t sigma, std::string& s, TRandom& random);

}  // namespace mb
