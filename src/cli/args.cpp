#include "cli/args.h"

#include <cerrno>
#include <cstdlib>

#include "core/settings.h"

namespace mb::cli {

TArgs::TArgs(int argc, char** argv, int first) {
  for (int i = first; i < argc; ++i) args_.emplace_back(argv[i]);
}

bool TArgs::PeekIsOption() const {
  return next_ < args_.size() && args_[next_].rfind("--", 0) == 0;
}

std::string TArgs::NextOption() {
  if (Empty()) return "";
  const std::string& arg = args_[next_];
  if (arg.rfind("--", 0) != 0) throw TUsageError("unexpected argument '" + arg + "'");
  ++next_;
  return arg;
}

std::string TArgs::Value(const std::string& option) {
  if (Empty()) throw TUsageError("option " + option + " needs a value");
  return args_[next_++];
}

std::string TArgs::Positional(const char* what) {
  if (Empty() || PeekIsOption()) throw TUsageError(std::string("missing ") + what);
  return args_[next_++];
}

int64_t ParseInt(const std::string& option, const std::string& text, int64_t low, int64_t high) {
  const std::string range = std::to_string(low) + ".." + std::to_string(high);
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
    throw TUsageError("option " + option + " expects a whole number in " + range + ", got '" +
                      text + "'");
  return value;
}

int32_t ParseTextSize(const std::string& option, const std::string& text) {
  static const struct {
    const char* name;
    int32_t bytes;
  } kNames[] = {
      {"10KB", 10240}, {"100KB", 102400}, {"1MB", 1048576}, {"10MB", 10485760}, {"50MB", 52428800}};
  for (const auto& n : kNames)
    if (text == n.name) return n.bytes;
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
    return static_cast<int32_t>(ParseInt(option, text, 1, kLargestTextSize));
  throw TUsageError("option " + option +
                    " expects 10KB, 100KB, 1MB, 10MB, 50MB or a byte count in 1..52428800, got '" +
                    text + "'");
}

std::vector<int> ParseIndexList(const std::string& option, const std::string& text, int count) {
  std::vector<int> indices;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
    indices.push_back(static_cast<int>(ParseInt(option, item, 0, count - 1)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return indices;
}

std::size_t ParseWord(const std::string& option, const std::string& text,
                      std::initializer_list<const char*> words) {
  std::size_t index = 0;
  std::string list;
  for (const char* word : words) {
    if (text == word) return index;
    if (index > 0) list += index + 1 == words.size() ? " or " : ", ";
    list += word;
    ++index;
  }
  throw TUsageError(option + " takes " + list + ", not '" + text + "'");
}

}  // namespace mb::cli
