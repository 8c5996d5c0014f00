// The detail file: layout byte for byte, round trips, older files in
// nanoseconds, proposed names, and files the reader must refuse.

#include "results/detail_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/detail_preset.h"
#include "temp_dir.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

std::string Fields(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

// A model whose three kinds hold distinct settings and samples.
TDetailModel Filled() {
  TDetailModel model;
  InitSimpleDetails(model, 0, 3, 7, 1048576);
  InitMultiDetails(model, 1, 4, 5, 33, 10240);
  InitApproxDetails(model, 0, 2, 9, 44, 10485760);
  int32_t sample = 1;
  const auto fill = [&](auto& state) {
    for (std::size_t v = 1; v < state.Lists.size(); ++v)
      for (std::size_t i = 0; i < state.Enabled.size(); ++i)
        for (std::size_t k = 0; k < (v + i) % 4; ++k)
          AddDetailSample(state, static_cast<int32_t>(v), i, sample++ * 37 % 1000);
  };
  fill(model.Simple);
  fill(model.Multi);
  fill(model.Approx);
  return model;
}

class DetailFile : public test::TempDirTest {};

TEST_F(DetailFile, LayoutOfTheThreeKinds) {
  const TDetailModel initial;
  EXPECT_EQ(DetailFileBytes(initial, kSimpleKind).size(), 8420u);
  EXPECT_EQ(DetailFileBytes(initial, kMultiKind).size(), 5424u);
  EXPECT_EQ(DetailFileBytes(initial, kApproxKind).size(), 2424u);
  EXPECT_EQ(EmptyDetailFileSize(kSimpleKind, 150), 8420);

  // Header fields in order, then the blocks with the algorithm outermost.
  TDetailModel model;
  InitApproxDetails(model, 1, 2, 5, 44, 10240);
  AddDetailSample(model.Approx, 2, 0, 70);
  AddDetailSample(model.Approx, 2, 0, 50);
  AddDetailSample(model.Approx, 1, 3, -1);  // stored as it is
  EXPECT_EQ(DetailFileBytes(model, kApproxKind),
            Fields({102, 1, 2, 5, 10240, 44, 0, 2, 50, 70, 0, 0, 0, 0, 1, -1, 0}));
  InitSimpleDetails(model, 0, 1, 26, 102400);
  EXPECT_EQ(DetailFileBytes(model, kSimpleKind).substr(0, 24), Fields({100, 0, 1, 26, 102400, 0}));
  InitMultiDetails(model, 0, 1, 26, 7, 102400);
  EXPECT_EQ(DetailFileBytes(model, kMultiKind).substr(0, 24), Fields({101, 0, 1, 26, 102400, 7}));
}

TEST_F(DetailFile, RoundTripOfEachKindLeavesTheOthers) {
  const TDetailModel saved = Filled();
  for (int32_t kind : {kSimpleKind, kMultiKind, kApproxKind}) {
    const std::string path = Path(kind == kSimpleKind  ? "exact.det"
                                  : kind == kMultiKind ? "multi.det"
                                                       : "approx.det");
    ASSERT_EQ(SaveDetailFile(saved, kind, path), "");
    EXPECT_EQ(fs::file_size(path), DetailFileBytes(saved, kind).size());

    TDetailModel loaded;
    loaded.Simple.Enabled[3] = false;
    loaded.DetailRunning = true;
    int32_t got = -1;
    ASSERT_EQ(LoadDetailFile(loaded, path, got), "");
    EXPECT_EQ(got, kind);
    EXPECT_EQ(loaded.ActiveKind, kind);
    EXPECT_FALSE(loaded.DetailRunning);
    const TDetailModel fresh;
    const auto same = [&](const auto& a, const auto& b) {
      EXPECT_TRUE(a.Settings == b.Settings && a.Lists == b.Lists && a.Medians == b.Medians)
          << "kind " << kind;
    };
    same(loaded.Simple, kind == kSimpleKind ? saved.Simple : fresh.Simple);
    same(loaded.Multi, kind == kMultiKind ? saved.Multi : fresh.Multi);
    same(loaded.Approx, kind == kApproxKind ? saved.Approx : fresh.Approx);
    EXPECT_FALSE(loaded.Simple.Enabled[3]);
  }
}

TEST_F(DetailFile, OlderFilesHoldNanoseconds) {
  // Kind number 1: a multi-pattern file of the older version.
  std::string bytes = Fields({1, 0, 1, 26, 102400, 10, 3, 250, 12345, 99999});
  for (int i = 1; i < 9; ++i) bytes += Fields({0});
  TDetailData data;
  ASSERT_EQ(ParseDetailFile(bytes, data), "");
  EXPECT_EQ(data.Kind, kMultiKind);
  EXPECT_TRUE(data.Nanoseconds);
  TDetailModel model;
  ApplyDetailData(model, std::move(data));
  EXPECT_EQ(model.Multi.Lists[1][0], (TIntArray{2, 123, 1000}));  // 2.5 -> 2, 123.45 -> 123
  EXPECT_EQ(model.Multi.Medians[1][0], 123);
  EXPECT_EQ(model.Multi.Medians[1][1], 0);
}

TEST_F(DetailFile, SavingAfterAPresetWritesOnlyEmptyLists) {
  TModel main;
  main.Simple.SelSigma = 2;
  main.Simple.Statistics(1, 2).fill(5000);
  TDetailModel model;
  PresetDetailsForRow(model, main);
  const std::string bytes = DetailFileBytes(model, kSimpleKind);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(EmptyDetailFileSize(kSimpleKind, 20)));
  EXPECT_EQ(bytes.substr(20), std::string(bytes.size() - 20, '\0'));
}

