#include "results/sample_file.h"

#include <cerrno>
#include <cstring>

#include "results/csv_fields.h"

namespace mb {

TSampleFileWriter::~TSampleFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void TSampleFileWriter::Fail(const char* what) {
  if (error_.empty())
    error_ = "Sample file \"" + path_ + "\": " + what + ": " + std::strerror(errno);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void TSampleFileWriter::Begin(const TRunInfo& info) {
  names_ = info.Names;
  file_ = std::fopen(path_.c_str(), "w");
  if (file_ == nullptr) return Fail("cannot be created");
  if (std::fputs("m,sigma,algorithm,iteration,ns\n", file_) < 0) Fail("cannot be written");
}

void TSampleFileWriter::Batch(const TCellBatch& b) {
  if (file_ == nullptr) return;
  const std::size_t n = b.Algorithms;
  for (std::size_t row = 0; row * n < b.Times.size(); ++row)
    for (std::size_t a = 0; a < n; ++a) {
      const int64_t ns = b.Times[row * n + a];
      if (ns <= 0) continue;
      std::fprintf(file_, "%d,%d,%s,%lld,%lld\n", b.M, b.Sigma,
                   CsvField(a < names_.size() ? names_[a] : std::to_string(a)).c_str(),
                   static_cast<long long>(b.FirstIteration + static_cast<int64_t>(row)),
                   static_cast<long long>(ns));
    }
  if (std::fflush(file_) != 0) Fail("cannot be written");
}

void TSampleFileWriter::End(bool) {
  if (file_ == nullptr) return;
  if (std::fclose(file_) != 0) {
    file_ = nullptr;
    Fail("cannot be written");
  }
  file_ = nullptr;
}

}  // namespace mb
