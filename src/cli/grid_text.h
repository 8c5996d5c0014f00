#pragma once
// Text forms of a result grid: CSV and a map of best algorithms; and the map
// picture in the colours of the catalogue's and the plug-ins' entries.

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/color.h"

#include "core/cell_outcomes.h"
#include "core/model.h"
#include "core/run_records.h"

namespace mb::cli {

// One line per cell (sigma 2..MaxSigma, m 1..MaxM): m, sigma, the time of
// every algorithm in nanoseconds, the best algorithm's name (empty for a cell
// not measured), then the cell's
// verdict ("decided", "tie", "equal"; "undetermined" where outcomes has none),
// the algorithms tied with the best (";"-separated) and the mean hits per call
// (empty without hit checking), then the time of every plug-in entry of the
// run. With rows (a run over real texts), each line
// starts with the row's text name, and sigma is that text's alphabet size.
void WriteGridCsv(std::ostream& out, const TModel& model, int kind,
                  const TOutcomeGrid* outcomes = nullptr, std::span<const TRowLabel> rows = {});

// Rows from the largest sigma down, columns m = 1..MaxM, one symbol per
// cell's best algorithm ('.' where nothing was measured), then a legend.
// With outcomes, each symbol is followed by the cell's verdict mark: ' '
// decided, '~' tie, '=' equal, '?' undetermined. With rows (real texts),
// each row is labelled by its text's name instead of its sigma.
void WriteGridMap(std::ostream& out, const TModel& model, int kind,
                  const TOutcomeGrid* outcomes = nullptr, std::span<const TRowLabel> rows = {});

// The names of kind's catalogue entries, then those of its plug-in entries
// (the model's extra entries); and their map colours in the same order.
std::vector<std::string> EntryNames(const TModel& model, int kind);
std::vector<TColor> EntryColors(const TModel& model, int kind);

// Writes kind's framed map picture to path (see SaveMapPicture) in the
// entries' colours, tied cells striped with ties. The names go beside the map
// with legend, and always when the model has plug-in entries, whose colours
// could not be told apart without them. "" or the message.
std::string SaveEntryMap(const TModel& model, int kind, const std::string& path,
                         const TOutcomeGrid* ties, bool legend,
                         std::span<const std::string> rows = {});

}  // namespace mb::cli
