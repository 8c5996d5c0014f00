// The result file: layout byte for byte, round trips, and files the reader must refuse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "results/atomic_file.h"
#include "results/result_file.h"
#include "temp_dir.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

class ResultFile : public test::TempDirTest {
 protected:
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // A model whose kind holds distinct values everywhere.
  static TModel Filled(int32_t kind, int32_t maxM, int32_t maxSigma) {
    TModel model;
    TSettings s;
    s.MaxM = maxM;
    s.MaxSigma = maxSigma;
    s.TextSize = 1048576;
    s.Iterations = 7;
    s.Count = 33;
    s.ErrorQuote = 44;
    s.CreateText = 2;
    model.Simple.Settings = model.Multi.Settings = model.Approx.Settings = s;
    model.Simple.RunTime = model.Multi.RunTime = model.Approx.RunTime = 0x0102030405060708LL;
    InitGlobalArrays(model, kind);
    int64_t value = 1;
    auto fill = [&](auto& state) {
      for (int32_t sigma = 2; sigma <= maxSigma; ++sigma)
        for (int32_t m = 1; m <= maxM; ++m)
          for (int64_t& t : state.Statistics(m, sigma)) t = value++ * 1000003;
    };
    if (kind == kSimpleKind) fill(model.Simple);
    if (kind == kMultiKind) fill(model.Multi);
    if (kind == kApproxKind) fill(model.Approx);
    return model;
  }
};

int32_t Int32At(const std::string& b, std::size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

TEST_F(ResultFile, SizesOfTheThreeKinds) {
  struct Case {
    int32_t kind, maxM, maxSigma;
    std::size_t size;
  };
  const Case cases[] = {
      {0, 20, 20, 36 + 19 * 20 * 14 * 8},
      {1, 20, 20, 40 + 19 * 20 * 9 * 8},
      {2, 20, 20, 40 + 19 * 20 * 4 * 8},
      {0, 1, 2, 148},
      {1, 1, 2, 112},
      {2, 1, 2, 72},
      {0, 400, 254, 36 + 253 * 400 * 14 * 8},
  };
  for (const Case& c : cases) {
    const TModel model = Filled(c.kind, c.maxM, c.maxSigma);
    EXPECT_EQ(ResultFileBytes(model, c.kind, 200).size(), c.size) << c.kind;
    EXPECT_EQ(ResultFileSize(c.kind, c.maxM, c.maxSigma), static_cast<int64_t>(c.size));
  }
}

TEST_F(ResultFile, HeaderLayout) {
  const std::string exact = ResultFileBytes(Filled(0, 3, 4), 0, 321);
  const int32_t expected_exact[] = {0, 3, 4, 1048576, 7, 321, 0x05060708, 0x01020304, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Int32At(exact, 4 * i), expected_exact[i]) << i;
  // The first grid entry is algorithm 0 of cell (m 1, sigma 2), the next cell is m 2.
  EXPECT_EQ(Int32At(exact, 36), 1000003);
  EXPECT_EQ(Int32At(exact, 36 + 14 * 8), 15 * 1000003);

  const std::string approx = ResultFileBytes(Filled(2, 3, 4), 2, 321);
  const int32_t expected_approx[] = {2, 3, 4, 1048576, 7, 44, 321, 0x05060708, 0x01020304, 2};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Int32At(approx, 4 * i), expected_approx[i]) << i;
  EXPECT_EQ(Int32At(ResultFileBytes(Filled(1, 3, 4), 1, 0), 20), 33);
}

TEST_F(ResultFile, LoadThenSaveIsByteIdentical) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    const TModel original = Filled(kind, 5, 9);
    const std::string path = Path(std::to_string(kind) + "_kind.dpl");
    ASSERT_EQ(SaveResultFile(original, kind, 640, path), "");

    TModel loaded;
    int32_t scale = 200;
    ASSERT_EQ(LoadResultFile(loaded, kind, path, scale), "");
    EXPECT_EQ(scale, 640);
    EXPECT_EQ(ResultFileBytes(loaded, kind, scale), ResultFileBytes(original, kind, 640));
    ASSERT_EQ(SaveResultFile(loaded, kind, scale, Path("again.dpl")), "");
    std::string a, b;
    ReadFilePrefix(path, 1 << 24, a);
    ReadFilePrefix(Path("again.dpl"), 1 << 24, b);
    EXPECT_EQ(a, b);
  }
}

