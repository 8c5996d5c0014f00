#pragma once
// The settings in force of a search kind.

#include <cstdint>

namespace mb {

// All fields are 32-bit signed. Count is used by the multi-pattern kind only,
// ErrorQuote by the approximate kind only.
struct TSettings {
  int32_t Iterations = 5;     // measurements per grid cell, 1..50
  int32_t TextSize = 102400;  // bytes of the random text
  int32_t MaxSigma = 20;      // largest alphabet size, 2..254
  int32_t MaxM = 20;          // largest pattern length, 1..400
  int32_t Count = 5;          // patterns per pattern set, 2..10000
  int32_t ErrorQuote = 30;    // errors in percent of the pattern length, 1..90
  int32_t CreateText = 0;     // create-text mode, 0..2
  friend bool operator==(const TSettings&, const TSettings&) = default;
};

using TSimpleSettings = TSettings;
using TMultiSettings = TSettings;
using TApproxSettings = TSettings;

// Limits of the settings controls.
inline constexpr int32_t kMinIterations = 1, kMaxIterations = 50;
inline constexpr int32_t kMinSigma = 2, kMaxSigmaLimit = 254;
inline constexpr int32_t kMinM = 1, kMaxMLimit = 400;
inline constexpr int32_t kMinCount = 2, kMaxCount = 10000;
inline constexpr int32_t kMinErrorQuote = 1, kMaxErrorQuote = 90;
inline constexpr int32_t kLargestTextSize = 52428800;

// Text sizes of the items "10 KB", "100 KB", "1 MB", "10 MB", "50 MB".
inline constexpr int32_t kTextSizes[5] = {10240, 102400, 1048576, 10485760, 52428800};

// Text size of a text-size item; item 4 and any unexpected index give 50 MB.
inline int32_t TextSizeOfItem(int item) {
  return item >= 0 && item < 4 ? kTextSizes[item] : kTextSizes[4];
}

// Item of a text size; any size but the four smaller ones selects "50 MB".
inline int ItemOfTextSize(int32_t size) {
  for (int i = 0; i < 4; ++i)
    if (kTextSizes[i] == size) return i;
  return 4;
}

// Item texts of the create-text combo boxes, for modes 0..2.
inline constexpr const char* kCreateTextItems[3] = {"Bei jeder Iteration", "Bei jedem neuen Muster",
                                                    "Nur einmal pro Alphabetgr\u00f6\u00dfe"};

}  // namespace mb
