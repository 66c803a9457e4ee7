/*
 * Checks how real file names become unique DOS 8.3 names and how wildcard patterns match those
 * names. makeShortNames takes a whole folder's names at once and returns one short name for each,
 * index for index, because numbering depends on the other names present. matchesPattern is tested
 * on its own with a table of patterns and names.
 */
#include "platform/disk/short_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace halfblock {
namespace {

// Pairs of real name and expected short name that share one folder; each row is passed to
// makeShortNames as a whole.
struct NamingCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> realToShort;
};

void PrintTo(const NamingCase& row, std::ostream* out) {
  *out << row.name;
}

class ShortNaming : public testing::TestWithParam<NamingCase> {};

// Sorting a copy lets the table list its pairs in any order while makeShortNames gets them by real
// name. The views point into the strings of rows, which must not change after they are taken.
TEST_P(ShortNaming, GivesEachEntryItsName) {
  auto rows = GetParam().realToShort;
  std::sort(rows.begin(), rows.end());
  std::vector<std::string_view> realNames;
  for (const auto& row : rows) realNames.push_back(row.first);
  const std::vector<ShortName> names = makeShortNames(realNames);
  ASSERT_EQ(names.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(names[i].view(), rows[i].second) << "for " << rows[i].first;
  }
}

// A name that fits 8.3 is only upper-cased. Otherwise blanks and all dots but the last are
// dropped, other unfit bytes become underscores, and the base is cut to make room for a number:
// my.art.pack.ans gives MYARTPACK, then MYARTP~1.ANS. A two-byte UTF-8 letter yields two
// underscores. Valid names claim theirs first: longfilename.ans sorts before longfi~1.ans, yet has
// to take ~2.
INSTANTIATE_TEST_SUITE_P(
    Names, ShortNaming,
    testing::Values(
        NamingCase{"Valid83UpperCased",
                   {{"readme.txt", "README.TXT"},
                    {"Art-1.Ans", "ART-1.ANS"},
                    {"NOEXT", "NOEXT"},
                    {"x.y", "X.Y"},
                    {"a~b!(1).@^_", "A~B!(1).@^_"},
                    {"{}#$%&'`.~", "{}#$%&'`.~"}}},
        NamingCase{"TooLong",
                   {{"longfilename.ans", "LONGFI~1.ANS"},
                    {"index.html", "INDEX~1.HTM"},
                    {"abcdefghi", "ABCDEF~1"}}},
        NamingCase{"SeveralDots", {{"my.art.pack.ans", "MYARTP~1.ANS"}, {"a.b.c", "AB~1.C"}}},
        NamingCase{"Blanks", {{"my art.ans", "MYART~1.ANS"}, {"  x .a n s", "X~1.ANS"}}},
        NamingCase{"NonAscii",
                   {{"caf\xC3\xA9.ans", "CAF__~1.ANS"}, {"\xE9t\xE9.txt", "_T_~1.TXT"}}},
        NamingCase{"LeadingDot",
                   {{".hidden", "HIDDEN~1"}, {".config.d", "CONFIG~1.D"}, {".a.ans", "A~1.ANS"}}},
        NamingCase{"TrailingDot", {{"name.", "NAME~1"}}},
        NamingCase{"ForbiddenCharacters",
                   {{"a+b.ans", "A_B~1.ANS"}, {"[x],y;z=.t", "_X__Y_~1.T"}, {"a\x01.b", "A_~1.B"}}},
        NamingCase{"DotsOnly", {{"...", "_~1"}}},
        NamingCase{"DotEntriesStand", {{".", "."}, {"..", ".."}, {".x", "X~1"}}},
        NamingCase{"EqualAfterUpperCasing", {{"A.ANS", "A.ANS"}, {"a.ans", "A~1.ANS"}}},
        NamingCase{"ThreeEqualAfterUpperCasing",
                   {{"ART.ANS", "ART.ANS"}, {"Art.ans", "ART~1.ANS"}, {"art.ans", "ART~2.ANS"}}},
        NamingCase{"RealNameLikeAGeneratedOneKeepsIt",
                   {{"LONGFI~1.ANS", "LONGFI~1.ANS"}, {"longfilename.ans", "LONGFI~2.ANS"}}},
        NamingCase{"ValidNamesClaimFirstWhateverTheirOrder",
                   {{"longfilename.ans", "LONGFI~2.ANS"}, {"longfi~1.ans", "LONGFI~1.ANS"}}},
        NamingCase{"EachBasisCountsOnItsOwn",
                   {{"longname-one.ans", "LONGNA~1.ANS"},
                    {"longname-two.ans", "LONGNA~2.ANS"},
                    {"longnamed.txt", "LONGNA~1.TXT"}}}),
    [](const testing::TestParamInfo<NamingCase>& row) { return row.param.name; });

TEST(ShortNaming, NumbersGrowIntoTheBasisAndStayUniqueAndShort) {
  constexpr int kNames = 1200;
  std::vector<std::string> real;
  for (int i = 1; i <= kNames; ++i) {
    char name[32];
    // Four padded digits keep the names in sorted order, so index i receives number i + 1.
    std::snprintf(name, sizeof name, "longname%04d.ans", i);
    real.emplace_back(name);
  }
  const std::vector<std::string_view> realNames(real.begin(), real.end());
  const std::vector<ShortName> names = makeShortNames(realNames);
  EXPECT_EQ(names[8].view(), "LONGNA~9.ANS");
  // Each further digit costs a letter of the base, which keeps it at eight characters: LONGNA~9,
  // LONGN~10, LONG~100, LON~1000.
  EXPECT_EQ(names[9].view(), "LONGN~10.ANS");
  EXPECT_EQ(names[99].view(), "LONG~100.ANS");
  EXPECT_EQ(names[999].view(), "LON~1000.ANS");
  std::set<std::string_view> distinct;
  for (const ShortName& name : names) {
    // Eight characters, a dot and three more make twelve.
    EXPECT_LE(name.size(), 12u);
    distinct.insert(name.view());
  }
  EXPECT_EQ(distinct.size(), names.size());
}

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// Case is ignored, and *.* also takes names without an extension. A question mark may stand for
// nothing at the end of a part, so A?.* matches A.X but not ABC.X. A lone * has no extension part
// and so refuses A.ANS.
TEST(ShortNamePattern, MatchesAsDosWildcards) {
  const std::vector<PatternCase> rows = {
      {"*.*", "A.ANS", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.ANS", "ART.ANS", true},
      {"*.ANS", "ART.TXT", false},
      {"*.ans", "ART.ANS", true},
      {"A?.*", "AB.X", true},
      {"A?.*", "A.X", true},
      {"A?.*", "ABC.X", false},
      {"*", "README", true},
      {"*", "A.ANS", false},
      {"LONGFI~1.ANS", "LONGFI~1.ANS", true},
      {"B*.*", "A.ANS", false},
  };
  for (const PatternCase& row : rows) {
    EXPECT_EQ(matchesPattern(row.pattern, row.name), row.matches)
        << row.pattern << " against " << row.name;
  }
}

}  // namespace
}  // namespace halfblock
