/*
 * Checks the four built-in text screens, stored as bytes of character and attribute pairs, and the
 * notation they are built from. Whole screens are compared with golden picture files, and tables
 * of cases then pin down single facts: texts at a place, rectangles limited to certain glyphs and
 * colours, and the colour range of the drawn art. These tests read cells through cellAt, with
 * columns and rows counted from 1 and the column given first. The last tests feed single rows to
 * screen_art::buildScreen and check both the bytes it makes and the input it rejects.
 */
#include "shell/screens/screens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell.h"
#include "shell/screens/screen_art.h"
#include "support/case_name.h"
#include "support/screen_picture.h"

namespace halfblock {
namespace {

using Image = std::span<const std::uint8_t>;

using testing_support::cellAt;
using testing_support::VideoCell;

using testing_support::caseName;

// A row is 80 cells of two bytes, so 4000 bytes give 25 rows and the 2560 bytes of the exit screen
// give 16. The size is cast first so that the result stays signed, like the row counters compared
// with it.
int rowsOf(Image image) {
  return static_cast<int>(image.size()) / kRowBytes;
}

// The name serves twice: as the test's name and as the stem of the golden file, so renaming a case
// means renaming its picture too. The image is a view and owns no bytes.
struct GoldenCase {
  std::string name;
  Image image;
  // GoogleTest finds PrintTo through the argument's type, so a failure shows the case name instead
  // of a dump of the struct's bytes.
  friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ScreenGolden, MatchesItsPicture) {
  const GoldenCase& c = GetParam();
  EXPECT_TRUE(testing_support::matchesGolden(testing_support::screenPicture(c.image),
                                             "screens/golden/" + c.name + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ScreenGolden,
                         testing::Values(GoldenCase{"splash", kSplashScreen},
                                         GoldenCase{"selector", kSelectorScreen},
                                         GoldenCase{"exit", kExitScreen},
                                         GoldenCase{"help", kHelpScreen}),
                         caseName<GoldenCase>);

// The sizes are fixed here because the loops over fixed rows and columns further down rely on
// them: 25 rows for three of the screens, 16 for the exit screen.
TEST(ScreenImages, HaveTheirSizes) {
  EXPECT_EQ(kSelectorScreen.size(), 4000u);
  EXPECT_EQ(kSplashScreen.size(), 4000u);
  EXPECT_EQ(kExitScreen.size(), 2560u);
  EXPECT_EQ(kHelpScreen.size(), 4000u);
}

// A text at a place, in one attribute for all of it or one per character.
struct TextCase {
  std::string name;
  Image image;
  int row;
  int column;
  std::string text;
  // Either one entry, used for the whole text, or at least one entry per character of it.
  std::vector<TextAttribute> attributes;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenText : public testing::TestWithParam<TextCase> {};

TEST_P(ScreenText, StandsInPlace) {
  const TextCase& c = GetParam();
  // An empty text would check nothing and pass, so a case needs at least one character.
  for (std::size_t i = 0; i < c.text.size(); ++i) {
    const int column = c.column + static_cast<int>(i);
    const VideoCell cell = cellAt(c.image, column, c.row);
    // With several attributes the list is read with at(), so one that is too short throws and
    // fails the test instead of reading past its end. For "artist:" at column 2, i = 6 is the
    // colon in column 8, which takes the seventh entry, 0x08.
    const TextAttribute want = c.attributes.size() == 1 ? c.attributes[0] : c.attributes.at(i);
    // The cast keeps glyph bytes above 127 from turning negative where char is signed, which would
    // make them differ from the cell's unsigned value.
    EXPECT_EQ(cell.character, static_cast<std::uint8_t>(c.text[i])) << "column " << column;
    EXPECT_EQ(cell.attribute, want) << "column " << column;
  }
}

// The labels end directly before the fields that the Blanks cases expect empty: "artist:" fills
// columns 2 to 8 and its field starts at 9, "description:" ends at 13 before 14, and "group:" ends
// at 7 before 8. Moving a label means changing both tables.
INSTANTIATE_TEST_SUITE_P(
    Listed, ScreenText,
    testing::Values(
        TextCase{"SelectorKeyHint",
                 kSelectorScreen,
                 3,
                 1,
                 "\x1e/\x1f select",
                 {0x08, 0x07, 0x08, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},
        TextCase{"SelectorFilename", kSelectorScreen, 5, 1, "filename:", {0x07}},
        TextCase{"SelectorFileInformation", kSelectorScreen, 19, 1, "file information:", {0x07}},
        TextCase{"SelectorArtist",
                 kSelectorScreen,
                 21,
                 2,
                 "artist:",
                 {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x08}},
        TextCase{"SelectorDescription",
                 kSelectorScreen,
                 22,
                 2,
                 "description:",
                 {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x08}},
        TextCase{"SelectorGroup",
                 kSelectorScreen,
                 23,
                 2,
                 "group:",
                 {0x07, 0x07, 0x07, 0x07, 0x07, 0x08}},
        TextCase{"SelectorSpacedWord", kSelectorScreen, 17, 39, "v i e w e r", {0x0A}},
        TextCase{"SelectorVersion", kSelectorScreen, 18, 42, "version", {0x02}},
        TextCase{"SelectorVersionNumber", kSelectorScreen, 19, 44, "1.0", {0x03}},
        TextCase{"SplashFirstWord", kSplashScreen, 19, 49, "h a l f b l o c k", {0x0B}},
        TextCase{"SplashSecondWord", kSplashScreen, 19, 69, "v i e w e r", {0x08}},
        TextCase{"SplashStarting",
                 kSplashScreen,
                 20,
                 53,
                 "starting....",
                 {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x07, 0x07, 0x07, 0x07}},
        TextCase{"ExitVersion", kExitScreen, 15, 33, "version 1.0", {0x07}},
        TextCase{
            "ExitCredit", kExitScreen, 16, 25, "halfblock viewer - thanks for watching", {0x07}},
        TextCase{"HelpListHeading", kHelpScreen, 7, 3, "in the list", {0x0F}},
        TextCase{"HelpViewHeading", kHelpScreen, 7, 43, "in a view", {0x0F}},
        TextCase{"HelpPlaybackHeading", kHelpScreen, 17, 3, "while a view plays", {0x0F}},
        TextCase{"HelpKeysInTheList", kHelpScreen, 15, 3, "F1 ?", {0x0E}},
        TextCase{"HelpKeysInAView", kHelpScreen, 15, 43, "F1 ?", {0x0E}},
        TextCase{"HelpWhatTheyDo", kHelpScreen, 15, 14, "this screen", {0x07}},
        TextCase{"HelpGoingBack", kHelpScreen, 24, 3, "any key goes back", {0x08}}),
    caseName<TextCase>);

// A rectangle whose every cell is one of the glyphs in one of the
// attributes; when `mixed`, every listed attribute occurs in it.
struct AreaCase {
  std::string name;
  Image image;
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;
  std::set<std::uint8_t> glyphs;
  std::set<TextAttribute> attributes;
  // False where some of the listed attributes are merely allowed, as in a single cell, which can
  // never show two of them at once.
  bool mixed;
  friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenArea : public testing::TestWithParam<AreaCase> {};

TEST_P(ScreenArea, HoldsOnlyItsGlyphsAndColours) {
  const AreaCase& c = GetParam();
  // Collects the attributes met in the rectangle, for the comparison after the loops.
  std::set<TextAttribute> seen;
  // Both ends are included, so a single cell has equal first and last values; a rectangle with its
  // ends swapped would visit no cell.
  for (int row = c.firstRow; row <= c.lastRow; ++row) {
    for (int column = c.firstColumn; column <= c.lastColumn; ++column) {
      const VideoCell cell = cellAt(c.image, column, row);
      EXPECT_TRUE(c.glyphs.contains(cell.character))
          << "row " << row << " column " << column << " glyph " << int{cell.character};
      EXPECT_TRUE(c.attributes.contains(cell.attribute))
          << "row " << row << " column " << column << " attribute " << int{cell.attribute};
      seen.insert(cell.attribute);
    }
  }
  if (c.mixed) {
    // The loop has already failed any attribute outside the list, so what equality adds is that
    // none of the listed ones is missing.
    EXPECT_EQ(seen, c.attributes);
  }
}

// Glyphs are code page 437 numbers: 32 is the space, 223 the upper half block, and 176 to 178 the
// three shades from light to dark.
constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kUpperHalf = 223;
const std::set<std::uint8_t> kShades = {176, 177, 178};

INSTANTIATE_TEST_SUITE_P(
    Frames, ScreenArea,
    testing::Values(
        AreaCase{
            "RuleAboveList", kSelectorScreen, 6, 6, 1, 13, {kUpperHalf}, {0x0E, 0x06, 0x0F}, true},
        AreaCase{"RuleBelowList",
                 kSelectorScreen,
                 18,
                 18,
                 1,
                 14,
                 {kUpperHalf},
                 {0x0E, 0x06, 0x0F},
                 true},
        AreaCase{"OrnamentColumn", kSelectorScreen, 6, 17, 14, 14, kShades, {0x6E, 0x06}, true},
        AreaCase{
            "BoxTopLeft", kSelectorScreen, 20, 20, 1, 1, {218}, {0x07, 0x08, 0x0E, 0x0F}, false},
        AreaCase{
            "BoxTopLine", kSelectorScreen, 20, 20, 2, 35, {196}, {0x07, 0x08, 0x0E, 0x0F}, false},
        AreaCase{
            "BoxTopRight", kSelectorScreen, 20, 20, 36, 36, {191}, {0x07, 0x08, 0x0E, 0x0F}, false},
        AreaCase{"BoxTopMixed",
                 kSelectorScreen,
                 20,
                 20,
                 1,
                 36,
                 {218, 196, 191},
                 {0x07, 0x08, 0x0E, 0x0F},
                 true},
        AreaCase{"ArtistBorders", kSelectorScreen, 21, 21, 1, 1, {179}, {0x08, 0x0E}, false},
        AreaCase{"ArtistRightBorder", kSelectorScreen, 21, 21, 36, 36, {179}, {0x08, 0x0E}, false},
        AreaCase{"DescriptionBorders", kSelectorScreen, 22, 22, 1, 1, {179}, {0x08, 0x07}, false},
        AreaCase{
            "DescriptionRightBorder", kSelectorScreen, 22, 22, 36, 36, {179}, {0x08, 0x07}, false},
        AreaCase{"GroupBorders", kSelectorScreen, 23, 23, 1, 1, {179}, {0x08}, false},
        AreaCase{"GroupRightBorder", kSelectorScreen, 23, 23, 36, 36, {179}, {0x08}, false},
        AreaCase{"SplashRule",
                 kSplashScreen,
                 17,
                 17,
                 48,
                 79,
                 {45, 196},
                 {0x01, 0x03, 0x07, 0x08, 0x09, 0x0B, 0x0F},
                 false}),
    caseName<AreaCase>);

// The places other modules write into, and the margins, are blank.
INSTANTIATE_TEST_SUITE_P(
    Blanks, ScreenArea,
    testing::Values(
        AreaCase{"ListArea", kSelectorScreen, 7, 17, 1, 13, {kBlank}, {0x07, 0x0F}, false},
        AreaCase{"AuthorField", kSelectorScreen, 21, 21, 9, 35, {kBlank}, {0x0F}, false},
        AreaCase{"TitleField", kSelectorScreen, 22, 22, 14, 35, {kBlank}, {0x0F}, false},
        AreaCase{"GroupField", kSelectorScreen, 23, 23, 8, 35, {kBlank}, {0x0F}, false},
        AreaCase{"SelectorBottomRows", kSelectorScreen, 24, 25, 1, 80, {kBlank}, {0x0F}, false},
        AreaCase{"SplashTopRow", kSplashScreen, 1, 1, 1, 80, {kBlank}, {0x07}, false},
        AreaCase{"SplashBottomRows", kSplashScreen, 23, 25, 1, 80, {kBlank}, {0x07}, false},
        AreaCase{"ExitTopRows", kExitScreen, 1, 4, 1, 80, {kBlank}, {0x07}, false},
        AreaCase{"ExitRowUnderPicture", kExitScreen, 14, 14, 1, 80, {kBlank}, {0x07}, false},
        AreaCase{"ExitLeftOfPicture", kExitScreen, 5, 13, 1, 6, {kBlank}, {0x07}, false},
        AreaCase{"ExitRightOfPicture", kExitScreen, 5, 13, 78, 80, {kBlank}, {0x07}, false}),
    caseName<AreaCase>);

// The art itself: only block and shade characters (and blanks), in several
// colours, within the listed rectangle.
struct ArtCase {
  std::string name;
  Image image;
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;
  // A lower bound on the number of different foreground colours, not an exact count.
  int fewestColours;
  friend void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.name; }
};

class BlockArt : public testing::TestWithParam<ArtCase> {};

// In code page 437, 219 to 223 are the full and half blocks, 250 is a small centred dot and 254 a
// small square. Letters and box lines fall outside, so a stray caption inside an art rectangle
// fails the test.
bool isBlockGraphic(std::uint8_t c) {
  return c == kBlank || (c >= 176 && c <= 178) || (c >= 219 && c <= 223) || c == 250 || c == 254;
}

TEST_P(BlockArt, IsBlockGraphicsInSeveralColours) {
  const ArtCase& c = GetParam();
  std::set<int> colours;
  for (int row = c.firstRow; row <= c.lastRow; ++row) {
    for (int column = c.firstColumn; column <= c.lastColumn; ++column) {
      const VideoCell cell = cellAt(c.image, column, row);
      EXPECT_TRUE(isBlockGraphic(cell.character))
          << "row " << row << " column " << column << " glyph " << int{cell.character};
      // A blank shows none of its foreground colour, so counting it could let art with too few
      // visible colours pass.
      if (cell.character != kBlank) colours.insert(foregroundOf(cell.attribute));
    }
  }
  EXPECT_GE(static_cast<int>(colours.size()), c.fewestColours);
}

INSTANTIATE_TEST_SUITE_P(Art, BlockArt,
                         testing::Values(ArtCase{"SelectorLogo", kSelectorScreen, 1, 16, 15, 80, 3},
                                         ArtCase{"SelectorLogoFoot", kSelectorScreen, 20, 23, 37,
                                                 80, 3},
                                         ArtCase{"SplashLogo", kSplashScreen, 2, 22, 1, 47, 3},
                                         ArtCase{"SplashDrift", kSplashScreen, 2, 16, 48, 80, 3},
                                         ArtCase{"ExitPicture", kExitScreen, 5, 13, 7, 77, 4}),
                         caseName<ArtCase>);

bool isMagentaRedBlueOrGrey(int colour) {
  // The colours are listed with their bright forms: 1 and 9 blue, 4 and 12 red, 5 and 13 magenta,
  // 7 and 8 grey. Bright white, 15, is left out and fails.
  static const std::set<int> kFamily = {1, 4, 5, 7, 8, 9, 12, 13};
  return kFamily.contains(colour);
}

TEST(ExitScreen, PictureIsInMagentaRedBlueAndGrey) {
  constexpr int kDarkGrey = 8;
  constexpr int kLightGrey = 7;
  std::set<int> families;
  for (int row = 5; row <= 13; ++row) {
    for (int column = 7; column <= 77; ++column) {
      const VideoCell cell = cellAt(kExitScreen, column, row);
      // Blank cells are skipped whole, so their background is not checked either.
      if (cell.character == kBlank) continue;
      const int fg = foregroundOf(cell.attribute);
      const int bg = backgroundOf(cell.attribute);
      EXPECT_TRUE(isMagentaRedBlueOrGrey(fg)) << "row " << row << " column " << column;
      // Black is accepted as a background but not as a foreground, where a drawn glyph has to be
      // in one of the listed colours.
      EXPECT_TRUE(bg == 0 || isMagentaRedBlueOrGrey(bg)) << "row " << row << " column " << column;
      // Dropping the brightness bit joins a bright colour to its dark form: 13 & 7 is 5, and 12 &
      // 7 is 4. Dark grey needs its own case because 8 & 7 is 0, which would count it as black
      // instead of grey.
      families.insert(fg == kDarkGrey ? kLightGrey : fg & 0x07);
    }
  }
  // Equality also requires all four families to be present, which the checks inside the loop do
  // not.
  EXPECT_EQ(families, (std::set<int>{1, 4, 5, 7}));
}

TEST(ScreenImages, NeverBlink) {
  // Taking each screen as an Image gives the list one element type although the exit screen is
  // shorter; rowsOf then keeps the loop inside each one.
  for (const Image image :
       {Image{kSelectorScreen}, Image{kSplashScreen}, Image{kExitScreen}, Image{kHelpScreen}}) {
    for (int row = 1; row <= rowsOf(image); ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        EXPECT_FALSE(blinks(cellAt(image, column, row).attribute))
            << "row " << row << " column " << column;
      }
    }
  }
}

// The notation the pictures are written in.
struct BuildCase {
  std::string name;
  std::string glyphs;
  std::string colours;
  friend void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
};

// Here cells is the number of blanks to append, not the final width. The caller does the sum
// because a glyph can take several bytes: the five glyphs of the Mixed case are 13 bytes of UTF-8,
// yet need 75 blanks to make 80 cells.
std::string padded(std::string_view text, std::size_t cells) {
  return std::string(text) + std::string(cells, ' ');
}

std::array<std::uint8_t, kRowBytes> buildRow(const BuildCase& c) {
  // One row and a legend of one key, 'r' for 0x4C, which is enough to tell a legend key from the
  // keys that need no entry.
  const screen_art::ScreenArt<1, 1> art{{c.glyphs}, {c.colours}, {{{'r', 0x4C}}}};
  return screen_art::buildScreen(art);
}

TEST(ScreenArtNotation, TurnsGlyphsAndKeysIntoCells) {
  const BuildCase c{"Mixed", padded("\u2588\u2580\u25b2a\u2591", 75), padded("F r8", 76)};
  const auto row = buildRow(c);
  const std::vector<std::uint8_t> first(row.begin(), row.begin() + 10);
  // Glyph and key pair up by cell, glyph byte first. The keys "F r8" give 0x0F, 0x07 for the
  // blank, 0x4C from the legend and 0x08; the fifth cell falls on the padding and gets 0x07 again.
  // The first glyph, U+2588, becomes 219.
  EXPECT_EQ(first,
            (std::vector<std::uint8_t>{219, 0x0F, 223, 0x07, 30, 0x4C, 'a', 0x08, 176, 0x07}));
  // The last cell is checked as well, to show that the padding reaches the end of the row.
  EXPECT_EQ(row[kRowBytes - 2], kBlank);
  EXPECT_EQ(row[kRowBytes - 1], 0x07);
}

class ScreenArtErrors : public testing::TestWithParam<BuildCase> {};

// An exception thrown during constant evaluation is a compile error. Calling buildRow at run time
// turns the same throw into something a test can catch.
TEST_P(ScreenArtErrors, StopTheBuild) {
  EXPECT_THROW(buildRow(GetParam()), std::invalid_argument);
}

// Each case breaks one rule and keeps the other string a valid row of 80. In CutUtf8 two bytes of
// a three-byte sequence are followed by 78 blanks, so the row is 80 bytes long and a plain byte
// count would not notice it.
INSTANTIATE_TEST_SUITE_P(
    Notation, ScreenArtErrors,
    testing::Values(BuildCase{"GlyphRowShort", std::string(79, ' '), std::string(80, ' ')},
                    BuildCase{"GlyphRowLong", std::string(81, ' '), std::string(80, ' ')},
                    BuildCase{"ColourRowShort", std::string(80, ' '), std::string(79, ' ')},
                    BuildCase{"NotInCodePage", padded("\u20ac", 79), std::string(80, ' ')},
                    BuildCase{"BrokenUtf8", padded("\x80", 79), std::string(80, ' ')},
                    BuildCase{"CutUtf8", padded("\xe2\x96", 78), std::string(80, ' ')},
                    BuildCase{"KeyNotInLegend", std::string(80, ' '), padded("q", 79)}),
    caseName<BuildCase>);

}  // namespace
}  // namespace halfblock
