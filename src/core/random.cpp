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

}  // namespace

void TRandom::Fill(char* s, int64_t len, uint32_t sigma, uint32_t base) {
  int64_t i = 0;
  if (len >= 2 * kLanes) {
    // kLanes interleaved copies of the sequence, each kLanes steps apart: the
    // same states in the same order, but independent multiplications the
    // compiler can vectorise.
    uint32_t lane[kLanes];
    uint32_t st = state_;
    for (int j = 0; j < kLanes; ++j) {
      st = st * kMultiplier + 1;
      lane[j] = st;
    }
    const int64_t blocks = len / kLanes;
    unsigned char* out = reinterpret_cast<unsigned char*>(s);
    for (int64_t b = 0;; ++b, out += kLanes) {
      for (int j = 0; j < kLanes; ++j) {
        const uint64_t draw = (static_cast<uint64_t>(lane[j]) * sigma) >> 32;
        out[j] = static_cast<unsigned char>(draw + base);
      }
      if (b + 1 == blocks) break;
      for (int j = 0; j < kLanes; ++j) lane[j] = lane[j] * kLaneJump.a + kLaneJump.c;
    }
    i = blocks * kLanes;
    state_ = lane[kLanes - 1];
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
