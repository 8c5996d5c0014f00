#pragma once
// The detail measurements of the search kinds over their catalogues, and what
// the button "Messen" does with them.

#include <cstdint>

#include "core/detail_measurement.h"
#include "core/detail_model.h"

namespace mb {

// The measurement loop of a kind: every enabled algorithm of its catalogue at
// every point, cycle after cycle, until model.DetailRunning is false. The
// caller sets DetailRunning before; the loop only clears it.
void MeasureSimpleDetails(TDetailModel& model, IDetailHost& host,
                          TPatternSource patterns = TPatternSource::Random,
                          const TTextRow* text = nullptr, TDetailExtraSeries* extras = nullptr);
// Errors raised inside a multi-pattern algorithm go to host.Error and count as "not run".
void MeasureMultiDetails(TDetailModel& model, IDetailHost& host,
                         TPatternSource patterns = TPatternSource::Random,
                         const TTextRow* text = nullptr, TDetailExtraSeries* extras = nullptr);
// With the error quota of the settings as a percentage of the pattern length.
void MeasureApproxDetails(TDetailModel& model, IDetailHost& host,
                          TPatternSource patterns = TPatternSource::Random,
                          const TTextRow* text = nullptr, TDetailExtraSeries* extras = nullptr);

// "Messen": sets DetailRunning, measures kind (0, 1 or 2) until the measurement
// is stopped and clears DetailRunning. While a measurement is under way (the
// button pressed again from inside its event processing) or for another kind
// number it does nothing and returns false. patterns: drawn from the alphabet
// (the window's measurement) or copied from the text (--patterns text).
// With text, the measurement searches that real text (Modus 0 only). With
// extras, their entries (plug-ins of the kind) are measured too.
bool RunDetailMeasurement(TDetailModel& model, int32_t kind, IDetailHost& host,
                          TPatternSource patterns = TPatternSource::Random,
                          const TTextRow* text = nullptr, TDetailExtraSeries* extras = nullptr);

}  // namespace mb
