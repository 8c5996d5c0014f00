#include "cli/text_files.h"

namespace mb::cli {

std::string CutNotice(const std::string& command, const std::string& path) {
  return command + ": the text file '" + path + "' is longer than 50MB; only its first " +
         std::to_string(kLargestTextRow) + " bytes are searched";
}

}  // namespace mb::cli
