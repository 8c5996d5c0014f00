#pragma once
// The detail data file (".det"): the settings and every sample of the detail
// series of one search kind, 32-bit little-endian fields without padding.
//
// Header: kind number (100 + kind), Modus, VarValue, ConstValue, TextSize, and
// for the multi-pattern kind Count, for the approximate kind ErrorQuote (20
// bytes for the exact kind, 24 for the others). Then for each algorithm i in
// catalogue order and each point v = 1..VarValue one block: the number n of
// samples of list (v, i), then its n samples in list order, in tenths of a
// microsecond. Files of an older version carry the kind number 0, 1 or 2 and
// samples in nanoseconds; the reader converts them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/detail_model.h"

namespace mb {

// Kind number of a current file: 100 + kind. Below it, the older files in nanoseconds.
inline constexpr int32_t kDetailKindBase = 100;

// Bytes of the header of a kind: 20 for the exact kind, 24 for the others.
int32_t DetailHeaderSize(int32_t kind);

// Bytes of a file of a kind with no samples: header + 4 * N * VarValue.
int64_t EmptyDetailFileSize(int32_t kind, int32_t varValue);

// Proposed file names, from the kind and its Modus: for example
// "Details_Einfach_Sigma_konstant_%d_MMax_%d_Text_%s.det" with ConstValue,
// VarValue and the text size name; "Details_Einfach_M_konstant_%d_SigmaMax_%d_..."
// for Modus 1; the multi-pattern ("Details_Multi_...") and approximate
// ("Details_Approx_...") names have "_Anzahl_%d" (Count) or "_Fehler_%d"
// (ErrorQuote) before "_Text". The picture of the chart has the same name with ".bmp".
std::string DetailFileName(int32_t kind, const TDetailSettings& settings);
std::string DetailPictureName(int32_t kind, const TDetailSettings& settings);

// The file contents for kind (0, 1 or 2) as its series are now.
std::string DetailFileBytes(const TDetailModel& model, int32_t kind);

// Writes the file of a kind atomically; returns "" or the file layer's message
// "Datei "%s" kann nicht erstellt werden. %s". A running measurement is not
// stopped; the series are read as they are.
std::string SaveDetailFile(const TDetailModel& model, int32_t kind, const std::string& path);
inline std::string SaveSimpleDetails(const TDetailModel& model, const std::string& path) {
  return SaveDetailFile(model, kSimpleKind, path);
}
inline std::string SaveMultiDetails(const TDetailModel& model, const std::string& path) {
  return SaveDetailFile(model, kMultiKind, path);
}
inline std::string SaveApproxDetails(const TDetailModel& model, const std::string& path) {
  return SaveDetailFile(model, kApproxKind, path);
}

// A detail file read, not yet applied to the model.
struct TDetailData {
  int32_t Kind = 0;          // 0, 1 or 2
  bool Nanoseconds = false;  // an older file; the samples below are converted already
  TDetailSettings Settings;  // Count and ErrorQuote only where the file holds them
  // The samples of list (v, i) at (i * VarValue + v - 1), in file order.
  std::vector<TIntArray> Lists;
  int64_t Samples = 0;
};

// Largest file the reader takes (1 GiB, some 268 million samples).
inline constexpr std::size_t kMaxDetailFileBytes = std::size_t{1} << 30;

// Reads bytes as a detail file. Returns "" or the German message that refuses
// it ("... Vorgang abgebrochen."): a kind number whose remainder modulo 100 is
// not 0, 1 or 2, settings no measurement may carry (DetailSettingsProblem), a
// file that ends inside the header or a block, or a negative count. Nothing
// is read beyond the data, and nothing is allocated that the bytes do not back.
std::string ParseDetailFile(const std::string& bytes, TDetailData& data);

// Takes a parsed file into the model: stops a measurement, initialises the
// file's kind with its settings (which makes it the active kind), fills its
// lists as stored and sets the median of every non-empty list. The other
// kinds stay as they are.
void ApplyDetailData(TDetailModel& model, TDetailData&& data);

// The kind a file's kind number names (its remainder modulo 100: 0, 1 or 2),
// or -1 when it names none or the file is shorter than the number.
int32_t DetailFileKind(const std::string& bytes);

// Reads the file at path and applies it. Returns "" or the message ("Datei %s
// kann nicht geöffnet werden. %s" or one of ParseDetailFile); on failure the
// model is unchanged. kind receives the file's kind on success. A file whose
// kind number names no kind is no failure: "" with kind -1, and nothing is
// read beyond the number and nothing changes.
std::string LoadDetailFile(TDetailModel& model, const std::string& path, int32_t& kind);

}  // namespace mb
