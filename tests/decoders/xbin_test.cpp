/*
 * Builds small XBin files in memory as strings, passes them to decodeXbin and compares the picture
 * that comes back. A file is put together in the order it is decoded: header, optional palette,
 * optional font, then cells, plain or compressed. Two parameterized suites cover what the header
 * brings and how cells fill rows. Single tests cover the column cap, the row limit, memory growth,
 * cut files, palette bits and 512-character attributes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_encoders.h"
#include "art_files.h"
#include "decoders/binary_art.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::bytesOf;
using testing_support::caseName;
using testing_support::cellsBeforeExtent;
using testing_support::cellsOf;
using testing_support::columnsOf;
using testing_support::countingFont;
using testing_support::rampPalette;
using testing_support::repeated;
using testing_support::rowsOf;
using testing_support::RowText;
using testing_support::rowText;
using testing_support::word;
using testing_support::xbinHeader;
namespace flag = testing_support::xbin_flag;

// Far above the 5000 rows of the tallest file decoded with it, so the file itself decides the row
// count. XbinRowLimit passes its own limit.
constexpr std::int32_t kRowLimit = 100000;

// One file and what its picture must report. The defaults describe a file that brings no palette,
// font or ice colours, so a case names only what differs.
struct HeaderCase {
  std::string name;
  std::string file;
  // The picture's width, not the header's: 2 is raised to 80, and 5000 is cut to 4096.
  std::int32_t columns = 0;
  // Rows that cells reached, which can be fewer than the header's height.
  std::int32_t rows = 0;
  bool iceColours = false;
  bool palette = false;
  std::int32_t fontHeight = 0;
  std::int32_t glyphs = 0;
};

class XbinHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(XbinHeaderTest, GivesTheShapeAndWhatTheFileBrings) {
  const HeaderCase& c = GetParam();
  const DecodedPicture picture = decodeXbin(bytesOf(c.file), kRowLimit);
  EXPECT_EQ(columnsOf(picture), c.columns);
  EXPECT_EQ(rowsOf(picture), c.rows);
  EXPECT_EQ(picture.iceColours, c.iceColours);
  EXPECT_EQ(picture.palette.has_value(), c.palette);
  EXPECT_EQ(picture.font.height, c.fontHeight);
  EXPECT_EQ(picture.font.glyphs, c.glyphs);
  // A glyph line takes one byte, so 16 lines of 512 glyphs need 8192 bytes. Without a font, 0 * 0
  // demands an empty bitmap.
  EXPECT_EQ(picture.font.bitmap.size(), static_cast<std::size_t>(c.fontHeight * c.glyphs));
}

const std::string kTwoCells = cellsOf("AB", 0x07);

// With the font flag set, a height of 0 or 33 leaves the start of the cells unknown, so neither
// font nor rows result, while 32 is still accepted. Without the flag the same height 0 is ignored
// and the row is read. In the compressed case the cells start at byte 11 + 48 + 32 * 256 = 8251.
INSTANTIATE_TEST_SUITE_P(
    Headers, XbinHeaderTest,
    testing::Values(
        HeaderCase{"narrower than the screen", xbinHeader(2, 2, 0) + kTwoCells + kTwoCells, 80, 2},
        HeaderCase{"wider than the screen", xbinHeader(100, 1, 0) + std::string(200, 'x'), 100, 1},
        HeaderCase{"wider than the widest picture",
                   xbinHeader(5000, 1, 0) + std::string(10000, 'x'), 4096, 1},
        HeaderCase{"no rows", xbinHeader(80, 0, 0) + kTwoCells, 80, 0},
        HeaderCase{"no columns", xbinHeader(0, 5, 0) + kTwoCells, 80, 0},
        HeaderCase{"non-blink", xbinHeader(2, 1, flag::kNonBlink) + kTwoCells, 80, 1, true},
        HeaderCase{"a palette", xbinHeader(2, 1, flag::kPalette) + rampPalette() + kTwoCells, 80, 1,
                   false, true},
        HeaderCase{"an 8-line font",
                   xbinHeader(2, 1, flag::kFont, 8) + countingFont(8, 256) + kTwoCells, 80, 1,
                   false, false, 8, 256},
        HeaderCase{"a 512-character font",
                   xbinHeader(2, 1, flag::kFont | flag::kFiveTwelve, 16) + countingFont(16, 512) +
                       kTwoCells,
                   80, 1, false, false, 16, 512},
        HeaderCase{"a palette and a 32-line font, compressed",
                   xbinHeader(2, 1, flag::kPalette | flag::kFont | flag::kCompressed, 32) +
                       rampPalette() + countingFont(32, 256) +
                       "\xc1"
                       "A\x07",
                   80, 1, false, true, 32, 256},
        HeaderCase{"a font of no height has no place for the cells",
                   xbinHeader(2, 1, flag::kFont, 0) + kTwoCells, 80, 0},
        HeaderCase{"a font taller than the format's", xbinHeader(2, 1, flag::kFont, 33) + kTwoCells,
                   80, 0},
        HeaderCase{"a font height without a font says nothing", xbinHeader(2, 1, 0, 0) + kTwoCells,
                   80, 1}),
    caseName<HeaderCase>);

TEST(XbinFont, IsKeptByteForByte) {
  const std::string font = countingFont(8, 256);
  const DecodedPicture picture =
      decodeXbin(bytesOf(xbinHeader(2, 1, flag::kFont, 8) + font + kTwoCells), kRowLimit);
  EXPECT_EQ(std::string(picture.font.bitmap.begin(), picture.font.bitmap.end()), font);
  // The cells come after the font's 8 * 256 = 2048 bytes, so they read AB only if exactly that
  // many were taken.
  EXPECT_EQ(rowText(picture, 1, 2), (RowText{"AB", "0707"}));
}

struct CellsCase {
  std::string name;
  // Header width and the number of cells compared per row. The picture is 80 columns wide in these
  // cases.
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t flags = 0;
  std::string cells;
  std::vector<RowText> rows;  // every row the picture reaches, `width` cells each
};

class XbinCellsTest : public testing::TestWithParam<CellsCase> {};

TEST_P(XbinCellsTest, DecodesRowByRow) {
  const CellsCase& c = GetParam();
  const DecodedPicture picture =
      decodeXbin(bytesOf(xbinHeader(c.width, c.height, c.flags) + c.cells), kRowLimit);
  // Ends the test on a mismatch, because the loop below would otherwise ask for rows the picture
  // may not have.
  ASSERT_EQ(rowsOf(picture), static_cast<std::int32_t>(c.rows.size()));
  cellsBeforeExtent(picture);  // and nothing past it
  for (std::size_t row = 0; row < c.rows.size(); ++row) {
    // rowText counts rows from 1. It gives two hex digits of attribute per cell, and shows an
    // empty cell as '.' with 00.
    EXPECT_EQ(rowText(picture, static_cast<int>(row) + 1, c.width), c.rows[row])
        << "row " << row + 1;
  }
}

// Compressed cells come in runs led by a counter byte. Its top two bits choose the kind of run and
// its low six hold the length minus one: c3 is kind 11 with 3 + 1 = 4 cells.
constexpr std::uint8_t kCompressed = flag::kCompressed;

// In the cut case, seven bytes give A, B and C whole; D lacks its attribute, so its cell stays
// empty. A height of 3 adds no rows that cells do not reach, and cells beyond the height are
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Plain, XbinCellsTest,
    testing::Values(
        CellsCase{"pairs row after row",
                  2,
                  2,
                  0,
                  cellsOf("ABCD", 0x1f),
                  {{"AB", "1f1f"}, {"CD", "1f1f"}}},
        CellsCase{"cut inside a cell",
                  2,
                  2,
                  0,
                  cellsOf("ABC", 0x1f) + "D",
                  {{"AB", "1f1f"}, {"C.", "1f00"}}},
        CellsCase{"fewer cells than the height", 2, 3, 0, cellsOf("AB", 0x1f), {{"AB", "1f1f"}}},
        CellsCase{"more cells than the height", 2, 1, 0, cellsOf("ABCD", 0x1f), {{"AB", "1f1f"}}}),
    caseName<CellsCase>);

// In the mixed row, 01 brings A 01 and B 02, 41 brings C on 03 and 04, 81 brings D and E on 05,
// and c1 brings F 06 twice: 8 cells. A run may not cross a row: c5 asks for 6 cells in a row of 4,
// so the row is filled and decoding ends, and the run after it adds nothing. Literals are split
// after a counter because a hex escape would take a following A to F as more digits.
INSTANTIATE_TEST_SUITE_P(
    Compressed, XbinCellsTest,
    testing::Values(CellsCase{"00 character and attribute pairs",
                              4,
                              1,
                              kCompressed,
                              "\x03" + cellsOf("ABCD", 0x1f),
                              {{"ABCD", "1f1f1f1f"}}},
                    CellsCase{"01 one character on each attribute",
                              4,
                              1,
                              kCompressed,
                              "\x43"
                              "A\x01\x02\x03\x04",
                              {{"AAAA", "01020304"}}},
                    CellsCase{"10 each character on one attribute",
                              4,
                              1,
                              kCompressed,
                              "\x83\x1e"
                              "ABCD",
                              {{"ABCD", "1e1e1e1e"}}},
                    CellsCase{"11 one pair repeated",
                              4,
                              1,
                              kCompressed,
                              "\xc3"
                              "A\x4f",
                              {{"AAAA", "4f4f4f4f"}}},
                    CellsCase{"runs of every kind in one row",
                              8,
                              1,
                              kCompressed,
                              "\x01"
                              "A\x01"
                              "B\x02"
                              "\x41"
                              "C\x03\x04"
                              "\x81\x05"
                              "DE"
                              "\xc1"
                              "F\x06",
                              {{"ABCCDEFF", "0102030405050606"}}},
                    CellsCase{"each row its own runs",
                              2,
                              2,
                              kCompressed,
                              "\xc1"
                              "A\x07"
                              "\xc1"
                              "B\x70",
                              {{"AA", "0707"}, {"BB", "7070"}}},
                    CellsCase{"the longest run",
                              64,
                              1,
                              kCompressed,
                              "\xff"
                              "Z\x0a",
                              {{std::string(64, 'Z'), repeated("0a", 64)}}},
                    CellsCase{"a row that ends mid-count keeps what fits, and the rest stays empty",
                              3,
                              2,
                              kCompressed,
                              "\x03" + cellsOf("ABCD", 0x1f) +
                                  "\xc2"
                                  "E\x1f",
                              {{"ABC", "1f1f1f"}}},
                    CellsCase{"a repeat past the row's end",
                              4,
                              2,
                              kCompressed,
                              "\xc5"
                              "A\x07"
                              "\xc3"
                              "B\x07",
                              {{"AAAA", "07070707"}}},
                    CellsCase{"the file ends inside a run of pairs",
                              4,
                              1,
                              kCompressed,
                              "\x03" + cellsOf("AB", 0x1f) + "C",
                              {{"AB..", "1f1f0000"}}},
                    CellsCase{"the file ends inside a run of attributes",
                              4,
                              1,
                              kCompressed,
                              "\x43"
                              "A\x01\x02",
                              {{"AA..", "01020000"}}},
                    CellsCase{"the file ends before a repeated pair is whole",
                              4,
                              1,
                              kCompressed,
                              "\x01" + cellsOf("AB", 0x1f) +
                                  "\xc1"
                                  "C",
                              {{"AB..", "1f1f0000"}}},
                    CellsCase{"the file ends after a counter",
                              4,
                              2,
                              kCompressed,
                              "\xc3"
                              "A\x07"
                              "\x41",
                              {{"AAAA", "07070707"}}},
                    CellsCase{"fewer rows than the height",
                              2,
                              3,
                              kCompressed,
                              "\xc1"
                              "A\x07",
                              {{"AA", "0707"}}}),
    caseName<CellsCase>);

TEST(XbinWidestPicture, KeepsTheFirstColumnsOfEveryRow) {
  // A row of 4100 cells, all 'a' but the last four, then two cells of a
  // second row that the file ends after.
  const std::string first = cellsOf(std::string(4096, 'a') + "xxxx", 0x07);
  const std::string second = cellsOf("bb", 0x70);
  // Row 1 loses its four cells past column 4096, so bb follows at byte 8192. The lost cells must
  // still be read past, or row 2 would begin with xxxx.
  std::string kept = first.substr(0, 4096 * 2) + second;
  kept.resize(2 * 4096 * 2);
  for (const std::uint8_t flags : {std::uint8_t{0}, kCompressed}) {
    const std::string cells = flags == 0
                                  ? first + second
                                  : testing_support::xbinCompressed(first, 4100) + "\x01" + second;
    const DecodedPicture picture =
        decodeXbin(bytesOf(xbinHeader(4100, 2, flags) + cells), kRowLimit);
    ASSERT_EQ(columnsOf(picture), 4096);
    // The extent is in bytes, two per cell: 8192 for row 1 and 4 for the two cells of row 2.
    EXPECT_EQ(picture.extent, 4096 * 2 + 4);
    EXPECT_EQ(cellsBeforeExtent(picture), kept.substr(0, 4096 * 2 + 4));
  }
}

// 25 rows are the fewest a page has, and the fewest a row limit gives.
TEST(XbinRowLimit, KeepsNoRowPastIt) {
  std::string file = xbinHeader(2, 30, kCompressed);
  // A row's letter tells its number: row 25 holds 'A' + 24, which is Y.
  for (int row = 0; row < 30; ++row)
    file += std::string("\xc1") + static_cast<char>('A' + row) + '\x07';
  const DecodedPicture picture = decodeXbin(bytesOf(file), 25);
  EXPECT_EQ(rowsOf(picture), 25);
  EXPECT_EQ(rowText(picture, 25, 2), (RowText{"YY", "0707"}));
}

TEST(XbinTallPicture, GrowsToEveryRowInLinearSpace) {
  constexpr int kTallRows = 5000;
  std::string file = xbinHeader(80, kTallRows, kCompressed);
  for (int row = 0; row < kTallRows; ++row) {
    const char character = static_cast<char>('A' + row % 26);
    // One counter reaches at most 64 cells, so 80 columns take two runs: ff repeats the pair 64
    // times and cf 16 times.
    file += std::string("\xff") + character + "\x07" + "\xcf" + character + "\x07";
  }
  const DecodedPicture picture = decodeXbin(bytesOf(file), kRowLimit);
  EXPECT_EQ(rowsOf(picture), kTallRows);
  EXPECT_EQ(rowText(picture, kTallRows, 2),
            (RowText{"HH", "0707"}));  // row 5000 is the 4999th after A
  // 5000 rows of 160 bytes are 800000 bytes. Twice that leaves room for a buffer that grows by
  // doubling, but not for one that keeps much more.
  EXPECT_LE(picture.page->heldBytes(), 2 * kTallRows * 160);
}

struct XbinCut {
  std::size_t bytes = 0;
  bool palette = false;
  bool font = false;
  // In bytes, counting whole cells; once the header's last column is filled it moves on to the
  // next row's start.
  std::int32_t extent = 0;
};

// The whole file's one row of 4 cells ends its extent where row 2 starts.
TEST(XbinDamage, LoadsAsFarAsTheFileIsWhole) {
  const std::string whole = xbinHeader(4, 1, flag::kPalette | flag::kFont, 1) + rampPalette() +
                            countingFont(1, 256) + cellsOf("ABCD", 0x1f);
  // The sections are 11, 48, 256 and 8 bytes long, and the cuts fall on their borders or one byte
  // short. A palette or font counts only when whole: 255 font bytes leave the palette but no font.
  // Three cell bytes hold one whole cell, giving extent 2.
  const XbinCut cuts[] = {
      {0, false, false, 0},
      {10, false, false, 0},
      {11, false, false, 0},
      {11 + 47, false, false, 0},
      {11 + 48, true, false, 0},
      {11 + 48 + 255, true, false, 0},
      {11 + 48 + 256, true, true, 0},
      {11 + 48 + 256 + 3, true, true, 2},
      {whole.size(), true, true, 160},
  };
  for (const XbinCut& cut : cuts) {
    const DecodedPicture picture = decodeXbin(bytesOf(whole.substr(0, cut.bytes)), kRowLimit);
    EXPECT_EQ(picture.palette.has_value(), cut.palette) << cut.bytes << " bytes";
    EXPECT_EQ(!picture.font.bitmap.empty(), cut.font) << cut.bytes << " bytes";
    EXPECT_EQ(picture.extent, cut.extent) << cut.bytes << " bytes";
  }
}

TEST(XbinPalette, HoldsTheSixBitsOfEachEntry) {
  std::string palette = rampPalette();
  // Colour n starts at byte 3n, so byte 47 is 15 * 3 + 2. Only the low six bits are kept, which
  // makes both 7f and ff 63.
  palette[0] = '\x7f';   // colour 0's red, with a bit above the six
  palette[47] = '\xff';  // colour 15's blue
  const DecodedPicture picture =
      decodeXbin(bytesOf(xbinHeader(2, 1, flag::kPalette) + palette + kTwoCells), kRowLimit);
  ASSERT_TRUE(picture.palette.has_value());
  const ArtPalette& colours = *picture.palette;
  EXPECT_EQ(colours[0], (PaletteEntry{63, 0, 63}));
  EXPECT_EQ(colours[1], (PaletteEntry{1, 2, 62}));
  EXPECT_EQ(colours[9], (PaletteEntry{9, 18, 54}));
  EXPECT_EQ(colours[15], (PaletteEntry{15, 30, 63}));
}

// With 512 characters, attribute bit 08 chooses the second font instead of a bright foreground,
// and the decoder clears it: 8f becomes 87, 1f becomes 17 and f8 becomes f0, while 17 stays. Bit
// 80 is kept.
TEST(XbinFiveTwelveCharacters, ShowsTheSecondFontsCellsInTheFirstWithEightForegrounds) {
  const std::string file = xbinHeader(4, 1, flag::kFiveTwelve | flag::kNonBlink) +
                           "A\x8f"
                           "B\x1f"
                           "C\x17"
                           "D\xf8";
  const DecodedPicture picture = decodeXbin(bytesOf(file), kRowLimit);
  EXPECT_EQ(rowText(picture, 1, 4), (RowText{"ABCD", "871717f0"}));
}

}  // namespace
}  // namespace halfblock
