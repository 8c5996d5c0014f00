#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

namespace mb {

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return "./";
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string DataFolder() {
  return ProgramFolder() + "Daten/";
}

}  // namespace mb
