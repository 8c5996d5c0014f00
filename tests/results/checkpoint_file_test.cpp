// The checkpoint file: what the writer appends reads back; torn last records
// are dropped, any other fault refuses the file.

#include "results/checkpoint_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "temp_dir.h"

namespace mb {
namespace {

class CheckpointFile : public test::TempDirTest {
 protected:
  // Writes a checkpoint of two cells (N = 2, 2 rows) and returns its bytes.
  std::string TwoCells() {
    TCheckpointWriter writer(Path("ck"),
                             TCheckpointHeader{{"kind", "exact"}, {"texts", "a b\nc\\d"}});
    writer.Begin({});
    const int64_t times[] = {10, 20, 30, 0}, hits[] = {3, -1};
    const bool enabled[] = {true, true};
    TCellBatch b;
    b.Algorithms = 2;
    b.Times = times;
    b.Hits = hits;
    b.Enabled = enabled;
    for (const auto& [m, sigma] : {std::pair{1, 2}, std::pair{2, 2}}) {
      b.M = m;
      b.Sigma = sigma;
      RandomGenerator().Seed(static_cast<uint32_t>(100 + m));
      writer.Batch(b);
    }
    b.FirstIteration = 2;  // an adaptive round: not recorded
    writer.Batch(b);
    writer.End(true);
    EXPECT_EQ(writer.Error(), "");
    return Slurp(Path("ck"));
  }
};

TEST_F(CheckpointFile, WhatIsWrittenReadsBack) {
  const std::string bytes = TwoCells();
  TCheckpoint read;
  ASSERT_EQ(ParseCheckpoint(bytes, read), "");
  EXPECT_EQ(read.Header, (TCheckpointHeader{{"kind", "exact"}, {"texts", "a b\nc\\d"}}));
  ASSERT_EQ(read.Cells.size(), 2u);
  const TRecordedCell& cell = read.Cells.at({2, 2});
  EXPECT_EQ(cell.Times, (std::vector<int64_t>{10, 20, 30, 0}));
  EXPECT_EQ(cell.Hits, (std::vector<int64_t>{3, -1}));
  EXPECT_EQ(cell.StateAfter, 102u);
  EXPECT_FALSE(read.Torn);
  EXPECT_EQ(read.ValidBytes, static_cast<int64_t>(bytes.size()));
  // A new checkpoint never replaces an old one.
  TCheckpointWriter again(Path("ck"), TCheckpointHeader{});
  again.Begin({});
  EXPECT_NE(again.Error().find("cannot be created"), std::string::npos);
}

TEST_F(CheckpointFile, ATornLastRecordIsDroppedAndCutOffWhenResuming) {
  const std::string bytes = TwoCells();
  const std::size_t last = bytes.rfind("cell ");
  for (std::size_t cut = last + 1; cut < bytes.size(); ++cut) {
    TCheckpoint read;
    ASSERT_EQ(ParseCheckpoint(bytes.substr(0, cut), read), "") << cut;
    EXPECT_TRUE(read.Torn);
    EXPECT_EQ(read.Cells.size(), 1u);
    EXPECT_EQ(read.ValidBytes, static_cast<int64_t>(last));
  }
  // A kill can also leave the last line whole but with a digit not yet
  // written through: its line break is there, its check fails.
  std::string digit = bytes;
  const std::size_t sigma = bytes.find(' ', last + 5) + 1;  // the record's sigma
  digit[sigma] = digit[sigma] == '3' ? '4' : '3';
  TCheckpoint damaged;
  ASSERT_EQ(ParseCheckpoint(digit, damaged), "");
  EXPECT_TRUE(damaged.Torn);
  EXPECT_EQ(damaged.Cells.size(), 1u);
  EXPECT_EQ(damaged.Cells.count({2, 2}), 0u);
  EXPECT_EQ(damaged.ValidBytes, static_cast<int64_t>(last));
  // Resuming cuts the torn record off before appending.
  Write("ck", bytes.substr(0, bytes.size() - 3));
  TCheckpoint read;
  ASSERT_EQ(ReadCheckpoint(Path("ck"), read), "");
  TCheckpointWriter writer(Path("ck"), read);
  writer.Begin({});
  writer.End(true);
  EXPECT_EQ(Slurp(Path("ck")), bytes.substr(0, last));
}

TEST_F(CheckpointFile, OtherFaultsRefuseTheFile) {
  const std::string bytes = TwoCells();
  const std::size_t second = bytes.rfind("cell ");
  std::string flipped = bytes;
  flipped[bytes.find("cell ") + 5] = '3';  // the first record's m, its check now wrong
  std::string twice = bytes.substr(0, second) + bytes.substr(bytes.find("cell "));
  const struct {
    std::string bytes, message;
  } cases[] = {
      {"", "not a MatchBench checkpoint"},
      {"MBCHECKPOINT 1\nkind exact\n", "ends inside its header"},
      {"MBCHECKPOINT 1\nnovalue\nbegin\n", "not KEY VALUE"},
      {flipped, "check does not match"},
      {twice + twice.substr(twice.find("cell ")), "recorded twice"},
  };
  for (const auto& c : cases) {
    TCheckpoint read;
    EXPECT_NE(ParseCheckpoint(c.bytes, read).find(c.message), std::string::npos) << c.message;
  }
  EXPECT_EQ(HeaderDifference({{"seed", "1"}, {"max_m", "5"}}, {{"seed", "1"}, {"max_m", "6"}}),
            "max_m: 5 in the checkpoint, 6 now");
  EXPECT_EQ(HeaderDifference({{"seed", "1"}}, {{"seed", "1"}, {"part", "0/2"}}),
            "part: (none) in the checkpoint, 0/2 now");
}

}  // namespace
}  // namespace mb