TEST_F(DetailFile, ProposedNames) {
  struct Case {
    int32_t kind;
    TDetailSettings settings;
    const char* name;
  };
  const Case cases[] = {
      {0, {}, "Details_Einfach_Sigma_konstant_26_MMax_150_Text_100kb.det"},
      {0, {1, 254, 12, 10240, 10, 30}, "Details_Einfach_M_konstant_12_SigmaMax_254_Text_10kb.det"},
      {1,
       {0, 20, 4, 1048576, 77, 30},
       "Details_Multi_Sigma_konstant_4_MMax_20_Anzahl_77_Text_1mb.det"},
      {1,
       {1, 20, 4, 10485760, 77, 30},
       "Details_Multi_M_konstant_4_SigmaMax_20_Anzahl_77_Text_10mb.det"},
      {2,
       {0, 9, 8, 52428800, 10, 45},
       "Details_Approx_Sigma_konstant_8_MMax_9_Fehler_45_Text_50mb.det"},
      {2,
       {1, 9, 8, 102400, 10, 45},
       "Details_Approx_M_konstant_8_SigmaMax_9_Fehler_45_Text_100kb.det"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetailFileName(c.kind, c.settings), c.name);
    std::string picture = c.name;
    picture.replace(picture.size() - 3, 3, "bmp");
    EXPECT_EQ(DetailPictureName(c.kind, c.settings), picture);
  }
}

