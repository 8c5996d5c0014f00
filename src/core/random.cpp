#include "core/random.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/clock.h"

namespace mb {

namespace {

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

#if defined(__x86_64__)

constexpr int kLanes = 16;
constexpr TJump kLaneJump = JumpOf(kLanes);

// The upper half of state * sigma for sigma < 2^16, in 32-bit arithmetic from
// the two 16-bit halves of the state:
//   (state * sigma) >> 32 == ((state >> 16) * sigma + (((state & 0xFFFF) * sigma) >> 16)) >> 16
__attribute__((target("avx2"))) inline __m256i DrawLanes(__m256i state, __m256i sigma,
                                                         __m256i base) {
  const __m256i low_mask = _mm256_set1_epi32(0xFFFF);
  const __m256i high = _mm256_mullo_epi32(_mm256_srli_epi32(state, 16), sigma);
  const __m256i low =
      _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(state, low_mask), sigma), 16);
  return _mm256_add_epi32(_mm256_srli_epi32(_mm256_add_epi32(high, low), 16), base);
}

// Sixteen interleaved copies of the sequence, each sixteen steps apart: the
// same states in the same order, but independent multiplications side by
// side in two AVX2 registers. Fills whole blocks of sixteen characters and
// returns the last state drawn. Needs sigma < 2^16 and draws plus base below 256.
__attribute__((target("avx2"))) uint32_t FillBlocksAvx2(unsigned char* out, int64_t blocks,
                                                        uint32_t state, uint32_t sigma,
                                                        uint32_t base) {
  alignas(32) uint32_t first[kLanes];
  for (uint32_t& lane : first) lane = state = state * TRandom::kMultiplier + 1;
  __m256i lanes0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
  __m256i lanes1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 8));
  const __m256i jump_a = _mm256_set1_epi32(static_cast<int>(kLaneJump.a));
  const __m256i jump_c = _mm256_set1_epi32(static_cast<int>(kLaneJump.c));
  const __m256i sigmas = _mm256_set1_epi32(static_cast<int>(sigma));
  const __m256i bases = _mm256_set1_epi32(static_cast<int>(base));
  for (int64_t b = 0; b < blocks; ++b, out += kLanes) {
    const __m256i draws0 = DrawLanes(lanes0, sigmas, bases);
    const __m256i draws1 = DrawLanes(lanes1, sigmas, bases);
    // 16 x 32 bits -> 16 x 8 bits, in order.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(draws0, draws1), 0xD8);
    const __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    state = static_cast<uint32_t>(_mm256_extract_epi32(lanes1, 7));
    lanes0 = _mm256_add_epi32(_mm256_mullo_epi32(lanes0, jump_a), jump_c);
    lanes1 = _mm256_add_epi32(_mm256_mullo_epi32(lanes1, jump_a), jump_c);
  }
  return state;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

void TRandom::Fill(char* s, int64_t len, uint32_t sigma, uint32_t base) {
  int64_t i = 0;
#if defined(__x86_64__)
  // The packing saturates, so the fast path needs every draw plus base below 256.
  if (len >= 2 * kLanes && sigma + base <= 256 && HasAvx2()) {
    const int64_t blocks = len / kLanes;
    state_ = FillBlocksAvx2(reinterpret_cast<unsigned char*>(s), blocks, state_, sigma, base);
    i = blocks * kLanes;
  }
#endif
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

void TRandom::Jump(uint64_t steps) {
  // (a, c) maps a state x to a * x + c; squaring the map doubles its steps.
  uint32_t a = kMultiplier, c = 1;
  uint32_t total_a = 1, total_c = 0;
  for (; steps > 0; steps >>= 1) {
    if (steps & 1) {
      total_a *= a;
      total_c = total_c * a + c;
    }
    c = c * a + c;
    a = a * a;
  }
  state_ = state_ * total_a + total_c;
}

}  // namespace mb
