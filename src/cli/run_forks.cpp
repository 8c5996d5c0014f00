#include "cli/run_forks.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/common_options.h"
#include "cli/run_options.h"
#include "results/checkpoint_file.h"

extern char** environ;

namespace mb::cli {

std::vector<std::string> ForkArguments(int argc, char** argv, uint32_t seed, bool seedGiven,
                                       int fork, const std::string& output) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (!seedGiven) {
    args.emplace_back("--seed");
    args.push_back(std::to_string(seed));
  }
  args.emplace_back("--fork-worker");
  args.push_back(std::to_string(fork));
  args.emplace_back("--fork-output");
  args.push_back(output);
  return args;
}

std::string JoinForks(const std::vector<TRecordedCells>& forks, int32_t iterations,
                      TJoinedForks& joined) {
  joined = {};
  if (forks.empty()) return "no forks";
  joined.Rows = static_cast<int64_t>(iterations) * static_cast<int64_t>(forks.size());
  const auto where = [](const std::pair<int32_t, int32_t>& key) {
    return " at m " + std::to_string(key.first) + ", sigma " + std::to_string(key.second);
  };
  for (std::size_t f = 0; f < forks.size(); ++f) {
    if (forks[f].size() != forks[0].size())
      return "fork " + std::to_string(f + 1) + " measured another set of cells";
    for (const auto& [key, cell] : forks[f]) {
      if (cell.Hits.size() != static_cast<std::size_t>(iterations))
        return "fork " + std::to_string(f + 1) + " recorded another number of iterations" +
               where(key);
      const auto first = forks[0].find(key);
      if (first == forks[0].end())
        return "fork " + std::to_string(f + 1) + " measured a cell the first did not" + where(key);
      if (first->second.StateAfter != cell.StateAfter ||
          first->second.Times.size() != cell.Times.size())
        return "fork " + std::to_string(f + 1) + " drew other texts or entries" + where(key);
      TRecordedCell& out = joined.Cells[key];
      out.Times.insert(out.Times.end(), cell.Times.begin(), cell.Times.end());
      out.Hits.insert(out.Hits.end(), cell.Hits.begin(), cell.Hits.end());
      out.StateAfter = cell.StateAfter;
    }
  }
  return "";
}

namespace {

// Runs this program with args and waits; its exit status, or -1 when it
// could not be started or did not exit normally.
int RunWorker(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string self = "/proc/self/exe";
  argv.push_back(self.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The worker's text map and summary are the run's business, not the user's;
  // its progress and warnings stay on stderr.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of its own under the temporary folder, removed with the object.
struct TWorkFolder {
  std::string Path;
  TWorkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "matchbench-forks-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
      throw TUsageError("run: --forks: cannot make a temporary folder: " +
                        std::string(std::strerror(errno)));
    Path = pattern;
  }
  ~TWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

}  // namespace

TJoinedForks RunForks(const TRunCommandOptions& o, int argc, char** argv, uint32_t seed,
                      bool seedGiven) {
  const TWorkFolder folder;
  std::vector<TRecordedCells> forks;
  for (int f = 0; f < o.Forks; ++f) {
    const std::string output = folder.Path + "/fork-" + std::to_string(f + 1) + ".checkpoint";
    std::fprintf(stderr, "Fork %d of %d\n", f + 1, o.Forks);
    const int status = RunWorker(ForkArguments(argc, argv, seed, seedGiven, f, output));
    if (status != 0)
      throw TUsageError("run: --forks: fork " + std::to_string(f + 1) + " failed (exit status " +
                        std::to_string(status) + ")");
    TCheckpoint checkpoint;
    const std::string error = ReadCheckpoint(output, checkpoint);
    if (!error.empty())
      throw TUsageError("run: --forks: fork " + std::to_string(f + 1) + ": " + error);
    forks.push_back(std::move(checkpoint.Cells));
  }
  TJoinedForks joined;
  const std::string problem = JoinForks(forks, o.Settings.Iterations, joined);
  if (!problem.empty()) throw TUsageError("run: --forks: " + problem);
  return joined;
}

}  // namespace mb::cli