// Every file the reader refuses leaves the model as it was and says why.
TEST_F(DetailFile, RefusedFilesChangeNothing) {
  const std::string good = DetailFileBytes(Filled(), kApproxKind);  // VarValue 2, 4 algorithms
  struct Case {
    std::string bytes;
    const char* message;
  };
  std::vector<Case> cases = {
      {"", "Keine Detaildatei (weniger als 4 Bytes)"},
      {Fields({100, 0, 150}), "der Kopf braucht 20 Bytes, die Datei hat nur 12"},
      {Fields({102, 2, 2, 9, 10240, 44}),
       "Ung\u00fcltige Einstellung Modus=2 in der Datei (erlaubt 0 bis 1)"},
      {Fields({100, 0, 0x7fffffff, 9, 10240}), "VarValue=2147483647"},
      {Fields({100, 0, -5, 9, 10240}), "VarValue=-5"},
      {Fields({100, 1, 10, -1, 10240}), "ConstValue=-1"},
      {Fields({100, 0, 10, 9, 0x7fffffff}),
       "TextSize=2147483647 in der Datei (erlaubt 0 bis 52428800)"},
      {Fields({101, 0, 10, 9, 10240, -3}), "Count=-3"},
      {Fields({102, 0, 10, 9, 10240, 1000}), "ErrorQuote=1000"},
      {Fields({102, 0, 1, 9, 10240, 30, -1}),
       "Ung\u00fcltige Anzahl von Messwerten (-1) f\u00fcr Algorithmus 0 bei m=1"},
      {Fields({102, 1, 1, 9, 10240, 30, 0x7fffffff, 5}),
       "f\u00fcr Algorithmus 0 bei Sigma=1 sind 2147483647 Messwerte angegeben, aber nur 1 "
       "vorhanden"},
      {Fields({102, 0, 1, 9, 10240, 30, 0, 0, 0}),
       "die Anzahl der Messwerte von Algorithmus 3 bei m=1 fehlt"},
  };
  // Every proper prefix of a good file ends inside the header or a block.
  for (std::size_t n = 4; n < good.size(); ++n)
    cases.push_back({good.substr(0, n), "unvollst\u00e4ndig"});

  const TDetailModel before = Filled();
  for (const Case& c : cases) {
    Write("bad.det", c.bytes);
    TDetailModel model = Filled();
    model.ActiveKind = kMultiKind;
    int32_t kind = -1;
    const std::string message = LoadDetailFile(model, Path("bad.det"), kind);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find("Vorgang abgebrochen."), std::string::npos) << message;
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(model.ActiveKind, kMultiKind);
    EXPECT_TRUE(model.Approx.Lists == before.Approx.Lists &&
                model.Approx.Settings == before.Approx.Settings &&
                model.Simple.Settings == before.Simple.Settings)
        << c.message;
  }

  // A kind number whose remainder modulo 100 names no kind: the reader says
  // so (the command line shows it), while a load reads nothing further,
  // changes nothing and is no failure: the window stays silent.
  for (const int32_t number : {3, 103, -1, 199, -101}) {
    SCOPED_TRACE(number);
    const std::string bytes = Fields({number}) + good.substr(4);
    TDetailData data;
    EXPECT_EQ(ParseDetailFile(bytes, data),
              "Keine Detaildatei (Kennzahl " + std::to_string(number) + "). Vorgang abgebrochen.");
    EXPECT_EQ(DetailFileKind(bytes), -1);
    Write("bad.det", bytes);
    TDetailModel model = Filled();
    model.ActiveKind = kMultiKind;
    int32_t kind = 0;
    EXPECT_EQ(LoadDetailFile(model, Path("bad.det"), kind), "");
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(model.ActiveKind, kMultiKind);
    for (int32_t k = 0; k < 3; ++k)
      EXPECT_EQ(DetailFileBytes(model, k), DetailFileBytes(before, k));
  }
  EXPECT_EQ(DetailFileKind(Fields({201})), 1);
  EXPECT_EQ(DetailFileKind(Fields({2})), 2);
  EXPECT_EQ(DetailFileKind("\x01\0"), -1);

  // Bytes after the last block are not read.
  Write("longer.det", good + "trailing");
  TDetailModel model;
  int32_t kind = -1;
  EXPECT_EQ(LoadDetailFile(model, Path("longer.det"), kind), "");
  EXPECT_EQ(model.Approx.Lists, before.Approx.Lists);
}

TEST_F(DetailFile, FilesThatCannotBeOpenedOrCreated) {
  TDetailModel model;
  int32_t kind = -1;
  const std::string absent = Path("absent.det");
  EXPECT_EQ(LoadDetailFile(model, absent, kind)
                .rfind("Datei " + absent + " kann nicht ge\u00f6ffnet werden. ", 0),
            0u);
  const std::string target = Path("no/such/folder/x.det");
  EXPECT_EQ(SaveSimpleDetails(model, target)
                .rfind("Datei \"" + target + "\" kann nicht erstellt werden. ", 0),
            0u);
}

}  // namespace
}  // namespace mb
