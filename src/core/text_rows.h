#pragma once
// Real texts in place of random ones: the bytes of a file stand for a row of
// the grid (or for the detail measurement's text), and patterns are cut from
// them or drawn over their own alphabet.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"

namespace mb {

struct TTextRow {
  std::string Name;                     // the file's base name, as rows and files label it
  std::string Bytes;                    // the text searched
  int32_t Sigma = 0;                    // distinct byte values in Bytes
  std::array<uint8_t, 256> Alphabet{};  // those values in ascending order; Sigma of them
  std::array<int64_t, 256> Counts{};    // occurrences of each byte value
  bool Truncated = false;               // the file holds more than Bytes
};

// An upper bound of the hits of patterns on row: the occurrences of each
// pattern's first byte (exact matches start with it).
int64_t FirstByteBound(const TTextRow& row, std::string_view pattern);

// The largest text a row holds: the largest random text.
inline constexpr int64_t kLargestTextRow = 52428800;

// Reads the file at path into row: its base name, its first limit bytes
// (limit 1..kLargestTextRow; the file may be shorter) and their alphabet;
// Truncated says whether the file went on beyond them.
// Returns "" or a message naming the file. An empty file is refused: it has
// nothing to search.
std::string LoadTextRow(const std::string& path, int64_t limit, TTextRow& row);

// Sets row.Sigma and row.Alphabet from row.Bytes.
void DescribeAlphabet(TTextRow& row);

// Replaces pattern by m characters drawn with random from the row's
// alphabet, each equally likely (the generator draws one number below Sigma
// per character, as the random texts do).
void DrawOverAlphabet(const TTextRow& row, int32_t m, std::string& pattern, TRandom& random);

}  // namespace mb
