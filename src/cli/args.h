#pragma once
// Command-line option parsing for matchbench-cli: long options with one value,
// numbers checked against their ranges, usage errors as exceptions.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace mb::cli {

// A usage error: the message names the option and what it accepts. Exit status 2.
struct TUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TArgs {
 public:
  TArgs(int argc, char** argv, int first);

  bool Empty() const { return next_ >= args_.size(); }
  // The next argument, which must be an option ("--name"); "" when none is left.
  std::string NextOption();
  // The value that follows the current option.
  std::string Value(const std::string& option);
  // The next argument that is not an option (a command or a file).
  std::string Positional(const char* what);
  bool PeekIsOption() const;

 private:
  std::vector<std::string> args_;
  std::size_t next_ = 0;
};

// Parses a decimal integer in [low, high]; throws TUsageError naming option.
int64_t ParseInt(const std::string& option, const std::string& text, int64_t low, int64_t high);

// The index of text among words; throws TUsageError "OPTION takes A or B,
// not 'TEXT'" naming option and the words otherwise.
std::size_t ParseWord(const std::string& option, const std::string& text,
                      std::initializer_list<const char*> words);

// Parses "10KB", "100KB", "1MB", "10MB", "50MB" or a byte count 1..52428800.
int32_t ParseTextSize(const std::string& option, const std::string& text);

// Parses a comma-separated list of algorithm indices 0..count-1.
std::vector<int> ParseIndexList(const std::string& option, const std::string& text, int count);

}  // namespace mb::cli
