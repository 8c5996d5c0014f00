// The JSON result of a grid joined from its parts: every part's entries
// passed on as read, under the first part's context.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/model.h"
#include "results/json_input.h"
#include "results/json_results.h"
#include "results/json_schema.h"

namespace mb {

namespace {

using namespace json_schema;

// A file written beside its path and renamed over it once complete.
class TJoinedFile {
 public:
  explicit TJoinedFile(std::string path) : path_(std::move(path)) {
    temp_ = path_ + ".tmp" + std::to_string(::getpid());
    file_ = std::fopen(temp_.c_str(), "wb");
    if (file_ == nullptr) Fail(errno);
  }
  ~TJoinedFile() {
    if (file_ != nullptr) {
      std::fclose(file_);
      std::remove(temp_.c_str());
    }
  }

  void Put(const std::string& text) {
    if (file_ != nullptr && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
      Fail(errno);
  }
  // An entry of the benchmarks array.
  void Entry(const TJson& entry) {
    Put(first_ ? "    " : ",\n    ");
    first_ = false;
    Put(Dump(entry, 4));
  }
  // Puts the file in place; "" or the message.
  std::string Close() {
    if (file_ == nullptr) return error_;
    const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const int code = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed || std::rename(temp_.c_str(), path_.c_str()) != 0) {
      Fail(flushed && closed ? errno : code);
      std::remove(temp_.c_str());
    }
    return error_;
  }
  bool First() const { return first_; }

 private:
  void Fail(int code) {
    if (error_.empty())
      error_ = "Datei \"" + path_ + "\" kann nicht erstellt werden. " + std::strerror(code);
    if (file_ != nullptr) {
      std::fclose(file_);
      std::remove(temp_.c_str());
      file_ = nullptr;
    }
  }

  std::string path_, temp_, error_;
  std::FILE* file_ = nullptr;
  bool first_ = true;
};

bool IsIteration(const TJson& entry) {
  const auto type = entry.find(kRunType);
  return type != entry.end() && *type == kIteration;
}

}  // namespace

std::string WriteJoinedJsonResult(const std::vector<std::string>& parts, int64_t runTimeMs,
                                  const std::string& path) {
  TJoinedFile out(path);
  // A whole run's layout: the samples first, then the aggregates, so each
  // part is read twice.
  for (const bool samples : {true, false})
    for (std::size_t p = 0; p < parts.size(); ++p) {
      TJsonValueSinks sinks;
      if (samples && p == 0)
        sinks.Context = [&](const TJson& read) {
          TJson context = read;
          context.erase("part");
          // Last, as a whole run's file has it.
          context.erase(kRunTimeMs);
          context[kRunTimeMs] = runTimeMs;
          out.Put(std::string("{\n  \"") + kContext + "\": " + Dump(context, 2) + ",\n  \"" +
                  kBenchmarks + "\": [\n");
        };
      sinks.Entry = [&](const TJson& entry) {
        if (IsIteration(entry) == samples) out.Entry(entry);
      };
      TModel model;
      TJsonResult result;
      const std::string error = ReadJsonValues(parts[p], model, result, {}, sinks);
      if (!error.empty()) return error;
    }
  out.Put(out.First() ? "  ]\n}\n" : "\n  ]\n}\n");
  return out.Close();
}

}  // namespace mb
