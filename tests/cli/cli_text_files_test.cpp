// matchbench-cli run and detail over real texts (--text-file, --corpus).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_harness.h"
#include "core/text_rows.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Result;

// Writes three texts for every test. two.txt holds 4000 bytes of 'a' and 'c' only (sigma 2).
// all.bin holds 4096 bytes in which every byte value occurs (sigma 256). short.txt is only five
// bytes long.
class CliTextFiles : public test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::string two, all;
    for (int i = 0; i < 4000; ++i) two += (i * 7 / 3 + i / 11) % 5 < 2 ? 'a' : 'c';
    // 167 is odd, so i * 167 runs through all 256 byte values in every 256 consecutive i, and the
    // i / 256 term shifts each block.
    for (int i = 0; i < 4096; ++i) all += static_cast<char>((i * 167 + i / 256) & 0xFF);
    Write("two.txt", two);
    Write("all.bin", all);
    // Five bytes is shorter than the --max-m 8 of a refusal case below.
    Write("short.txt", "abcde");
  }
  void TearDown() override {
    ::unsetenv("MATCHBENCH_CORPUS");
    CliTest::TearDown();
  }

  // Width and height from a PNG file's header, {0, 0} for anything else.
  static std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
    // The check looks for "PNG" at bytes 1..3 of the signature. Width and height are the
    // big-endian words at offsets 16 and 20, inside the IHDR chunk that follows the 8-byte
    // signature.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto be = [&](std::size_t at) {
      uint32_t v = 0;
      for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
      return v;
    };
    return {be(16), be(20)};
  }

  static std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      std::istringstream f(line);
      for (std::string field; std::getline(f, field, ',');) fields.push_back(field);
      // getline drops an empty last field, so a line ending in a comma gets one appended. This
      // keeps back() the last column even when that column is empty.
      if (!line.empty() && line.back() == ',') fields.emplace_back();
      rows.push_back(fields);
    }
    return rows;
  }
};

