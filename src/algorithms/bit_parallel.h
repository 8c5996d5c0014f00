#pragma once
// Bit-parallel exact search: the pattern's automaton simulated with the bits of
// one machine word. Shift-Or and Shift-And scan forwards, BNDM reads windows
// backwards and skips. The mask tables are also used by the approximate NFA
// search.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// One 32-bit mask per character code.
using TMasks32 = std::array<uint32_t, 256>;
// One 64-bit mask per character code.
using TMasks64 = std::array<uint64_t, 256>;

// Shift-Or masks: bit i-1 of Masks[c] is 0 exactly when pattern character i
// (1-based) is c; every other bit, bits m..31 included, is 1. Lim has bits
// m-1..31 set, so that a state D is below Lim exactly when bit m-1 of D is 0.
struct TShiftOrMasks {
  TMasks32 Masks;
  uint32_t Lim;
};

// The tables are meant for m <= 32 (BNDMTable64: m <= 62); characters beyond
// the word's width get no bit.
TShiftOrMasks ShiftOrTable(std::string_view pattern);
// Bit i-1 of mask c is 1 exactly when pattern character i is c.
TMasks32 ShiftAndTable(std::string_view pattern);
// Masks of the reversed pattern: bit m-i of mask c is 1 exactly when pattern
// character i is c (bit 0 belongs to the last character).
TMasks32 BNDMTable(std::string_view pattern);
TMasks64 BNDMTable64(std::string_view pattern);

// The exact-search contract: append every occurrence (1-based start) to list
// when given, return the leftmost one or 0; return -1 without appending when
// the pattern is too long (Shift-Or and Shift-And: m > 32, BNDM: m > 62).
int32_t ShiftOrSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t ShiftAndSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t BNDMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
