#pragma once
// The checkpoint of a long run: every finished cell appended durably, so a
// run killed on its third day resumes after its last complete cell.
//
// Layout (text, one record per line):
//   "MBCHECKPOINT 1"
//   "KEY VALUE" lines: what the run was started with (kind, settings, seed,
//   options), VALUE with '\' and line breaks escaped as "\\" and "\n"
//   "begin"
//   per finished cell: "cell M SIGMA STATE ROWS N T... H... CHECK", STATE the
//   generator's state after the cell, ROWS*N times in ns row by row, ROWS hit
//   counts, CHECK the FNV-1a 64 hash of everything before " CHECK" in hex.
// A last line without its line break or with a wrong CHECK is a record torn
// by a kill mid-write: it is dropped (and cut off when the run resumes). Any
// other fault refuses the file.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/run_records.h"

namespace mb {

using TCheckpointHeader = std::vector<std::pair<std::string, std::string>>;

struct TCheckpoint {
  TCheckpointHeader Header;
  TRecordedCells Cells;
  int64_t ValidBytes = 0;  // the file's length without a torn last record
  bool Torn = false;       // a torn last record was dropped
};

// No checkpoint larger than this is read.
inline constexpr int64_t kMaxCheckpointBytes = int64_t{1} << 32;

// Reads the checkpoint at path; "" or the message why it is refused.
std::string ReadCheckpoint(const std::string& path, TCheckpoint& checkpoint);
// The same from bytes in memory (tests, fuzz target).
std::string ParseCheckpoint(const std::string& bytes, TCheckpoint& checkpoint);

// The first key whose value differs between a and b (or that only one has),
// as "KEY: A vs B"; "" when they agree.
std::string HeaderDifference(const TCheckpointHeader& file, const TCheckpointHeader& now);

// A sink that appends each cell of the fixed pass as it finishes. New: the
// file is created with the header (refused if it exists). Resuming: the file
// is cut to `validBytes` (dropping a torn record) and appended to; cells
// already recorded are not written again. Each record is written with one
// write call and flushed to the disk (fsync) once at least a second has
// passed since the last flush, and at the end, so a kill loses at most the
// cells of the last second.
class TCheckpointWriter : public IRunSink {
 public:
  TCheckpointWriter(std::string path, TCheckpointHeader header);
  TCheckpointWriter(std::string path, const TCheckpoint& resumed);
  ~TCheckpointWriter() override;

  void Begin(const TRunInfo& info) override;
  void Batch(const TCellBatch& batch) override;
  void End(bool completed) override;

  // "" or the message why the checkpoint could not be written.
  const std::string& Error() const { return error_; }

 private:
  void Fail(const std::string& what, int code);
  void Sync(bool force);

  std::string path_;
  TCheckpointHeader header_;
  bool resume_ = false;
  int64_t valid_bytes_ = 0;
  const TRecordedCells* recorded_ = nullptr;
  int fd_ = -1;
  int64_t last_sync_ = 0;
  std::string error_;
};

}  // namespace mb
