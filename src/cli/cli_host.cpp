#include "cli/cli_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/clock.h"
#include "platform/program_folder.h"
#include "results/result_file.h"

namespace mb::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
}

}  // namespace

TCliHost::TCliHost(TModel& model, int kind, bool realTime, bool checkHits, std::string outPath)
    : model_(model),
      kind_(kind),
      real_time_(realTime),
      check_hits_(checkHits),
      out_path_(std::move(outPath)),
      progress_(::isatty(STDERR_FILENO) == 1) {
  const TSettings& s = SettingsOf(model, kind);
  cells_total_ = static_cast<int64_t>(s.MaxSigma - 1) * s.MaxM;
  start_tick_ = measure_tick_ = TickCount();
  interrupted = 0;
  std::signal(SIGINT, OnInterrupt);
}

TCliHost::~TCliHost() {
  std::signal(SIGINT, SIG_DFL);
}

bool TCliHost::Interrupted() const {
  return interrupted != 0;
}

void TCliHost::ClearProgress() {
  if (progress_shown_) std::fputs("\r\033[K", stderr);
  progress_shown_ = false;
}

void TCliHost::OnlyCell(int32_t m, int32_t sigma) {
  only_m_ = m;
  only_sigma_ = sigma;
  cells_total_ = 1;
}

void TCliHost::TextRows(std::vector<std::string> names) {
  row_names_ = std::move(names);
  save_default_ = false;
}

bool TCliHost::MeasureCell(int32_t m, int32_t sigma) {
  return only_m_ == 0 || (m == only_m_ && sigma == only_sigma_);
}

namespace {

// "h:mm:ss", or "m:ss" under an hour.
std::string Clock(int64_t ms) {
  const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

void TCliHost::CellFinished(int32_t m, int32_t sigma, int) {
  const int64_t now = TickCount();
  if (++cells_done_ == replayed_) measure_tick_ = now;  // the last cell taken from a checkpoint
  if (!progress_) return;
  const int percent = static_cast<int>(100 * cells_done_ / (cells_total_ > 0 ? cells_total_ : 1));
  const std::size_t row = static_cast<std::size_t>(sigma - 2);
  std::string where =
      row < row_names_.size() ? "text=" + row_names_[row] : "sigma=" + std::to_string(sigma);
  // Time left: the measured cells' mean cost times the cells to come.
  std::string left;
  const int64_t measured = cells_done_ - replayed_;
  if (measured > 0 && cells_total_ > cells_done_)
    left = ", left ~" + Clock((now - measure_tick_) * (cells_total_ - cells_done_) / measured);
  std::fprintf(stderr, "\r\033[K%lld/%lld cells (%d%%)  m=%d %s  elapsed %s%s",
               static_cast<long long>(cells_done_), static_cast<long long>(cells_total_), percent,
               m, where.c_str(), Clock(now - start_tick_).c_str(), left.c_str());
  std::fflush(stderr);
  progress_shown_ = true;
}

bool TCliHost::ProcessEvents() {
  if (interrupted == 0) return true;
  ClearProgress();
  std::fputs("Cancelled: the run ends after this cell; nothing is written.\n", stderr);
  return false;
}

void TCliHost::LogLine(std::string_view line) {
  ClearProgress();
  // The log memo shows "\r\n" as one line break.
  std::size_t start = 0;
  while (true) {
    const std::size_t br = line.find("\r\n", start);
    const std::string_view part =
        line.substr(start, br == std::string_view::npos ? br : br - start);
    std::fwrite(part.data(), 1, part.size(), stdout);
    std::fputc('\n', stdout);
    if (br == std::string_view::npos) break;
    start = br + 2;
  }
  std::fflush(stdout);
}

void TCliHost::Notice(std::string_view line) {
  LogLine(line);
}

void TCliHost::Status(std::string_view text) {
  if (!progress_) return;
  std::fprintf(stderr, "\r\033[K%.*s", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  progress_shown_ = true;
}

void TCliHost::Diagnostic(std::string_view line) {
  ClearProgress();
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void TCliHost::Warning(std::string_view text) {
  ClearProgress();
  std::fprintf(stderr, "Warnung: %.*s\n", static_cast<int>(text.size()), text.data());
}

void TCliHost::Error(std::string_view message) {
  ClearProgress();
  std::fprintf(stderr, "Fehler: %.*s\n", static_cast<int>(message.size()), message.data());
}

void TCliHost::Save(const std::string& fileName) {
  finished_ = true;
  ClearProgress();
  if (out_path_.empty() && !save_default_) return;
  const std::string path = out_path_.empty() ? DataFolder() + fileName : out_path_;
  save_error_ = SaveResultFile(model_, kind_, kDefaultScalePosition, path);
  if (save_error_.empty()) saved_path_ = path;
}

}  // namespace mb::cli