TEST_F(ResultFile, WrongKindAndTooShortAreRefusedWithoutChange) {
  const std::string multi = ResultFileBytes(Filled(1, 2, 3), 1, 200);
  struct Case {
    std::string bytes;
    int32_t kind;
    const char* message;
  };
  const Case cases[] = {
      {multi, 0, "Keine Datei zur einfachen Mustersuche. Vorgang abgebrochen."},
      {multi, 2, "Keine Datei zur unscharfen Mustersuche. Vorgang abgebrochen."},
      {std::string("\x01\x00\x00", 3), 1,
       "Keine Datei zur multiplen Mustersuche. Vorgang abgebrochen."},
      {"", 0, "Keine Datei zur einfachen Mustersuche. Vorgang abgebrochen."},
  };
  for (const Case& c : cases) {
    TModel model;
    const std::string before = ResultFileBytes(model, c.kind, 200);
    WriteBytes(Path("f.dpl"), c.bytes);
    int32_t scale = 200;
    EXPECT_EQ(LoadResultFile(model, c.kind, Path("f.dpl"), scale), c.message);
    EXPECT_EQ(ResultFileBytes(model, c.kind, 200), before);
  }
  TModel model;
  int32_t scale = 200;
  WriteBytes(Path("f.dpl"), multi);
  EXPECT_EQ(LoadResultFile(model, 1, Path("f.dpl"), scale), "");
}

TEST_F(ResultFile, HostileDimensionsAreRefusedWithoutChange) {
  const std::pair<int32_t, int32_t> dims[] = {{0, 20},   {401, 20},       {-5, 20},      {20, 1},
                                              {20, 255}, {20, INT32_MAX}, {INT32_MIN, 2}};
  for (const auto& [maxM, maxSigma] : dims) {
    std::string bytes = ResultFileBytes(Filled(0, 2, 3), 0, 200);
    for (int i = 0; i < 4; ++i) {
      bytes[4 + i] = static_cast<char>(static_cast<uint32_t>(maxM) >> (8 * i));
      bytes[8 + i] = static_cast<char>(static_cast<uint32_t>(maxSigma) >> (8 * i));
    }
    TModel model;
    model.Simple.Statistics(2, 2)[3] = 99;
    WriteBytes(Path("h.dpl"), bytes);
    int32_t scale = 200;
    const std::string message = LoadResultFile(model, 0, Path("h.dpl"), scale);
    EXPECT_NE(message.find("Vorgang abgebrochen"), std::string::npos) << maxM << " " << maxSigma;
    EXPECT_EQ(model.Simple.Settings, TSettings{});
    EXPECT_EQ(model.Simple.Statistics(2, 2)[3], 99);
  }
}

// Settings no control of the page can produce are refused at loading, with
// the field named and nothing changed; the bounds themselves load.
TEST_F(ResultFile, SettingsNoControlCanProduceAreRefusedWithoutChange) {
  struct Case {
    int32_t kind;
    std::size_t offset;  // of the field in the header
    const char* field;
    int32_t low, high;  // what the page's control allows
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {0, 16, "Iterations", 1, 50, {0, 51, -1, 1, 50}},
      {2, 16, "Iterations", 1, 50, {INT32_MAX, 50}},
      {0, 12, "TextSize", 0, 52428800, {-1, 0, 52428800}},
      {1, 12, "TextSize", 0, 52428800, {52428801, 5000}},
      {1, 20, "Count", 2, 10000, {1, 10001, 2, 10000}},
      {2, 20, "ErrorQuote", 1, 90, {0, 91, 1, 90}},
      {0, 32, "CreateText", 0, 2, {3, -1, 0, 2}},
      {1, 36, "CreateText", 0, 2, {INT32_MIN, 1}},
      {2, 36, "CreateText", 0, 2, {7, 2}},
  };
  for (const Case& c : cases)
    for (const int32_t value : c.values) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.field << "=" << value);
      std::string bytes = ResultFileBytes(Filled(c.kind, 2, 3), c.kind, 300);
      for (int i = 0; i < 4; ++i)
        bytes[c.offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
      WriteBytes(Path("s.dpl"), bytes);
      TModel model;
      model.Simple.Statistics(2, 2)[3] = model.Multi.Statistics(2, 2)[3] =
          model.Approx.Statistics(2, 2)[3] = 99;
      const TModel before = model;
      int32_t scale = 200;
      const std::string message = LoadResultFile(model, c.kind, Path("s.dpl"), scale);
      if (value >= c.low && value <= c.high) {
        EXPECT_EQ(message, "");
        continue;
      }
      EXPECT_EQ(message, "Die Datei enth\u00e4lt eine ung\u00fcltige Einstellung (" +
                             std::string(c.field) + "=" + std::to_string(value) + "; erlaubt " +
                             std::to_string(c.low) + " bis " + std::to_string(c.high) +
                             "). Vorgang abgebrochen.");
      EXPECT_EQ(scale, 200);
      for (int32_t kind = 0; kind < 3; ++kind)
        EXPECT_EQ(ResultFileBytes(model, kind, 200), ResultFileBytes(before, kind, 200));
      EXPECT_EQ(SettingsOf(model, c.kind), SettingsOf(before, c.kind));
    }
}

