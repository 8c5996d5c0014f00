#pragma once

#include <string>

namespace mb {

// Folder of the running program file, with a trailing '/'. Falls back to the
// current folder ("./") when it cannot be determined.
std::string ProgramFolder();

// The folder "Daten" beside the program, with a trailing '/'. It is not created.
std::string DataFolder();

}  // namespace mb
