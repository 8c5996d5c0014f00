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
      progress_(::isatty(STDERR_FILENO) == 1),
      count_(
          static_cast<int64_t>(SettingsOf(model, kind).MaxSigma - 1) * SettingsOf(model, kind).MaxM,
          TickCount()) {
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
  count_.SetTotal(1);
}

void TCliHost::TextRows(std::vector<std::string> names) {
  row_names_ = std::move(names);
  save_default_ = false;
}

bool TCliHost::MeasureCell(int32_t m, int32_t sigma) {
  return only_m_ == 0 || (m == only_m_ && sigma == only_sigma_);
}

void TCliHost::CellFinished(int32_t m, int32_t sigma, int) {
  const int64_t now = TickCount();
  count_.CellDone(now);
  if (!progress_) return;
  const std::size_t row = static_cast<std::size_t>(sigma - 2);
  std::string where =
      row < row_names_.size() ? "text=" + row_names_[row] : "sigma=" + std::to_string(sigma);
  const int64_t left_ms = count_.LeftMs(now);
  const std::string left = left_ms >= 0 ? ", left ~" + ClockText(left_ms) : std::string();
  std::fprintf(stderr, "\r\033[K%lld/%lld cells (%d%%)  m=%d %s  elapsed %s%s",
               static_cast<long long>(count_.Done()), static_cast<long long>(count_.Total()),
               count_.Percent(), m, where.c_str(), ClockText(count_.ElapsedMs(now)).c_str(),
               left.c_str());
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
