#include "results/checkpoint_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "core/random.h"
#include "platform/clock.h"
#include "results/atomic_file.h"

namespace mb {

namespace {

constexpr std::string_view kMagic = "MBCHECKPOINT 1\n";
constexpr std::size_t kMaxLine = 1 << 16;
constexpr std::size_t kMaxHeaderLines = 256;
constexpr std::size_t kMaxCells = 400 * 253;

uint64_t Fnv1a(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  char buffer[17];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
  return std::string(buffer, r.ptr);
}

std::string Escape(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

bool Unescape(std::string_view value, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    if (++i == value.size()) return false;
    if (value[i] == '\\')
      out += '\\';
    else if (value[i] == 'n')
      out += '\n';
    else
      return false;
  }
  return true;
}

// Splits a line at single blanks; false for empty fields.
bool Fields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = line.find(' ', start);
    const std::string_view field = line.substr(start, blank - start);
    if (field.empty()) return false;
    fields.push_back(field);
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

template <class T>
bool Number(std::string_view text, T& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// One cell record without its line break; "" or what is wrong with it.
std::string ParseCell(std::string_view line, std::pair<int32_t, int32_t>& cell,
                      TRecordedCell& record) {
  const std::size_t last = line.rfind(' ');
  if (last == std::string_view::npos) return "a record without its check";
  uint64_t check = 0;
  const std::string_view check_text = line.substr(last + 1);
  const auto r =
      std::from_chars(check_text.data(), check_text.data() + check_text.size(), check, 16);
  if (r.ec != std::errc() || r.ptr != check_text.data() + check_text.size() ||
      check != Fnv1a(line.substr(0, last)))
    return "a record whose check does not match";
  std::vector<std::string_view> f;
  if (!Fields(line.substr(0, last), f) || f.size() < 6 || f[0] != "cell")
    return "a record that is not a cell";
  int64_t rows = 0, n = 0;
  if (!Number(f[1], cell.first) || !Number(f[2], cell.second) || !Number(f[3], record.StateAfter) ||
      !Number(f[4], rows) || !Number(f[5], n) || rows < 1 || rows > 1000 || n < 1 || n > 64 ||
      cell.first < 1 || cell.first > 400 || cell.second < 2 || cell.second > 254)
    return "a cell record with impossible numbers";
  if (f.size() != 6 + static_cast<std::size_t>(rows * n + rows))
    return "a cell record of the wrong length";
  record.Times.resize(static_cast<std::size_t>(rows * n));
  record.Hits.resize(static_cast<std::size_t>(rows));
  for (std::size_t i = 0; i < record.Times.size(); ++i)
    if (!Number(f[6 + i], record.Times[i]) || record.Times[i] < 0)
      return "a cell record with an impossible time";
  for (std::size_t i = 0; i < record.Hits.size(); ++i)
    if (!Number(f[6 + record.Times.size() + i], record.Hits[i]) || record.Hits[i] < -1)
      return "a cell record with an impossible hit count";
  return "";
}

}  // namespace

std::string ParseCheckpoint(const std::string& bytes, TCheckpoint& checkpoint) {
  TCheckpoint read;
  if (bytes.compare(0, kMagic.size(), kMagic) != 0) return "not a MatchBench checkpoint";
  std::size_t at = kMagic.size();
  bool header_done = false;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    const bool complete = end != std::string::npos;
    const std::string_view line(bytes.data() + at, (complete ? end : bytes.size()) - at);
    if (line.size() > kMaxLine) return "a line longer than 64 KiB";
    if (!header_done) {
      if (!complete) return "the checkpoint ends inside its header";
      if (line == "begin") {
        header_done = true;
      } else {
        const std::size_t blank = line.find(' ');
        std::string value;
        if (blank == std::string_view::npos || blank == 0 ||
            !Unescape(line.substr(blank + 1), value))
          return "a header line that is not KEY VALUE";
        if (read.Header.size() >= kMaxHeaderLines) return "too many header lines";
        read.Header.emplace_back(std::string(line.substr(0, blank)), std::move(value));
      }
      at = end + 1;
      read.ValidBytes = static_cast<int64_t>(at);
      continue;
    }
    std::pair<int32_t, int32_t> cell;
    TRecordedCell record;
    std::string problem = ParseCell(line, cell, record);
    const bool last = !complete || end + 1 == bytes.size();
    if (!complete || !problem.empty()) {
      if (last) {  // torn by a kill mid-write: dropped
        read.Torn = true;
        break;
      }
      return problem.empty() ? "a record without its line break" : problem;
    }
    if (read.Cells.size() >= kMaxCells) return "more cells than a grid holds";
    if (!read.Cells.emplace(cell, std::move(record)).second)
      return "the cell m " + std::to_string(cell.first) + ", sigma " + std::to_string(cell.second) +
             " is recorded twice";
    at = end + 1;
    read.ValidBytes = static_cast<int64_t>(at);
  }
  if (!header_done) return "the checkpoint ends inside its header";
  checkpoint = std::move(read);
  return "";
}

std::string ReadCheckpoint(const std::string& path, TCheckpoint& checkpoint) {
  std::string bytes;
  const std::string error =
      ReadFilePrefix(path, static_cast<std::size_t>(kMaxCheckpointBytes) + 1, bytes);
  if (!error.empty()) return error;
  if (static_cast<int64_t>(bytes.size()) > kMaxCheckpointBytes)
    return path + ": larger than a checkpoint can be";
  const std::string problem = ParseCheckpoint(bytes, checkpoint);
  return problem.empty() ? "" : path + ": " + problem;
}

std::string HeaderDifference(const TCheckpointHeader& file, const TCheckpointHeader& now) {
  const auto find = [](const TCheckpointHeader& h, const std::string& key) -> const std::string* {
    for (const auto& [k, v] : h)
      if (k == key) return &v;
    return nullptr;
  };
  for (const TCheckpointHeader* side : {&file, &now})
    for (const auto& [key, value] : *side) {
      const std::string* a = find(file, key);
      const std::string* b = find(now, key);
      if (a == nullptr || b == nullptr || *a != *b)
        return key + ": " + (a ? *a : "(none)") + " in the checkpoint, " + (b ? *b : "(none)") +
               " now";
    }
  return "";
}

TCheckpointWriter::TCheckpointWriter(std::string path, TCheckpointHeader header)
    : path_(std::move(path)), header_(std::move(header)) {}

TCheckpointWriter::TCheckpointWriter(std::string path, const TCheckpoint& resumed)
    : path_(std::move(path)),
      header_(resumed.Header),
      resume_(true),
      valid_bytes_(resumed.ValidBytes) {}

TCheckpointWriter::~TCheckpointWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TCheckpointWriter::Fail(const std::string& what, int code) {
  if (error_.empty())
    error_ = "Checkpoint " + path_ + ": " + what +
             (code != 0 ? ": " + std::string(std::strerror(code)) : "");
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TCheckpointWriter::Sync(bool force) {
  if (fd_ < 0) return;
  const int64_t now = TickCount();
  if (!force && now - last_sync_ < 1000) return;
  if (::fsync(fd_) != 0) return Fail("cannot be flushed to the disk", errno);
  last_sync_ = now;
}

void TCheckpointWriter::Begin(const TRunInfo& info) {
  recorded_ = info.Recorded;
  if (resume_) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail("cannot be opened", errno);
    if (::ftruncate(fd_, valid_bytes_) != 0) return Fail("cannot drop its torn record", errno);
    if (::lseek(fd_, 0, SEEK_END) < 0) return Fail("cannot be appended to", errno);
  } else {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) return Fail("cannot be created", errno);
    std::string head(kMagic);
    for (const auto& [key, value] : header_) head += key + " " + Escape(value) + "\n";
    head += "begin\n";
    if (::write(fd_, head.data(), head.size()) != static_cast<ssize_t>(head.size()))
      return Fail("cannot be written", errno != 0 ? errno : ENOSPC);
  }
  Sync(true);
}

void TCheckpointWriter::Batch(const TCellBatch& b) {
  if (fd_ < 0 || b.FirstIteration != 0) return;  // adaptive rounds are measured anew
  if (recorded_ != nullptr && recorded_->count({b.M, b.Sigma}) > 0) return;
  const std::size_t rows = b.Hits.size();
  std::string line = "cell";
  const auto put = [&line](auto value) {
    line += ' ';
    line += std::to_string(value);
  };
  put(b.M);
  put(b.Sigma);
  put(RandomGenerator().State());
  put(rows);
  put(b.Algorithms);
  for (const int64_t t : b.Times) put(t);
  for (const int64_t h : b.Hits) put(h);
  const std::string check = Hex(Fnv1a(line));
  line += ' ';
  line += check;
  line += '\n';
  if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return Fail("cannot be written", errno != 0 ? errno : ENOSPC);
  Sync(false);
}

void TCheckpointWriter::End(bool) {
  Sync(true);
  if (fd_ >= 0 && ::close(fd_) != 0) Fail("cannot be closed", errno);
  fd_ = -1;
}

}  // namespace mb
