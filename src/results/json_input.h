#pragma once
// The JSON result reader's bounded input: the bytes of a file or a string
// handed to the parser one at a time and stopped where a token or the whole
// grows too long, and the builder that keeps one value of the file (the
// context, or one benchmark entry) within a budget. Private to the results
// layer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "results/json_results.h"
#include "results/json_schema.h"

namespace mb {

// Longest string or number the reader accepts: the JSON library gathers a
// token whole before it hands it on, so a longer one is refused as it grows.
inline constexpr std::size_t kMaxToken = std::size_t{1} << 16;
// Bytes the values kept at once may take: the context, and one entry.
inline constexpr std::size_t kContextBudget = std::size_t{1} << 20;
inline constexpr std::size_t kEntryBudget = std::size_t{1} << 16;
inline constexpr std::size_t kMaxDepth = 8;
// Values they may hold (objects are searched key by key).
inline constexpr std::size_t kContextValues = 4096, kEntryValues = 256;

// The bytes of the file or of a string, handed to the parser one at a time,
// stopped early when a token or the whole grows too long. Tracks where a
// string starts and ends exactly as JSON lexes it.
class TJsonInput {
 public:
  TJsonInput(const char* data, std::size_t size) : begin_(data), end_(data + size) {}
  explicit TJsonInput(int fd) : fd_(fd) {}

  bool AtEnd() {
    if (!problem_.empty()) return true;
    if (begin_ == end_) Refill();
    return begin_ == end_;
  }
  char Peek() { return AtEnd() ? '\0' : *begin_; }
  void Advance() {
    if (AtEnd()) return;
    const char c = *begin_++;
    if (++total_ > kMaxJsonResultBytes) problem_ = "the file is larger than 16 GiB";
    if (in_string_) {
      if (escape_)
        escape_ = false;
      else if (c == '\\')
        escape_ = true;
      else if (c == '"')
        in_string_ = false;
      if (++token_ > kMaxToken) problem_ = "a string is longer than 64 KiB";
    } else if (c == '"') {
      in_string_ = true;
      token_ = 0;
    } else if (Separates(c)) {
      token_ = 0;
    } else if (++token_ > kMaxToken) {
      problem_ = "a number or word is longer than 64 KiB";
    }
  }
  const std::string& Problem() const { return problem_; }

 private:
  static bool Separates(char c) {
    switch (c) {
      case '{':
      case '}':
      case '[':
      case ']':
      case ',':
      case ':':
      case ' ':
      case '\t':
      case '\r':
      case '\n':
        return true;
      default:
        return false;
    }
  }

  // Reads the next block of the file, if reading from one.
  void Refill();

  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  int fd_ = -1;
  std::array<char, 65536> buffer_{};
  int64_t total_ = 0;
  std::size_t token_ = 0;
  bool in_string_ = false, escape_ = false;
  std::string problem_;
};

// An input iterator over TJsonInput for the parser; the default one is the end.
struct TJsonInputIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  TJsonInput* input = nullptr;

  char operator*() const { return input->Peek(); }
  TJsonInputIterator& operator++() {
    input->Advance();
    return *this;
  }
  TJsonInputIterator operator++(int) {
    TJsonInputIterator before = *this;
    input->Advance();
    return before;
  }
  bool AtEnd() const { return input == nullptr || input->AtEnd(); }
  friend bool operator==(const TJsonInputIterator& a, const TJsonInputIterator& b) {
    return a.AtEnd() == b.AtEnd();
  }
};

// Builds one JSON value from the parser's events, within a budget of bytes
// and depth.
class TValueBuilder {
 public:
  void Reset(std::size_t budget, std::size_t values);
  bool Active() const { return active_; }
  // Adds a value; returns "" or the problem. done is set when the root is complete.
  std::string Add(json_schema::TJson value, std::size_t cost, bool& done);
  std::string Key(const std::string& key);
  // Closes the innermost object or array; true when that was the root.
  bool Close();
  json_schema::TJson& Root() { return root_; }

 private:
  json_schema::TJson root_;
  std::vector<json_schema::TJson*> stack_;
  std::string key_;
  std::size_t budget_ = 0;
  std::size_t values_ = 0;
  bool active_ = false;
};

// Receive the context and each benchmark entry of a file as read, once
// checked (for writing them on, as merge does).
struct TJsonValueSinks {
  std::function<void(const json_schema::TJson&)> Context, Entry;
};

// ReadJsonResult that also hands the file's values to values.
std::string ReadJsonValues(const std::string& path, TModel& model, TJsonResult& result,
                           const TJsonSampleSink& samples, const TJsonValueSinks& values);

}  // namespace mb