TEST_F(ResultFile, ShortFileKeepsOldHeaderValuesAndZeroGrid) {
  TModel model;
  model.Simple.Settings.CreateText = 1;
  model.Simple.RunTime = 5;
  const std::string full = ResultFileBytes(Filled(0, 2, 3), 0, 200);

  // Cut inside the run time: the header fields before it are read, the rest keep their values.
  TResultData data;
  ASSERT_EQ(ParseResultFile(full.substr(0, 27), 0, model, 111, data), "");
  EXPECT_EQ(data.Settings.MaxM, 2);
  EXPECT_EQ(data.Settings.Iterations, 7);
  EXPECT_EQ(data.ScalePosition, 200);
  EXPECT_EQ(data.RunTime, 5);
  EXPECT_EQ(data.Settings.CreateText, 1);
  for (int64_t t : data.Grid) EXPECT_EQ(t, 0);

  // Cut inside the second grid entry: the first is read, all others are 0.
  ASSERT_EQ(ParseResultFile(full.substr(0, 36 + 8 + 3), 0, model, 111, data), "");
  EXPECT_EQ(data.Grid[0], 1000003);
  EXPECT_EQ(data.Grid[1], 0);
  ApplyResultData(model, data);
  EXPECT_EQ(model.Simple.Statistics(1, 2)[0], 1000003);
  EXPECT_EQ(model.Simple.Statistics(2, 3)[13], 0);
  EXPECT_EQ(model.Simple.SelM, 0);
}

TEST_F(ResultFile, FailedSaveReportsAndKeepsTheOldFile) {
  const TModel model = Filled(0, 2, 3);
  const std::string missing = Path("no/such/folder/x.dpl");
  EXPECT_EQ(SaveResultFile(model, 0, 200, missing),
            "Datei \"" + missing + "\" kann nicht erstellt werden. No such file or directory");

  // The target is a folder: the rename fails, the folder stays and no temporary file is left.
  fs::create_directories(Path("taken.dpl/inside"));
  EXPECT_NE(SaveResultFile(model, 0, 200, Path("taken.dpl")), "");
  EXPECT_TRUE(fs::is_directory(Path("taken.dpl/inside")));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 0);

  // A full disk part way through the file and a read-only folder: the old file stays as it was.
  const std::string good = Path("good.dpl");
  ASSERT_EQ(SaveResultFile(Filled(0, 1, 2), 0, 200, good), "");
  const std::string before = Slurp(good);
  struct Fault {
    TWriteFault fault;
    const char* reason;
  };
  for (const Fault& f : {Fault{{ENOSPC, 40}, "No space left on device"},
                         Fault{{ENOSPC, 0}, "No space left on device"},
                         Fault{{EROFS, -1}, "Read-only file system"}}) {
    SetWriteFault(f.fault);
    EXPECT_EQ(SaveResultFile(model, 0, 200, good),
              "Datei \"" + good + "\" kann nicht erstellt werden. " + f.reason);
    SetWriteFault({});
    EXPECT_EQ(Slurp(good), before) << f.reason;
  }
  files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);

  TModel other;
  int32_t scale = 200;
  EXPECT_EQ(LoadResultFile(other, 0, Path("absent.dpl"), scale),
            "Datei " + Path("absent.dpl") +
                " kann nicht ge\u00f6ffnet werden. No such file or directory");
}

}  // namespace
}  // namespace mb
