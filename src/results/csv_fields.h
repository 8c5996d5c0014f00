#pragma once
// Small text helpers the result writers and the command line share: a CSV
// field as the CSV files write it, and a file name's extension test.

#include <string>

namespace mb {

// text as one CSV field: unchanged, or in double quotes (inner quotes
// doubled) where it holds a comma, a double quote or a line break.
std::string CsvField(const std::string& text);

// Whether text ends with suffix (".json" picks the JSON reader).
bool EndsWith(const std::string& text, const char* suffix);

}  // namespace mb