TEST_F(CliTextFiles, EachFileIsARowWithItsNameAlphabetAndHits) {
  const std::string csv = Path("x.csv"), json = Path("x.json"), map = Path("x.png");
  Result r = Run({"run", "exact", "--text-file", Path("two.txt"), "--text-file", Path("all.bin"),
                  "--max-m", "9", "--iterations", "2", "--seed", "4", "--csv", csv, "--json", json,
                  "--map", map});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("falsches Ergebnis"), std::string::npos) << r.out;
  // 2 texts × 9 values of m make 18 cells; patterns cut from a text always have hits, so no cell
  // lacks them.
  EXPECT_NE(r.out.find("Trefferpr\u00fcfung ohne Treffer in 0 von 18 Zellen"), std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(Path("Daten")));

  const auto rows = CsvRows(Slurp(csv));
  // One header plus 9 rows per text, with the texts in the order given on the command line.
  ASSERT_EQ(rows.size(), 1u + 2 * 9);
  EXPECT_EQ(rows[0][0] + "," + rows[0][1] + "," + rows[0][2], "text,m,sigma");
  ASSERT_EQ(rows[0].back(), "hits");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const bool first = i <= 9;
    EXPECT_EQ(rows[i][0], first ? "two.txt" : "all.bin");
    // Within each text's block, m counts up from 1, so row i holds m = i for the first text and m
    // = i − 9 for the second.
    EXPECT_EQ(rows[i][1], std::to_string(first ? i : i - 9));
    EXPECT_EQ(rows[i][2], first ? "2" : "256");
    EXPECT_GE(std::stod(rows[i].back()), 1.0) << "patterns cut from the text always occur";
  }

  const std::string text = Slurp(json);
  // The JSON lists the texts, and each benchmark name carries kind, algorithm, text, m and sigma.
  for (const char* field : {"\"texts\": [", "\"name\": \"exact/BNDM/text:all.bin/m:9/sigma:256\"",
                            "\"text\": \"two.txt\""})
    EXPECT_NE(text.find(field), std::string::npos) << field;
  r = Run({"show", json});
  ASSERT_EQ(r.status, 0) << r.err;
  // show describes each text with its alphabet and length, gives grid rows by text name and counts
  // the 18 cells.
  for (const char* line : {"Text:         two.txt (sigma 2, 4000 bytes)\n",
                           "Text:         all.bin (sigma 256, 4096 bytes)\n", "two.txt   | ",
                           "all.bin   | ", "(of 18 cells)"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  r = Run({"show", json, "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(CsvRows(r.out).size(), rows.size());

  // One row per text: the picture of a grid of two rows.
  ASSERT_EQ(Run({"run", "exact", "--max-m", "9", "--max-sigma", "3", "--iterations", "1",
                 "--text-size", "1000", "--out", Path("r.dpl"), "--map", Path("r.png")})
                .status,
            0);
  const auto size = PngSize(Slurp(map));
  EXPECT_GT(size.first, 0u);
  EXPECT_EQ(size, PngSize(Slurp(Path("r.png"))));

  // Runs over the same texts compare row by row; rows of other texts never.
  r = Run({"compare", json, json});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')).substr(0, 10), "cells: 18,") << r.out;
  // Runs over different texts are refused with status 2 even with --force, and the message lists
  // both sides' texts.
  r = Run({"compare", json, Path("r.dpl"), "--force"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("different texts: A two.txt, all.bin, B the random texts"),
            std::string::npos)
      << r.err;
}

// Each bad combination must be refused with status 2 before any measuring, so neither the CSV nor
// a .dpl appears.
TEST_F(CliTextFiles, RefusedBeforeAnythingIsMeasured) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string two = Path("two.txt");
  const Case cases[] = {
      {{"--text-file", two, "--text-file", Path("short.txt"), "--max-m", "8"}, "short.txt"},
      {{"--text-file", Path("missing.txt")}, "missing.txt"},
      {{"--text-file", two, "--out", Path("x.dpl")}, "cannot say which text"},
      {{"--text-file", two, "--max-sigma", "4"}, "--max-sigma"},
      {{"--text-file", two, "--create-text", "2"}, "--create-text does not apply"},
  };
  for (const Case& c : cases) {
    // Each case is prefixed with run exact and a CSV output, which must stay unwritten.
    std::vector<std::string> args = {"run", "exact", "--csv", Path("x.csv")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("x.csv")));
    EXPECT_FALSE(fs::exists(Path("x.dpl")));
  }
}

// The texts' entries of a JSON context, from "texts" to the end of its list.
std::string TextsOf(const std::string& json) {
  // Takes the part from the "texts" key up to the first ']' after it, or "" if the key is missing.
  // Without a ']' the substr runs to the end.
  const std::size_t at = json.find("\"texts\": [");
  return at == std::string::npos ? "" : json.substr(at, json.find(']', at) - at);
}

// two.txt is exactly 4000 bytes and stays whole; all.bin's 4096 bytes are cut to 4000. Because
// --text-size asked for that cut, stderr says nothing.
TEST_F(CliTextFiles, ACutTextIsMarkedAndACutNobodyAskedForIsSaid) {
  // --text-size asks for the cut: the JSON marks the text, stderr is quiet.
  Result r =
      Run({"run", "exact", "--text-file", Path("two.txt"), "--text-file", Path("all.bin"),
           "--text-size", "4000", "--max-m", "2", "--iterations", "1", "--json", Path("x.json")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("longer than"), std::string::npos) << r.err;
  std::string texts = TextsOf(Slurp(Path("x.json")));
  // Equal first and last positions mean the mark appears at most once; the next lines prove it is
  // there, after all.bin.
  EXPECT_EQ(texts.find("\"truncated\""), texts.rfind("\"truncated\"")) << texts;  // one mark
  const std::size_t all = texts.find("\"all.bin\"");
  ASSERT_NE(all, std::string::npos) << texts;
  EXPECT_NE(texts.find("\"truncated\": true", all), std::string::npos) << texts;
  EXPECT_EQ(texts.substr(0, all).find("truncated"), std::string::npos) << texts;  // two.txt whole

  // A file beyond the largest text without --text-size: cut, and said so.
  std::string big(static_cast<std::size_t>(kLargestTextRow) + 1, 'a');
  // Every seventh byte is 'b', so the text has two letters.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = 'b';
  Write("big.txt", big);
  // Clearing the string frees the large buffer once the file is written.
  big.clear();
  r = Run({"run", "exact", "--text-file", Path("big.txt"), "--max-m", "1", "--iterations", "1",
           "--no-check", "--json", Path("big.json")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The notice has to name the file, the 50MB limit and the exact byte count that is searched.
  EXPECT_NE(r.err.find("run: the text file '" + Path("big.txt") +
                       "' is longer than 50MB; only its first 52428800 bytes are searched"),
            std::string::npos)
      << r.err;
  texts = TextsOf(Slurp(Path("big.json")));
  EXPECT_NE(texts.find("\"bytes\": 52428800,\n"), std::string::npos) << texts;
  EXPECT_NE(texts.find("\"truncated\": true"), std::string::npos) << texts;
}

// MATCHBENCH_CORPUS points --corpus at a folder. An empty folder is refused with status 2, and
// stderr says which script fills it.
TEST_F(CliTextFiles, CorpusTakesEveryFileOfItsFolderOrSaysHowToMakeIt) {
  fs::create_directories(Path("corpus"));
  ::setenv("MATCHBENCH_CORPUS", Path("corpus").c_str(), 1);
  Result r = Run({"run", "multi", "--corpus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("scripts/corpus.sh"), std::string::npos) << r.err;

  fs::copy_file(Path("two.txt"), Path("corpus/b.txt"));
  fs::copy_file(Path("all.bin"), Path("corpus/a.bin"));
  r = Run({"run", "multi", "--corpus", "--max-m", "3", "--iterations", "1", "--count", "3", "--csv",
           Path("x.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = CsvRows(Slurp(Path("x.csv")));
  // Two files with m 1..3 each give 3 rows per text after the header.
  ASSERT_EQ(rows.size(), 1u + 2 * 3);
  // Files are taken in name order, so a.bin comes first even though it was copied second; rows[4]
  // opens the second text's block.
  EXPECT_EQ(rows[1][0], "a.bin");  // in name order
  EXPECT_EQ(rows[4][0], "b.txt");
}

// With a text file, detail records the text's own alphabet (256) as ConstValue in place of the 9
// given, and its length as TextSize.
TEST_F(CliTextFiles, DetailMeasuresTheTextWithItsAlphabetAsTheFixedValue) {
  const std::string det = Path("x.det");
  Result r = Run({"detail", "approx", "--text-file", Path("all.bin"), "--var-value", "6",
                  "--const-value", "9", "--cycles", "1", "--out", det});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"show", det});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"ConstValue:   256", "TextSize:     4096", "Modus:        0"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

  // Only mode 0 is allowed with a text file, and the refusal points to --modus 0.
  r = Run({"detail", "exact", "--text-file", Path("two.txt"), "--modus", "1", "--out", det});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--modus 0"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mb
