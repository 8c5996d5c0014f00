#pragma once
// Where the texts and patterns of a benchmark run's iterations come from:
// random texts made as the create-text mode says, or the real texts of a
// run's rows; patterns drawn or cut from the text. It can also jump over a
// cell's draws without making them (cells of other parts, cells taken from
// a checkpoint), so that every cell measured gets the whole run's texts.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "core/random.h"
#include "core/run_case.h"
#include "core/run_records.h"
#include "core/settings.h"
#include "core/text_rows.h"

namespace mb::run_detail {

// Makes the texts and patterns of the iterations, as the create-text mode and
// the pattern source say. The generator's state before each cell's (mode 1)
// or row's (mode 2) text is remembered so that later iterations of the cell
// can search the same text again. With real texts, a row's text is its
// file's and only the patterns change.
template <class Kind>
class TCaseSource {
 public:
  TCaseSource(const TSettings& s, TPatternSource patterns, std::span<const TTextRow> texts)
      : s_(s), patterns_(patterns), texts_(texts) {}

  // The row's real text, or nullptr for random texts.
  const TTextRow* Row(int32_t sigma) const {
    const std::size_t i = static_cast<std::size_t>(sigma - 2);
    return i < texts_.size() ? &texts_[i] : nullptr;
  }
  // The alphabet size the row's text and patterns are made over.
  int32_t AlphabetSize(int32_t sigma) const {
    const TTextRow* row = Row(sigma);
    return row ? row->Sigma : sigma;
  }

  void StartRow(TRunCase& c, int32_t sigma) {
    row_text_ = false;
    row_text_skipped_ = false;
    UseRow(c, sigma);
  }
  // Before the first iteration of cell (m, sigma).
  void StartCell(TRunCase& c, int32_t sigma) {
    if (Row(sigma)) return;
    if (s_.CreateText == 2 && !row_text_) {
      row_state_ = RandomGenerator().State();
      CreateRandomText(s_.TextSize, sigma, c.Text);
    } else if (s_.CreateText == 2 && row_text_skipped_) {
      TRandom again(row_state_);  // the row's text, drawn in a cell left out
      CreateRandomText(s_.TextSize, sigma, c.Text, again);
      row_text_skipped_ = false;
    }
    row_text_ = true;
    cell_state_ = s_.CreateText == 2 ? row_state_ : RandomGenerator().State();
    if (s_.CreateText == 1) CreateRandomText(s_.TextSize, sigma, c.Text);
  }
  // Text (mode 0) and patterns of one iteration of the fixed pass.
  void Iteration(TRunCase& c, int32_t m, int32_t sigma) {
    if (s_.CreateText == 0 && !Row(sigma)) CreateRandomText(s_.TextSize, sigma, c.Text);
    Patterns(c, m, sigma);
  }
  // Advances the generator over everything cell (m, sigma) of the fixed
  // pass would draw, without drawing it: the cell is left out.
  void SkipCell(TRunCase& c, int32_t m, int32_t sigma) {
    const TTextRow* row = Row(sigma);
    const uint64_t patterns = c.Patterns.empty() ? 1 : c.Patterns.size();
    const uint64_t text = row ? 0 : static_cast<uint64_t>(std::max(s_.TextSize, 0));
    // A cut pattern costs one draw (its position) where the text holds it,
    // else it is drawn at random like the others, a draw per character.
    const bool cut =
        patterns_ == TPatternSource::Text && (row != nullptr || text >= static_cast<uint64_t>(m));
    const uint64_t per_iteration =
        patterns * (cut ? 1 : static_cast<uint64_t>(m)) + (!row && s_.CreateText == 0 ? text : 0);
    uint64_t draws = per_iteration * static_cast<uint64_t>(std::max(s_.Iterations, 0));
    if (!row && s_.CreateText == 1) draws += text;
    const uint32_t before = RandomGenerator().State();
    if (!row && s_.CreateText == 2 && !row_text_) {
      row_state_ = before;
      row_text_ = true;
      row_text_skipped_ = true;
      draws += text;
    }
    // As StartCell would have left it, for the cell's extra iterations.
    cell_state_ = s_.CreateText == 2 ? row_state_ : before;
    RandomGenerator().Jump(draws);
  }
  // The generator state to give ExtraIteration for the current cell.
  uint32_t CellTextState() const { return cell_state_; }
  // One more iteration of a cell after the grid: a new text in mode 0, the
  // cell's (or row's) text made again from its state otherwise, the row's
  // real text again; new patterns.
  void ExtraIteration(TRunCase& c, int32_t m, int32_t sigma, uint32_t textState) {
    if (Row(sigma)) {
      UseRow(c, sigma);
    } else if (s_.CreateText == 0) {
      CreateRandomText(s_.TextSize, sigma, c.Text);
    } else if (s_.CreateText == 1 || s_.CreateText == 2) {
      TRandom again(textState);
      CreateRandomText(s_.TextSize, sigma, c.Text, again);
    }
    Patterns(c, m, sigma);
  }

 private:
  void UseRow(TRunCase& c, int32_t sigma) {
    const TTextRow* row = Row(sigma);
    if (row == nullptr || sigma == text_row_) return;
    c.Text = row->Bytes;
    text_row_ = sigma;
  }
  void Patterns(TRunCase& c, int32_t m, int32_t sigma) {
    const TTextRow* row = Row(sigma);
    if (patterns_ == TPatternSource::Text) {
      CutPatternsFromText(c, m, AlphabetSize(sigma));
    } else if (row == nullptr) {
      TRunPolicy<Kind>::DrawPatterns(c, m, sigma);
    } else if (c.Patterns.empty()) {
      DrawOverAlphabet(*row, m, c.Pattern, RandomGenerator());
    } else {
      for (std::string& p : c.Patterns) DrawOverAlphabet(*row, m, p, RandomGenerator());
    }
  }

  const TSettings& s_;
  TPatternSource patterns_;
  std::span<const TTextRow> texts_;
  int32_t text_row_ = 0;  // the row whose real text c holds
  bool row_text_ = false;
  bool row_text_skipped_ = false;  // the row's text was drawn in a skipped cell
  uint32_t row_state_ = 0;
  uint32_t cell_state_ = 0;
};

}  // namespace mb::run_detail
