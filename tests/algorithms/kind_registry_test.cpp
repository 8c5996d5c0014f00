// The kind registry: words and numbers agree, and the extended catalogues'
// entries are told apart from every other entry a map can show (names and
// colours), and declare what they take.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "core/model.h"

namespace mb {
namespace {

TEST(KindRegistry, WordsAndNumbersAgree) {
  for (const TKindDescription& kind : SearchKinds()) {
    ASSERT_EQ(FindKind(kind.Word), &kind);
    EXPECT_EQ(&DescribeKind(kind.Kind), &kind);
    EXPECT_EQ(kind.Catalogue.Names.size(), kind.CatalogueSize);
    EXPECT_EQ(kind.Catalogue.Colors.size(), kind.CatalogueSize);
  }
  EXPECT_EQ(FindKind("Einfache"), nullptr);
  EXPECT_EQ(DescribeKind(7).Kind, kSimpleKind);
}

double Distance(TColor a, TColor b) {
  return std::hypot(a.R - b.R, a.G - b.G, a.B - b.B);
}

TEST(KindRegistry, ExtendedEntriesStandApartOnTheMaps) {
  for (const TKindDescription& kind : SearchKinds()) {
    SCOPED_TRACE(kind.Word);
    std::set<std::string> names(kind.Catalogue.Names.begin(), kind.Catalogue.Names.end());
    std::vector<TColor> others(kind.Catalogue.Colors.begin(), kind.Catalogue.Colors.end());
    for (std::size_t e = 0; e < 12; ++e) others.push_back(ExtraEntryColor(e));
    others.push_back({0, 0, 0});  // the map's grid and frame
    for (const TExtendedEntry& entry : kind.Extended) {
      SCOPED_TRACE(entry.Name);
      EXPECT_TRUE(names.insert(entry.Name).second) << "name used twice";
      for (const TColor& c : others) EXPECT_GE(Distance(entry.Color, c), 70.0);
      others.push_back(entry.Color);
      EXPECT_GE(entry.MinM, 1);
      EXPECT_LE(entry.MinM, entry.MaxM);
      EXPECT_EQ(entry.Needs == nullptr, entry.Supported == nullptr);
      const int routines =
          (entry.Exact != nullptr) + (entry.Multi != nullptr) + (entry.Approx != nullptr);
      EXPECT_EQ(routines, 1);
      EXPECT_EQ(FindExtendedEntry(kind.Kind, entry.Name), &entry);
    }
  }
}

// Every plug-in a run may load has a colour of its own, apart from the
// others and from every colour a map of its kind shows besides.
TEST(KindRegistry, EveryPluginOfARunHasAColourOfItsOwn) {
  std::vector<TColor> plugins;
  for (std::size_t e = 0; e < kMaxPlugins; ++e) plugins.push_back(ExtraEntryColor(e));
  for (std::size_t a = 0; a < plugins.size(); ++a)
    for (std::size_t b = a + 1; b < plugins.size(); ++b)
      EXPECT_GE(Distance(plugins[a], plugins[b]), 25.0) << a << " and " << b;
  for (const TKindDescription& kind : SearchKinds()) {
    std::vector<TColor> others(kind.Catalogue.Colors.begin(), kind.Catalogue.Colors.end());
    for (const TExtendedEntry& entry : kind.Extended) others.push_back(entry.Color);
    for (std::size_t e = 0; e < plugins.size(); ++e)
      for (const TColor& c : others) EXPECT_GE(Distance(plugins[e], c), 50.0) << kind.Word << e;
  }
}

TEST(KindRegistry, ExtraColoursByName) {
  const std::span<const TExtendedEntry> extended = DescribeKind(kSimpleKind).Extended;
  ASSERT_FALSE(extended.empty());
  const std::vector<std::string> extras = {"memmem", extended[0].Name, "./x.so"};
  const std::vector<TColor> colors = ColorsWithExtras(kSimpleKind, extras);
  ASSERT_EQ(colors.size(), TSimpleKind::N + 3);
  EXPECT_EQ(colors[TSimpleKind::N], ExtraEntryColor(0));
  EXPECT_EQ(colors[TSimpleKind::N + 1], extended[0].Color);
  EXPECT_EQ(colors[TSimpleKind::N + 2], ExtraEntryColor(1));
}

}  // namespace
}  // namespace mb
