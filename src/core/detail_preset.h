#pragma once
// Setting up a detail kind for one row or column of the main window's result
// grid: the settings of the axis and the grid's times as medians.

#include <cstdint>

#include "core/detail_model.h"
#include "core/model.h"

namespace mb {

// Stops a detail measurement, initialises the exact detail kind with the
// arguments (which makes it the active kind) and copies the grid's times in as
// medians, converted from nanoseconds to tenths of a microsecond (half to
// even): for v = 1..VarValue median (v, i) is the time of cell (m = v,
// sigma = ConstValue) with Modus 0 and of cell (m = ConstValue, sigma = v)
// with Modus 1. Cells the grid does not hold (such as sigma = 1) give 0. The
// sample lists stay empty, so the first sample of a point replaces the value.
void PresetSimpleDetails(TDetailModel& details, const TStatistics& grid, int32_t modus,
                         int32_t varValue, int32_t constValue, int32_t textSize);
void PresetMultiDetails(TDetailModel& details, const TMultiStatistics& grid, int32_t modus,
                        int32_t varValue, int32_t constValue, int32_t count, int32_t textSize);
void PresetApproxDetails(TDetailModel& details, const TApproxStatistics& grid, int32_t modus,
                         int32_t varValue, int32_t constValue, int32_t errorQuote,
                         int32_t textSize);

// "Details zu dieser Zeile": the selected row (alphabet size) of the main
// window's kind, m = 1..MaxM (Modus 0). Returns the kind that was preset.
int32_t PresetDetailsForRow(TDetailModel& details, const TModel& model);

// "Details zu dieser Spalte": the selected column (pattern length) of the main
// window's kind, sigma = 2..MaxSigma (Modus 1). Returns the kind that was preset.
int32_t PresetDetailsForColumn(TDetailModel& details, const TModel& model);

}  // namespace mb
