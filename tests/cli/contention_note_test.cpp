// The line a run prints when many of its timed calls were measured on a shared core.

#include <gtest/gtest.h>

#include <string>

#include "cli/contention_note.h"

namespace mb {
namespace {

TEST(ContentionNote, SaysSoOnlyBeyondOneRowInTwenty) {
  struct TCase {
    bool enabled;
    int64_t calls, contended;
    std::string line;  // "" or a part of it
  };
  const TCase cases[] = {
      {true, 100, 5, ""},
      {true, 100, 6, "during 6 of 100 timed calls (6 %)"},
      {true, 1900, 1900, "during 1900 of 1900 timed calls (100 %)"},
      {false, 100, 50, ""},
      {true, 0, 0, ""},  // the lead of --forks measures nothing itself
  };
  for (const TCase& c : cases) {
    TContentionNote note;
    TContentionTally tally;
    tally.Enabled = c.enabled;
    tally.Calls = c.calls;
    tally.Contended = c.contended;
    note.Contention(tally);
    const std::string line = note.Line();
    if (c.line.empty()) {
      EXPECT_EQ(line, "") << c.calls << " " << c.contended;
    } else {
      EXPECT_NE(line.find(c.line), std::string::npos) << line;
      EXPECT_NE(line.find("may not hold in another run"), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace mb
