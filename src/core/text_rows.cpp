#include "core/text_rows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mb {

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void DescribeAlphabet(TTextRow& row) {
  row.Counts.fill(0);
  for (const char ch : row.Bytes) ++row.Counts[static_cast<unsigned char>(ch)];
  row.Sigma = 0;
  row.Alphabet.fill(0);
  for (int b = 0; b < 256; ++b)
    if (row.Counts[static_cast<std::size_t>(b)] > 0)
      row.Alphabet[static_cast<std::size_t>(row.Sigma++)] = static_cast<uint8_t>(b);
}

std::string LoadTextRow(const std::string& path, int64_t limit, TTextRow& row) {
  if (limit < 1 || limit > kLargestTextRow) limit = kLargestTextRow;
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return "cannot read the text file '" + path + "': " + std::strerror(errno);
  TTextRow loaded;
  loaded.Name = BaseName(path);
  loaded.Bytes.resize(static_cast<std::size_t>(limit));
  const std::size_t got = std::fread(loaded.Bytes.data(), 1, loaded.Bytes.size(), file.get());
  if (std::ferror(file.get()))
    return "cannot read the text file '" + path + "': " + std::strerror(errno);
  // One byte more tells a file of exactly limit bytes from a longer one.
  loaded.Truncated = got == loaded.Bytes.size() && std::fgetc(file.get()) != EOF;
  loaded.Bytes.resize(got);
  loaded.Bytes.shrink_to_fit();
  if (loaded.Bytes.empty()) return "the text file '" + path + "' is empty";
  DescribeAlphabet(loaded);
  row = std::move(loaded);
  return "";
}

void DrawOverAlphabet(const TTextRow& row, int32_t m, std::string& pattern, TRandom& random) {
  pattern.resize(static_cast<std::size_t>(m < 0 ? 0 : m));
  const uint32_t sigma = static_cast<uint32_t>(row.Sigma < 1 ? 1 : row.Sigma);
  for (char& ch : pattern) ch = static_cast<char>(row.Alphabet[random.Below(sigma)]);
}

int64_t FirstByteBound(const TTextRow& row, std::string_view pattern) {
  return pattern.empty() ? static_cast<int64_t>(row.Bytes.size())
                         : row.Counts[static_cast<unsigned char>(pattern[0])];
}

}  // namespace mb
