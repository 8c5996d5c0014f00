#pragma once
// The sample file of a run: every timed sample as one CSV line
// "m,sigma,algorithm,iteration,ns", appended and flushed as each cell
// finishes, so that a cancelled run leaves every finished cell on disk.

#include <cstdio>
#include <string>
#include <vector>

#include "core/run_records.h"

namespace mb {

class TSampleFileWriter : public IRunSink {
 public:
  explicit TSampleFileWriter(std::string path) : path_(std::move(path)) {}
  ~TSampleFileWriter() override;

  void Begin(const TRunInfo& info) override;
  void Batch(const TCellBatch& batch) override;
  void End(bool completed) override;

  // "" or why the file could not be written.
  const std::string& Error() const { return error_; }

 private:
  void Fail(const char* what);

  std::string path_;
  std::FILE* file_ = nullptr;
  std::vector<std::string> names_;
  std::string error_;
};

}  // namespace mb
