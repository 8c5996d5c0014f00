#include "core/text_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/program_folder.h"

namespace mb {

namespace fs = std::filesystem;

std::string CorpusFolder() {
  std::error_code env_error;
  if (const char* env = std::getenv("MATCHBENCH_CORPUS"); env != nullptr && *env != '\0')
    return fs::is_directory(env, env_error) ? std::string(env) : std::string();
  for (const std::string& c : {std::string("corpus"), ProgramFolder() + "../../corpus"}) {
    std::error_code error;
    if (fs::is_directory(c, error)) return c;
  }
  return "";
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code type_error;
    if (it->is_regular_file(type_error)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string LoadTextRows(const std::vector<std::string>& paths, int64_t limit, int64_t minLength,
                         std::vector<TTextRow>& rows) {
  std::vector<TTextRow> loaded(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string problem = LoadTextRow(paths[i], limit, loaded[i]);
    if (!problem.empty()) return problem;
    const auto size = static_cast<int64_t>(loaded[i].Bytes.size());
    if (size < minLength)
      return "the text file '" + paths[i] + "' has " + std::to_string(size) +
             " bytes, fewer than the longest pattern (" + std::to_string(minLength) + ")";
  }
  rows = std::move(loaded);
  return "";
}

}  // namespace mb
