#include "core/placement.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mb {

namespace {

// A cell's base offset: a mix of its coordinates (splitmix64's finaliser),
// so that neighbouring cells do not start at neighbouring offsets.
uint32_t CellBase(int32_t m, int32_t sigma, uint64_t salt) {
  uint64_t z =
      (static_cast<uint64_t>(static_cast<uint32_t>(m)) << 32) ^ static_cast<uint32_t>(sigma) ^ salt;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<uint32_t>(z % kPlacementPage);
}

uint32_t Weyl(uint32_t base, int64_t iteration, double step) {
  const double frac = std::fmod(static_cast<double>(iteration) * step, 1.0);
  return (base + static_cast<uint32_t>(frac * kPlacementPage)) % kPlacementPage;
}

}  // namespace

uint32_t TextOffset(int32_t m, int32_t sigma, int64_t iteration) {
  return Weyl(CellBase(m, sigma, 0x7465787400000000ULL), iteration, 0.6180339887498949);
}

uint32_t PatternOffset(int32_t m, int32_t sigma, int64_t iteration) {
  return Weyl(CellBase(m, sigma, 0x7061747400000000ULL), iteration, 0.4142135623730951);
}

const char* PlacementDescription() {
  return "text and pattern at a page offset that changes per iteration (Weyl sequence over 4096 "
         "bytes)";
}

void TPlacedBytes::TFree::operator()(char* p) const {
  std::free(p);
}

std::string_view TPlacedBytes::Place(std::string_view bytes, uint32_t offset) {
  offset %= kPlacementPage;
  const std::size_t need = bytes.size() + offset;
  if (buffer_ == nullptr || need > capacity_) {
    // Whole pages, and one more than asked so that the next, slightly longer
    // text does not reallocate.
    const std::size_t pages = need / kPlacementPage + 2;
    char* p = static_cast<char*>(std::aligned_alloc(kPlacementPage, pages * kPlacementPage));
    if (p == nullptr) throw std::bad_alloc();
    buffer_.reset(p);
    capacity_ = pages * kPlacementPage;
  }
  char* at = buffer_.get() + offset;
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  return std::string_view(at, bytes.size());
}

void TRunPlacement::Place(TRunCase& c, int32_t m, int32_t sigma, int64_t iteration) {
  iteration += base_;
  c.PlacedText = text_.Place(c.Text, TextOffset(m, sigma, iteration));
  c.PlacedPattern = {};
  if (!c.Pattern.empty())
    c.PlacedPattern = pattern_.Place(c.Pattern, PatternOffset(m, sigma, iteration));
}

}  // namespace mb
