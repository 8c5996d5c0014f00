#pragma once
// The result file (".dpl"): settings, chart scale position, run time and the
// whole result grid of one search kind, little-endian, without magic number.
//
// Header of the exact kind (36 bytes): kind, MaxM, MaxSigma, TextSize,
// Iterations, scale position, run time (64 bit), CreateText. The multi-pattern
// and approximate headers (40 bytes) have Count or ErrorQuote after
// Iterations. The grid follows: for sigma = 2..MaxSigma, m = 1..MaxM, each of
// the N algorithms one 64-bit time.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model.h"

namespace mb {

// Position of the chart scale track bar at program start.
inline constexpr int32_t kDefaultScalePosition = 200;

// Bytes of the header of a kind: 36 for the exact kind, 40 for the others.
int32_t ResultHeaderSize(int32_t kind);

// Bytes of a complete file of a kind with the given dimensions.
int64_t ResultFileSize(int32_t kind, int32_t maxM, int32_t maxSigma);

// The file contents for the state of a kind as it is now.
std::string ResultFileBytes(const TModel& model, int32_t kind, int32_t scalePosition);

// Writes the file of a kind atomically; returns "" or the file layer's message.
std::string SaveResultFile(const TModel& model, int32_t kind, int32_t scalePosition,
                           const std::string& path);
inline std::string SaveSimpleData(const TModel& model, int32_t scale, const std::string& path) {
  return SaveResultFile(model, kSimpleKind, scale, path);
}
inline std::string SaveMultiData(const TModel& model, int32_t scale, const std::string& path) {
  return SaveResultFile(model, kMultiKind, scale, path);
}
inline std::string SaveApproxData(const TModel& model, int32_t scale, const std::string& path) {
  return SaveResultFile(model, kApproxKind, scale, path);
}

// A file read as a file of one kind, not yet applied to the model.
struct TResultData {
  int32_t Kind = 0;
  TSettings Settings;  // fields the file does not hold completely keep their old values
  int32_t ScalePosition = 0;
  int64_t RunTime = 0;
  std::vector<int64_t> Grid;  // in file order; entries the file does not hold are 0
};

// "Keine Datei zur einfachen Mustersuche. Vorgang abgebrochen." and its twins.
std::string WrongKindMessage(int32_t kind);

// Reads bytes as a file of kind, starting from the model's current values of
// that kind (which fields missing from a short file keep). Returns "" or the
// message that refuses the file: another kind or fewer than 4 bytes,
// dimensions outside MaxM 1..400 and MaxSigma 2..254, or a setting no control
// of the page can produce (Iterations outside 1..50, TextSize outside
// 0..52428800, Count outside 2..10000, ErrorQuote outside 1..90, CreateText
// outside 0..2); the program never writes such a file.
std::string ParseResultFile(const std::string& bytes, int32_t kind, const TModel& model,
                            int32_t currentScale, TResultData& data);

// Takes the parsed file into the model: settings and run time, the grid
// resized and cleared (InitGlobalArrays), then filled.
void ApplyResultData(TModel& model, const TResultData& data);
// The two halves of ApplyResultData, for a loader that acts between them (the
// main window moves its scale track bar there): the settings and run time;
// then the grid resized and cleared, which resets the selected cells, and filled.
void ApplyResultHeader(TModel& model, const TResultData& data);
void ApplyResultGrid(TModel& model, const TResultData& data);

// Reads the file at path and parses it as a file of kind (ParseResultFile).
// Returns "" or the message; the model is not changed.
std::string ReadResultFile(const std::string& path, int32_t kind, const TModel& model,
                           int32_t currentScale, TResultData& data);

// Reads the file at path as a file of kind and applies it. Returns "" or the
// message; on failure the model is unchanged. scale receives the stored
// scale position on success.
std::string LoadResultFile(TModel& model, int32_t kind, const std::string& path, int32_t& scale);

}  // namespace mb
