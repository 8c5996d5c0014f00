#pragma once
// The options of a matchbench-cli command, declared once: name, argument,
// help line, what a value sets and the checks it must pass. Parsing, the
// usage errors and --help all come from that declaration (over CLI11).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace mb::cli {

// A usage error: the message names the option and what it accepts. Exit status 2.
struct TUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses a decimal integer in [low, high]; throws TUsageError naming option.
int64_t ParseInt(const std::string& option, const std::string& text, int64_t low, int64_t high);

// Parses "10KB", "100KB", "1MB", "10MB", "50MB" or a byte count 1..52428800.
int32_t ParseTextSize(const std::string& option, const std::string& text);

// Parses a comma-separated list of algorithm indices 0..count-1.
std::vector<int> ParseIndexList(const std::string& option, const std::string& text, int count);

class TOptionTable {
 public:
  // command starts the messages ("run: unknown option --x"); usage is the
  // synopsis after "usage: "; about the paragraphs the help starts with.
  TOptionTable(std::string command, std::string usage, std::string about);
  ~TOptionTable();
  TOptionTable(const TOptionTable&) = delete;
  TOptionTable& operator=(const TOptionTable&) = delete;

  // The heading of the options declared next (until then "options").
  void Group(const std::string& heading);
  // Paragraphs after the options.
  void Footer(const std::string& text);
  // What follows the option in the message for an unknown option.
  void UnknownOptionNote(const std::string& note) { unknown_note_ = note; }

  // A switch; take runs each time it is given.
  void Flag(const char* name, const std::string& help, std::function<void()> take);
  void Flag(const char* name, const std::string& help, bool& target);
  // One value; take throws TUsageError for a value it refuses. Given again,
  // the option takes the new value as well.
  void Value(const char* name, const char* arg, const std::string& help,
             std::function<void(const std::string&)> take);
  void Value(const char* name, const char* arg, const std::string& help, std::string& target);
  // A value that may be given many times, each appended.
  void Values(const char* name, const char* arg, const std::string& help,
              std::vector<std::string>& target);
  // Several values after one option ("--cell M SIGMA"), count of them.
  void Tuple(const char* name, const char* args, int count, const std::string& help,
             std::function<void(const std::vector<std::string>&)> take);
  // A whole number in low..high, the range added to the help line, and the
  // default when one is named.
  void Number(const char* name, const char* arg, const std::string& help, int64_t low, int64_t high,
              std::function<void(int64_t)> take, const std::string& defaultText = "");
  template <class T>
  void Number(const char* name, const char* arg, const std::string& help, int64_t low, int64_t high,
              T& target) {
    Number(
        name, arg, help, low, high, [&target](int64_t v) { target = static_cast<T>(v); },
        std::to_string(target));
  }
  template <class T>
  void Number(const char* name, const char* arg, const std::string& help, int64_t low, int64_t high,
              std::optional<T>& target, const std::string& defaultText) {
    Number(
        name, arg, help, low, high, [&target](int64_t v) { target = static_cast<T>(v); },
        defaultText);
  }
  // One of words; take gets its index and the word.
  void Word(const char* name, const std::string& help, std::initializer_list<const char*> words,
            std::function<void(std::size_t, const std::string&)> take);
  // The arguments that are no option, in command-line order.
  void Positionals(const char* name, const std::string& help, std::vector<std::string>& target);

  // Parses argv[first..argc-1]. Returns false when --help was given and the
  // help printed; throws TUsageError for anything the declaration refuses.
  bool Parse(int argc, char** argv, int first);
  std::string Help();

 private:
  void DeclareHelp();

  std::string command_;
  std::string group_ = "options";
  std::string unknown_note_;
  bool help_declared_ = false;
  std::unique_ptr<CLI::App> app_;
};

}  // namespace mb::cli
