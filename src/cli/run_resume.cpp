#include "cli/run_resume.h"

#include "algorithms/kind_registry.h"
#include "cli/common_options.h"
#include "results/atomic_file.h"
#include "results/checkpoint_file.h"

namespace mb::cli {

namespace {

using TArgs = std::vector<std::string>;

// The value of --resume, or "".
std::string ResumePath(const TArgs& args) {
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--resume" && i + 1 < args.size()) return args[i + 1];
    if (args[i].rfind("--resume=", 0) == 0) return args[i].substr(9);
  }
  return "";
}

bool Gives(const TArgs& args, const std::string& flag) {
  for (std::size_t i = 2; i < args.size(); ++i)
    if (args[i] == flag || args[i].rfind(flag + "=", 0) == 0) return true;
  return false;
}

// The checkpoint's header; the cells are not needed here, and a long run's
// may take gigabytes. "" or the message.
std::string ReadHeader(const std::string& path, TCheckpointHeader& header) {
  std::string head;
  const std::string error = ReadFilePrefix(path, std::size_t{1} << 20, head);
  if (!error.empty()) return error;
  TCheckpoint checkpoint;
  const std::size_t begin = head.find("\nbegin\n");
  const std::string problem = begin == std::string::npos
                                  ? ReadCheckpoint(path, checkpoint)
                                  : ParseCheckpoint(head.substr(0, begin + 7), checkpoint);
  if (!problem.empty()) return problem;
  header = std::move(checkpoint.Header);
  return "";
}

// The options that say what a header entry records; none where it records
// the default or an option the kind does not have.
TArgs OptionsOf(const std::string& key, const std::string& value, const TKindDescription& kind) {
  if (key == "check_hits") return value == "false" ? TArgs{"--no-check"} : TArgs{};
  if (key == "realtime" || key == "until_decided")
    return value == "true" ? TArgs{key == "realtime" ? "--realtime" : "--until-decided"} : TArgs{};
  if (key == "disabled") return value.empty() ? TArgs{} : TArgs{"--disable", value};
  if (key == "cell") {
    const std::size_t space = value.find(' ');
    if (space == std::string::npos) return {};
    return {"--cell", value.substr(0, space), value.substr(space + 1)};
  }
  if (key == "plugin") {
    TArgs options;
    for (std::size_t from = 0; from <= value.size();) {
      const std::size_t comma = std::min(value.find(',', from), value.size());
      options.insert(options.end(), {"--plugin", value.substr(from, comma - from)});
      from = comma + 1;
    }
    return options;
  }
  std::string flag = "--" + key;
  for (char& c : flag)
    if (c == '_') c = '-';
  if (key == "count" || key == "error_quote") {
    const TOwnSettingOption* own = OwnSettingOption(kind.Kind);
    if (own == nullptr || flag != own->Option) return {};
  }
  return {flag, value};
}

// The names of the texts a header lists ("NAME BYTES;..."), for a message.
std::string TextNames(const std::string& list) {
  std::string names;
  for (std::size_t from = 0; from < list.size();) {
    const std::size_t end = std::min(list.find(';', from), list.size());
    const std::string entry = list.substr(from, end - from);
    names += (names.empty() ? "" : ", ") + entry.substr(0, entry.rfind(' '));
    from = end + 1;
  }
  return names;
}

}  // namespace

std::vector<std::string> ResumedRunArguments(int argc, char** argv) {
  TArgs args(argv, argv + argc);
  const std::string path = ResumePath(args);
  if (path.empty() || args.size() < 3 || args[2] == "--help") return args;
  const bool kind_given = args[2].rfind("--", 0) != 0;
  TCheckpointHeader header;
  if (const std::string error = ReadHeader(path, header); !error.empty()) {
    // With a kind word the run reports it as it reads the checkpoint.
    if (kind_given) return args;
    throw TUsageError("run: --resume: " + error);
  }
  const TKindDescription* kind = nullptr;
  std::string texts;
  for (const auto& [key, value] : header) {
    if (key == "kind") kind = FindKind(value);
    if (key == "texts") texts = value;
  }
  // The options are those of the kind given (a kind that differs from the
  // record is refused, naming it, when the run checks the checkpoint).
  if (kind_given) kind = FindKind(args[2]);
  if (kind == nullptr) {
    if (kind_given) return args;
    throw TUsageError("run: --resume: the checkpoint " + path + " names no search kind");
  }
  if (!texts.empty() && !Gives(args, "--text-file") && !Gives(args, "--corpus"))
    throw TUsageError("run: --resume: the checkpointed run searched the texts " + TextNames(texts) +
                      "; give them again (--text-file, --corpus)");
  TArgs recorded;
  for (const auto& [key, value] : header) {
    // A text-file run keeps its rows and texts: no alphabet sizes or drawn texts.
    if (key == "kind" || key == "texts" ||
        ((key == "max_sigma" || key == "create_text") && !texts.empty()))
      continue;
    const TArgs options = OptionsOf(key, value, *kind);
    if (!options.empty() && !Gives(args, options[0]))
      recorded.insert(recorded.end(), options.begin(), options.end());
  }
  const std::size_t options_at = kind_given ? 3 : 2;
  TArgs resumed(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(options_at));
  if (!kind_given) resumed.push_back(kind->Word);
  resumed.insert(resumed.end(), recorded.begin(), recorded.end());
  resumed.insert(resumed.end(), args.begin() + static_cast<std::ptrdiff_t>(options_at), args.end());
  return resumed;
}

}  // namespace mb::cli
