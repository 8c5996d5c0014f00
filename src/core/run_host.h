#pragma once
// What a benchmark run needs of the program around it. The main window, the
// command-line front end and the tests each implement it, so all of them
// drive the same run.

#include <cstdint>
#include <string>
#include <string_view>

namespace mb {

class IRunHost {
 public:
  virtual ~IRunHost() = default;

  // Cell (m, sigma) has been stored; best is its best algorithm. The host
  // paints it and shows it at once.
  virtual void CellFinished(int32_t m, int32_t sigma, int best) = 0;

  // Lets pending events run between two cells. Returning false asks the run
  // to end after this cell, as "Abbruch" does.
  virtual bool ProcessEvents() = 0;

  // Appends one entry to the kind's log; an entry may hold a line break ("\r\n").
  virtual void LogLine(std::string_view line) = 0;

  // A modal warning ("Warnung", one button "OK"); the run goes on after it.
  virtual void Warning(std::string_view text) = 0;

  // A modal error box (error symbol, one button "OK") with the message of an
  // error raised inside an algorithm; the run goes on after it.
  virtual void Error(std::string_view message) = 0;

  // "Real-Time-Priority (VORSICHT!!)": read before every algorithm call.
  virtual bool RealTime() = 0;
  // "Statistik automatisch speichern": read at the normal end.
  virtual bool AutoSave() = 0;
  // "Treffer auflisten und checken": read once at the start.
  virtual bool CheckHits() = 0;

  // Whether cell (m, sigma) is measured. A host may measure a part of the
  // grid only (the command line's single cell); cells left out keep their
  // zero times, are not reported and draw no text.
  virtual bool MeasureCell(int32_t m, int32_t sigma) {
    (void)m;
    (void)sigma;
    return true;
  }

  // A cell measured again after the grid (adaptive repetition) has new means
  // and best algorithm best.
  virtual void CellUpdated(int32_t m, int32_t sigma, int best) {
    (void)m;
    (void)sigma;
    (void)best;
  }

  // After the lines of a hit mismatch, the line that names the first hit in
  // which the two lists differ. It belongs with the mismatch in the kind's
  // log; a host without such a log treats it as a notice.
  virtual void MismatchNote(std::string_view line) { Notice(line); }

  // Lines beyond the specified log (verdict counts, diagnostics, warnings of
  // the measurement itself); a host may show or drop them.
  virtual void Notice(std::string_view line) { (void)line; }
  // A passing progress text for long phases; a host may show or drop it.
  virtual void Status(std::string_view text) { (void)text; }

  // Saves the kind's result file under fileName (a bare name) in the data
  // folder; reports failures itself.
  virtual void Save(const std::string& fileName) = 0;
};

}  // namespace mb
