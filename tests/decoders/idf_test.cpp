/*
 * Builds IDF files in memory and checks what decodeIdf makes of their cells, runs, font and
 * palette. idfFile puts a 12-byte header first, then the cells, then 4096 font bytes and 48
 * palette bytes. Nothing in the file gives the length of the cells, so they are whatever lies
 * between the header and those last 4144 bytes. The cases keep the header's bottom row at 0, and
 * the number of rows follows from the cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_files.h"
#include "decoders/binary_art.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::bytesOf;
using testing_support::caseName;
using testing_support::cellsOf;
using testing_support::columnsOf;
using testing_support::countingFont;
using testing_support::rampPalette;
using testing_support::repeated;
using testing_support::rowsOf;
using testing_support::RowText;
using testing_support::rowText;
using testing_support::word;

constexpr std::int32_t kRowLimit = 100000;

// rightColumn is the index of the last column, so 3 means rows of 4 cells. The first literal is
// split because "\x041" would be read as one longer hex escape.
std::string idfHeader(std::uint16_t rightColumn, std::uint16_t bottomRow = 0) {
  return "\x04"
         "1.4" +
         word(0) + word(0) + word(rightColumn) + word(bottomRow);
}

std::string idfFile(std::uint16_t rightColumn, const std::string& cells) {
  return idfHeader(rightColumn) + cells + countingFont(16, 256) + rampPalette();
}

// Six bytes: the pair 1, 0 as a marker, a little-endian count, then the pair to repeat. A count of
// 300 is written as 0x2c, 0x01. The zero is appended as a one-character string because a literal
// would end at it.
std::string run(std::uint16_t count, char character, char attribute) {
  return "\x01" + std::string(1, '\0') + word(count) + character + attribute;
}

struct IdfCase {
  std::string name;
  std::uint16_t rightColumn = 0;
  std::string cells;
  std::int32_t pictureColumns = 0;
  std::vector<RowText> rows;  // the first rightColumn + 1 cells of every row reached
};

class IdfTest : public testing::TestWithParam<IdfCase> {};

TEST_P(IdfTest, DecodesTheRunsRowAfterRow) {
  const IdfCase& c = GetParam();
  const DecodedPicture picture = decodeIdf(bytesOf(idfFile(c.rightColumn, c.cells)), kRowLimit);
  EXPECT_EQ(columnsOf(picture), c.pictureColumns);
  // A wrong row count ends the test here, before the loop reads rows the picture may not have.
  ASSERT_EQ(rowsOf(picture), static_cast<std::int32_t>(c.rows.size()));
  for (std::size_t row = 0; row < c.rows.size(); ++row) {
    EXPECT_EQ(rowText(picture, static_cast<int>(row) + 1, c.rightColumn + 1), c.rows[row])
        << "row " << row + 1;
  }
}

// Runs pay no heed to row ends: 6 cells at 4 columns fill one row and 2 cells of the next, and 300
// at 100 columns fill exactly three. The run cut short has 5 of its 6 bytes, and the font's first
// byte comes right after; it must not be taken as the missing attribute, so the run gives no
// cells.
INSTANTIATE_TEST_SUITE_P(
    Cells, IdfTest,
    testing::Values(
        IdfCase{"plain cells",
                3,
                cellsOf("ABCDEF", 0x1f),
                80,
                {{"ABCD", "1f1f1f1f"}, {"EF..", "1f1f0000"}}},
        IdfCase{"a run between cells",
                3,
                cellsOf("A", 0x1f) + run(2, 'B', '\x2e') + cellsOf("C", 0x1f),
                80,
                {{"ABBC", "1f2e2e1f"}}},
        IdfCase{"a run goes on into the next row",
                3,
                run(6, 'R', '\x07'),
                80,
                {{"RRRR", "07070707"}, {"RR..", "07070000"}}},
        IdfCase{"a count above 255",
                99,
                run(300, 'R', '\x07'),
                100,
                {{std::string(100, 'R'), repeated("07", 100)},
                 {std::string(100, 'R'), repeated("07", 100)},
                 {std::string(100, 'R'), repeated("07", 100)}}},
        IdfCase{"a run of none",
                3,
                run(0, 'R', '\x07') + cellsOf("A", 0x1f),
                80,
                {{"A...", "1f000000"}}},
        IdfCase{"a run cut short",
                3,
                cellsOf("A", 0x1f) + run(2, 'R', '\x07').substr(0, 5),
                80,
                {{"A...", "1f000000"}}},
        IdfCase{
            "an odd last byte is no cell", 3, cellsOf("A", 0x1f) + "B", 80, {{"A...", "1f000000"}}},
        IdfCase{"no cells", 3, "", 80, {}}),
    caseName<IdfCase>);

TEST(IdfTrailer, HoldsTheFontAndThePalette) {
  const DecodedPicture picture = decodeIdf(bytesOf(idfFile(79, cellsOf("AB", 0x9f))), kRowLimit);
  ASSERT_TRUE(picture.palette.has_value());
  // Ramp entry k is (k, 2k, 63 - k), so the first and last entries show that the palette was read
  // from its right start to its end.
  EXPECT_EQ((*picture.palette)[0], (PaletteEntry{0, 0, 63}));
  EXPECT_EQ((*picture.palette)[15], (PaletteEntry{15, 30, 48}));
  EXPECT_EQ(std::string(picture.font.bitmap.begin(), picture.font.bitmap.end()),
            countingFont(16, 256));
  EXPECT_TRUE(picture.iceColours);
  EXPECT_EQ(picture.extent, 4);
}

TEST(IdfDamage, AFileTooShortForItsFontAndPaletteHasNoCells) {
  const std::string whole = idfFile(79, cellsOf("AB", 0x1f));
  // The cuts leave nothing, a header one byte short, a bare header, and a header with 4143 of the
  // 4144 bytes that the font and palette need. The last one still has bytes from the two cells,
  // but they do not count as cells.
  for (const std::size_t cut :
       {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{12 + 4143}}) {
    const DecodedPicture picture = decodeIdf(bytesOf(whole.substr(0, cut)), kRowLimit);
    EXPECT_EQ(picture.extent, 0) << cut << " bytes";
    EXPECT_FALSE(picture.palette.has_value()) << cut << " bytes";
  }
}

TEST(IdfRowLimit, KeepsNoRowPastIt) {
  const DecodedPicture picture = decodeIdf(bytesOf(idfFile(3, run(60000, 'R', '\x07'))), 25);
  EXPECT_EQ(rowsOf(picture), 25);
  // A run of 60000 would fill 15000 rows of 4 cells. Cut off by the limit, the extent is the end
  // of page row 25, 4000, and not the end of that row's fourth cell, 24 * 160 + 8 = 3848.
  EXPECT_EQ(picture.extent, 25 * 160);
}

}  // namespace
}  // namespace halfblock
