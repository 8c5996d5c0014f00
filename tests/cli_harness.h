#pragma once
// Runs the real matchbench-cli from a test: arguments in, exit status and the
// two output streams out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

extern char** environ;

namespace mb::test {

struct Result {
  int status = -1;
  std::string out, err;
};

class CliTest : public TempDirTest {
 protected:
  // Starts matchbench-cli with args; stdout and stderr go to files.
  pid_t Start(const std::vector<std::string>& args) const { return StartIn(MB_CLI_PATH, "", args); }

  // Starts program with args in the working folder cwd ("": this process's),
  // stdout and stderr to the files as Start does. For a copy of the command
  // line in a folder of the test's own.
  pid_t StartIn(const std::string& program, const std::string& cwd,
                const std::vector<std::string>& args) const {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, Path("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, Path("stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  Result Wait(pid_t pid) const {
    Result r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    r.out = Slurp(Path("stdout"));
    r.err = Slurp(Path("stderr"));
    return r;
  }

  // Waits (up to a minute) until the file at path has some bytes, e.g. a
  // run's sample file after its first cell, so that a signal sent next
  // meets a run that is measuring, however slowly the process started.
  static void WaitUntilWritten(const std::string& path) {
    for (int i = 0; i < 6000 && Slurp(path).empty(); ++i) ::usleep(10000);
  }

  // m, sigma and hits (the first two and the last column) of every line of
  // a grid CSV: what two runs of the same texts must agree on.
  static std::vector<std::string> HitColumns(const std::string& csv) {
    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
      const std::size_t second = line.find(',', line.find(',') + 1);
      lines.push_back(line.substr(0, second) + "|" + line.substr(line.rfind(',') + 1));
    }
    return lines;
  }

  Result Run(const std::vector<std::string>& args) const { return Wait(Start(args)); }
  Result RunIn(const std::string& program, const std::string& cwd,
               const std::vector<std::string>& args) const {
    return Wait(StartIn(program, cwd, args));
  }
};

}  // namespace mb::test
