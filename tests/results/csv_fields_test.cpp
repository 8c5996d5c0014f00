// CSV fields as every CSV file of the program writes them.

#include "results/csv_fields.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

TEST(CsvFields, QuotesOnlyWhatACsvReaderWouldSplit) {
  const std::pair<std::string, std::string> cases[] = {
      {"Boyer-Moore", "Boyer-Moore"},         {"", ""},
      {"Aho, Corasick", "\"Aho, Corasick\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

TEST(CsvFields, EndsWithComparesTheWholeSuffix) {
  EXPECT_TRUE(EndsWith("a.json", ".json"));
  EXPECT_TRUE(EndsWith(".det", ".det"));
  EXPECT_FALSE(EndsWith("det", ".det"));
  EXPECT_FALSE(EndsWith("a.json.dpl", ".json"));
}

}  // namespace
}  // namespace mb
