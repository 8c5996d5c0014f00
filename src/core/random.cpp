#include "core/random.h"

#include "platform/clock.h"

namespace mb {

namespace {

constexpr int kLanes = 16;

// state -> a^k * state + c_k advances the generator by k steps at once.
struct TJump {
  uint32_t a;
  uint32_t c;
};

constexpr TJump JumpOf(int steps) {
  TJump j{1, 0};
  for (int i = 0; i < steps; ++i) {
    j.a *= TRandom::kMultiplier;
    j.c = j.c * TRandom::kMultiplier + 1;
  }
  return j;
}

constexpr TJump kLaneJump = JumpOf(kLanes);

using TLanes = uint32_t __attribute__((vector_size(4 * kLanes)));
using TLaneBytes = uint8_t __attribute__((vector_size(kLanes)));

// kLanes interleaved copies of the sequence, each kLanes steps apart: the
// same states in the same order, but independent multiplications that run
// side by side in vector registers (AVX2 where the processor has it). For
// sigma < 2^16 the upper half of state * sigma is formed from the two 16-bit
// halves of the state in 32-bit arithmetic:
//   (state * sigma) >> 32 == ((state >> 16) * sigma + (((state & 0xFFFF) * sigma) >> 16)) >> 16.
// Fills whole blocks of kLanes characters and returns the last state drawn.
__attribute__((target_clones("avx2", "default"))) uint32_t FillBlocks(
    unsigned char* out, int64_t blocks, uint32_t state, uint32_t sigma, uint32_t base) {
  TLanes lane;
  for (int j = 0; j < kLanes; ++j) {
    state = state * TRandom::kMultiplier + 1;
    lane[j] = state;
  }
  for (int64_t b = 0; b < blocks; ++b, out += kLanes) {
    const TLanes draw = (((lane >> 16) * sigma) + (((lane & 0xFFFF) * sigma) >> 16)) >> 16;
    const TLaneBytes bytes = __builtin_convertvector(draw + base, TLaneBytes);
    __builtin_memcpy(out, &bytes, kLanes);
    state = lane[kLanes - 1];
    lane = lane * kLaneJump.a + kLaneJump.c;
  }
  return state;
}

}  // namespace

void TRandom::Fill(char* s, int64_t len, uint32_t sigma, uint32_t base) {
  int64_t i = 0;
  if (len >= 2 * kLanes && sigma < 65536) {
    const int64_t blocks = len / kLanes;
    state_ = FillBlocks(reinterpret_cast<unsigned char*>(s), blocks, state_, sigma, base);
    i = blocks * kLanes;
  }
  for (; i < len; ++i) s[i] = static_cast<char>(static_cast<unsigned char>(Below(sigma) + base));
}

TRandom& RandomGenerator() {
  static TRandom generator;
  return generator;
}

void SeedRandomFromClock() {
  RandomGenerator().Seed(static_cast<uint32_t>(PerformanceCounter()));
}

void CreateRandomText(int32_t len, int32_t sigma, std::string& s, TRandom& random) {
  if (len < 0) len = 0;
  s.resize(static_cast<size_t>(len));
  const uint32_t base = sigma > 150 ? 2u : 65u;
  random.Fill(s.data(), len, static_cast<uint32_t>(sigma), base);
}

void CreateRandomText(int32_t len, int32_t sigma, std::string& s) {
  CreateRandomText(len, sigma, s, RandomGenerator());
}

}  // namespace mb
