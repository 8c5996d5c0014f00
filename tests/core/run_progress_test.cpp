// The progress of a run as its progress lines show it: durations as clock
// texts, and the time left estimated from the measured cells only.

#include <gtest/gtest.h>

#include "core/run_progress.h"

namespace mb {
namespace {

TEST(RunProgress, ClockTexts) {
  const struct {
    int64_t Ms;
    const char* Text;
  } cases[] = {{-5, "0:00"},    {0, "0:00"},        {999, "0:00"},        {59999, "0:59"},
               {60000, "1:00"}, {3599999, "59:59"}, {3600000, "1:00:00"}, {36061000, "10:01:01"}};
  for (const auto& c : cases) EXPECT_EQ(ClockText(c.Ms), c.Text) << c.Ms;
}

// Cells taken from a checkpoint cost nothing: the estimate starts at the
// last of them and counts the cells measured after it.
TEST(RunProgress, TimeLeftFromTheMeasuredCells) {
  TRunProgress progress(10, 1000);
  progress.SetReplayed(2);
  progress.CellDone(1100);
  EXPECT_EQ(progress.LeftMs(1100), -1);  // nothing measured yet
  progress.CellDone(1200);
  EXPECT_EQ(progress.LeftMs(1200), -1);
  progress.CellDone(2200);  // one measured cell of a second
  EXPECT_EQ(progress.Done(), 3);
  EXPECT_EQ(progress.Percent(), 30);
  EXPECT_EQ(progress.ElapsedMs(2200), 1200);
  EXPECT_EQ(progress.LeftMs(2200), 7000);
  EXPECT_EQ(progress.LeftMs(3200), 14000);  // the cell under way counts too
  for (int64_t t = 3200; t <= 9200; t += 1000) progress.CellDone(t);
  EXPECT_EQ(progress.Done(), 10);
  EXPECT_EQ(progress.Percent(), 100);
  EXPECT_EQ(progress.LeftMs(9200), -1);  // none left

  TRunProgress empty(0, 0);
  EXPECT_EQ(empty.Percent(), 0);
}

}  // namespace
}  // namespace mb
