/*
 * Feeds bare character and attribute pairs to decodeBin and checks the page it fills. The data
 * carries no width, so the caller passes the columns, the ice colours setting and a row limit. The
 * parameterised cases cover how widths and odd file lengths map to rows, and two single tests
 * cover the row limit and the ice colours setting. The page may be wider than the rows in the
 * file, which is why a case keeps the two widths apart.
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
using testing_support::cellsBeforeExtent;
using testing_support::cellsOf;
using testing_support::columnsOf;
using testing_support::rowsOf;
using testing_support::RowText;
using testing_support::rowText;

struct BinCase {
  std::string name;
  std::string file;
  std::int32_t columns = 0;  // as the caller gives it
  std::int32_t rowLimit = 0;
  // The page's own width: 80 for the cases that ask for fewer columns, including 0, and 160 for
  // the one that asks for 160.
  std::int32_t pictureColumns = 0;
  // Counted in bytes from the page's start to the end of the last cell, so it includes the empty
  // columns of the rows before.
  std::int64_t extent = 0;
  std::vector<RowText> rows;  // the first `columns` cells of every row reached
};

class BinTest : public testing::TestWithParam<BinCase> {};

TEST_P(BinTest, HoldsThePairsRowAfterRow) {
  const BinCase& c = GetParam();
  const DecodedPicture picture = decodeBin(bytesOf(c.file), c.columns, false, c.rowLimit);
  EXPECT_EQ(columnsOf(picture), c.pictureColumns);
  EXPECT_EQ(picture.extent, c.extent);
  // Stops the test on a wrong row count, since the loop below reads one page row for each expected
  // row.
  ASSERT_EQ(rowsOf(picture), static_cast<std::int32_t>(c.rows.size()));
  // Called for the check inside it that the bytes past the extent are 0; the returned cells are
  // not needed.
  cellsBeforeExtent(picture);  // and nothing past it
  for (std::size_t row = 0; row < c.rows.size(); ++row) {
    EXPECT_EQ(rowText(picture, static_cast<int>(row) + 1, c.columns), c.rows[row])
        << "row " << row + 1;
  }
}

const std::string kRow160 = cellsOf(std::string(160, 'x'), 0x07);

// In the narrow case five cells at 2 columns make two full rows and one cell. Each full row takes
// 160 bytes of the 80-column page, so the extent is 160 * 2 + 2 = 322 although the file has 10
// bytes. A width of 0 gives no cells.
INSTANTIATE_TEST_SUITE_P(
    Widths, BinTest,
    testing::Values(BinCase{"160 columns",
                            kRow160 + cellsOf("AB", 0x4e),
                            160,
                            100,
                            160,
                            324,
                            {{std::string(160, 'x'), testing_support::repeated("07", 160)},
                             {"AB" + std::string(158, '.'), "4e4e" + std::string(316, '0')}}},
                    BinCase{"narrower than the screen: the columns past it stay empty",
                            cellsOf("ABCDE", 0x1f),
                            2,
                            100,
                            80,
                            160 * 2 + 2,
                            {{"AB", "1f1f"}, {"CD", "1f1f"}, {"E.", "1f00"}}},
                    BinCase{"an odd last byte is no cell",
                            cellsOf("AB", 0x1f) + "C",
                            3,
                            100,
                            80,
                            4,
                            {{"AB.", "1f1f00"}}},
                    BinCase{"an empty file", "", 80, 100, 80, 0, {}},
                    BinCase{"no width", cellsOf("AB", 0x1f), 0, 100, 80, 0, {}}),
    caseName<BinCase>);

TEST(BinRowLimit, KeepsNoRowPastIt) {
  std::string file;
  for (int row = 0; row < 30; ++row)
    file += cellsOf(std::string(80, static_cast<char>('A' + row)), 0x07);
  const DecodedPicture picture = decodeBin(bytesOf(file), 80, false, 25);
  EXPECT_EQ(rowsOf(picture), 25);
  EXPECT_EQ(picture.extent, 25 * 160);
  // Row 1 is filled with A, so row 25 holds 'A' + 24 = Y: the limit drops rows from the end, not
  // the start.
  EXPECT_EQ(rowText(picture, 25, 1), (RowText{"Y", "07"}));
}

// Attribute 0x9f has its top bit set in both calls, yet the result follows the argument and not
// the cells.
TEST(BinIceColours, AreAsTheCallerSays) {
  const std::string file = cellsOf("AB", 0x9f);
  EXPECT_TRUE(decodeBin(bytesOf(file), 80, true, 100).iceColours);
  EXPECT_FALSE(decodeBin(bytesOf(file), 80, false, 100).iceColours);
  EXPECT_FALSE(decodeBin(bytesOf(file), 80, false, 100).palette.has_value());
}

}  // namespace
}  // namespace halfblock
