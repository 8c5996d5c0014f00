#pragma once
// The real texts a run or a detail measurement searches instead of random
// ones: files the user names, or the corpus that scripts/corpus.sh makes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text_rows.h"

namespace mb {

// The most text files one run takes: each is a row of the grid.
inline constexpr std::size_t kMaxTextFiles = 64;

// The corpus folder: $MATCHBENCH_CORPUS when set, else "corpus" in the
// current folder, else "corpus" two levels above the program (the source
// tree of a build in build/bin). The first that exists, or "".
std::string CorpusFolder();

// The regular files of folder, sorted by name, hidden files left out.
std::vector<std::string> FilesIn(const std::string& folder);

// Loads every path (the first limit bytes of each) into rows, in order.
// Refuses, naming the file, one that cannot be read, is empty or is shorter
// than minLength bytes (the longest pattern). Returns "" or the message.
std::string LoadTextRows(const std::vector<std::string>& paths, int64_t limit, int64_t minLength,
                         std::vector<TTextRow>& rows);

}  // namespace mb
