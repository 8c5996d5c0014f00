#include "cli/option_table.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/settings.h"

namespace mb::cli {

namespace {

// The help fits a terminal of 80 columns; descriptions start at column 23.
constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpColumn = 23;

// Thrown by the --help switch so that help is printed where it stands on the
// command line, before any later option is looked at.
struct THelpAsked {};

// Breaks every line of text at spaces into lines of at most width characters.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!out.empty()) out += '\n';
    std::istringstream words(line);
    std::size_t used = 0;
    for (std::string word; words >> word;) {
      if (used > 0 && used + 1 + word.size() > width) {
        out += '\n';
        used = 0;
      } else if (used > 0) {
        out += ' ';
        ++used;
      }
      out += word;
      used += word.size();
    }
  }
  return out;
}

// The usage line first, then what the command does, the options by group
// and the closing paragraphs; every text wrapped to the terminal.
class THelpFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    std::string usage = Wrapped(app->get_name(), kHelpWidth - 7);
    for (std::size_t at = usage.find('\n'); at != std::string::npos; at = usage.find('\n', at + 1))
      usage.insert(at + 1, 7, ' ');  // under the first word after "usage: "
    std::string text = "usage: " + usage + "\n";
    if (!app->get_description().empty())
      text += "\n" + Wrapped(app->get_description(), kHelpWidth) + "\n";
    // One blank line between groups, where CLI11 puts two.
    std::string groups = make_positionals(app) + make_groups(app, mode);
    for (std::size_t at = groups.find("\n\n\n"); at != std::string::npos;
         at = groups.find("\n\n\n", at))
      groups.erase(at, 1);
    text += groups;
    if (!app->get_footer().empty()) text += "\n" + Wrapped(app->get_footer(), kHelpWidth) + "\n";
    return text;
  }
  std::string make_option_desc(const CLI::Option* opt) const override {
    return Wrapped(opt->get_description(), kHelpWidth - kHelpColumn);
  }
};

}  // namespace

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

namespace {

// The index of text among words; throws TUsageError "OPTION takes A or B,
// not 'TEXT'" naming option and the words otherwise.
std::size_t ParseWord(const std::string& option, const std::string& text,
                      const std::vector<const char*>& words) {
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

}  // namespace

TOptionTable::TOptionTable(std::string command, std::string usage, std::string about)
    : command_(std::move(command)),
      app_(std::make_unique<CLI::App>(std::move(about), std::move(usage))) {
  app_->set_help_flag();  // --help is declared as the table's own switch
  // Unknown arguments are collected and refused with the command's message.
  app_->allow_extras(true);
  auto formatter = std::make_shared<THelpFormatter>();
  formatter->column_width(kHelpColumn);
  formatter->label("Positionals", "arguments");
  app_->formatter(formatter);
}

TOptionTable::~TOptionTable() = default;

void TOptionTable::Group(const std::string& heading) {
  group_ = heading;
}

void TOptionTable::Footer(const std::string& text) {
  app_->footer(text);
}

void TOptionTable::Flag(const char* name, const std::string& help, std::function<void()> take) {
  // Run as the option is met, so that values and refusals follow the command line's order.
  app_->add_flag_callback(name, std::move(take), help)->group(group_)->trigger_on_parse();
}

void TOptionTable::Flag(const char* name, const std::string& help, bool& target) {
  Flag(name, help, [&target] { target = true; });
}

void TOptionTable::Tuple(const char* name, const char* args, int count, const std::string& help,
                         std::function<void(const std::vector<std::string>&)> take) {
  app_->add_option(
          name,
          [take = std::move(take)](const CLI::results_t& values) {
            take(values);
            return true;
          },
          help)
      ->type_size(count)
      ->type_name(args)
      ->group(group_)
      ->trigger_on_parse();
}

void TOptionTable::Value(const char* name, const char* arg, const std::string& help,
                         std::function<void(const std::string&)> take) {
  Tuple(name, arg, 1, help,
        [take = std::move(take)](const std::vector<std::string>& values) { take(values[0]); });
}

void TOptionTable::Value(const char* name, const char* arg, const std::string& help,
                         std::string& target) {
  Value(name, arg, help, [&target](const std::string& value) { target = value; });
}

void TOptionTable::Values(const char* name, const char* arg, const std::string& help,
                          std::vector<std::string>& target) {
  Value(name, arg, help, [&target](const std::string& value) { target.push_back(value); });
}

void TOptionTable::Number(const char* name, const char* arg, const std::string& help, int64_t low,
                          int64_t high, std::function<void(int64_t)> take,
                          const std::string& defaultText) {
  std::string line = help + ", " + std::to_string(low) + ".." + std::to_string(high);
  // "(default 20)", "(default: from the clock)"
  if (!defaultText.empty())
    line += (defaultText.find_first_not_of("0123456789") == std::string::npos ? " (default "
                                                                              : " (default: ") +
            defaultText + ")";
  const std::string option = name;
  Value(name, arg, line, [option, low, high, take = std::move(take)](const std::string& value) {
    take(ParseInt(option, value, low, high));
  });
}

void TOptionTable::Word(const char* name, const std::string& help,
                        std::initializer_list<const char*> words,
                        std::function<void(std::size_t, const std::string&)> take) {
  std::string arg;
  for (const char* word : words) arg += (arg.empty() ? "" : "|") + std::string(word);
  const std::string option = name;
  const std::vector<const char*> list(words);
  Value(name, arg.c_str(), help, [option, list, take = std::move(take)](const std::string& value) {
    take(ParseWord(option, value, list), value);
  });
}

void TOptionTable::Positionals(const char* name, const std::string& help,
                               std::vector<std::string>& target) {
  app_->add_option(name, target, help)->option_text("...");
}

std::string TOptionTable::Help() {
  DeclareHelp();
  return app_->help();
}

void TOptionTable::DeclareHelp() {
  if (help_declared_) return;
  help_declared_ = true;
  const std::string group = group_;
  group_ = "options";
  Flag("--help", "print this help and exit", [] { throw THelpAsked{}; });
  group_ = group;
}

bool TOptionTable::Parse(int argc, char** argv, int first) {
  DeclareHelp();
  std::vector<std::string> args;
  for (int i = argc - 1; i >= first; --i) args.emplace_back(argv[i]);  // CLI11 takes them reversed
  try {
    app_->parse(args);
  } catch (const THelpAsked&) {
    std::fputs(Help().c_str(), stdout);
    return false;
  } catch (const CLI::ArgumentMismatch& e) {
    // "--max-m: 1 required N missing": the values ran out after the option.
    const std::string what = e.what();
    throw TUsageError("option " + what.substr(0, what.find(':')) + " needs a value");
  } catch (const CLI::ParseError& e) {
    throw TUsageError(command_ + ": " + e.what());
  }
  for (const std::string& extra : app_->remaining()) {
    if (extra.rfind("--", 0) == 0)
      throw TUsageError(command_ + ": unknown option " + extra + unknown_note_);
    throw TUsageError("unexpected argument '" + extra + "'");
  }
  return true;
}

}  // namespace mb::cli
