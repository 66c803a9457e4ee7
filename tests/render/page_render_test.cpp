#include "render/page_render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "interpreter/load_art.h"

namespace halfblock {
namespace {

#define SGR_GREY_ON_BLACK "\x1b[0;38;2;170;170;170;48;2;0;0;0m"
#define RESET "\x1b[0m"

// The dumps these tests know are of the page of 400 rows of 80 columns.
constexpr int kPageRows = kClassicPage.rowLimit;

class PageRenderTest : public testing::Test {
 protected:
  void put(int column, int row, std::uint8_t character, TextAttribute attribute) {
    page_->bytes()[cellOffset(column, row)] = character;
    page_->bytes()[cellOffset(column, row) + 1] = attribute;
  }

  std::optional<Page> page_ = Page::allocate(kClassicPage);
  Vga vga_;
};

TEST_F(PageRenderTest, LastRowIsTheViewsOrTheLowestUsedWhicheverIsFurther) {
  EXPECT_EQ(lastRowReached(*page_, 0), 0);
  EXPECT_EQ(lastRowReached(*page_, 4000), 25);
  EXPECT_EQ(lastRowReached(*page_, 4002), 26);
  EXPECT_EQ(lastRowReached(*page_, -162), 0);
  EXPECT_EQ(lastRowReached(*page_, 81440), 400);
  put(1, 30, 'x', 0x07);
  EXPECT_EQ(lastRowReached(*page_, 0), 30);
  EXPECT_EQ(lastRowReached(*page_, 4000), 30);
  // A cell written as character 0 in black on black cannot be told from one never written.
  put(1, 31, 0, 0x00);
  EXPECT_EQ(lastRowReached(*page_, 0), 30);
}

TEST_F(PageRenderTest, ColourTextSetsColoursOnlyWhereTheyChange) {
  put(1, 1, 'A', 0x07);
  put(2, 1, 'B', 0x07);
  put(3, 1, 'C', 0x1C);   // light red on blue
  put(2, 3, 0xDB, 0x06);  // a full block in brown, after an empty cell
  EXPECT_EQ(renderColourText(*page_, 160, vga_), SGR_GREY_ON_BLACK
            "AB\x1b[0;38;2;255;85;85;48;2;0;0;170mC" RESET
            "\n"
            "\n"
            "\x1b[0;38;2;0;0;0;48;2;0;0;0m \x1b[0;38;2;170;85;0;48;2;0;0;0m\u2588" RESET "\n");
}

TEST_F(PageRenderTest, ColourTextRunsToTheRowOfTheExtent) {
  put(1, 1, 'x', 0x07);
  EXPECT_EQ(renderColourText(*page_, 3 * kRowBytes, vga_), SGR_GREY_ON_BLACK "x" RESET "\n\n\n");
}

TEST_F(PageRenderTest, ColourTextShowsGlyphsForControlBytes) {
  put(1, 1, 0x00, 0x07);
  put(2, 1, 0x07, 0x07);
  put(3, 1, 0x1B, 0x07);
  put(4, 1, 0x9B, 0x07);
  EXPECT_EQ(renderColourText(*page_, 0, vga_), SGR_GREY_ON_BLACK " \u2022\u2190\u00A2" RESET "\n");
}

TEST_F(PageRenderTest, ColourTextFollowsTheDacAndTheBlinkMode) {
  put(1, 1, 'b', 0x9C);
  vga_.dacEntry(vga_.dacIndexOfColour(12)) = DacColour{63, 32, 1};
  EXPECT_EQ(renderColourText(*page_, 0, vga_), "\x1b[0;5;38;2;255;130;4;48;2;0;0;170mb" RESET "\n");
  vga_.setBlinkEnabled(false);
  EXPECT_EQ(renderColourText(*page_, 0, vga_), "\x1b[0;38;2;255;130;4;48;2;85;85;255mb" RESET "\n");
}

TEST_F(PageRenderTest, CellDumpHoldsTheWholePage) {
  put(1, 1, 'A', 0x1F);
  put(80, 400, 0xFF, 0x70);
  const std::string dump = renderCellDump(*page_, -162);

  std::string expected = "extent -162\n";
  for (int row = 1; row <= kPageRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (column > 1) expected += ' ';
      if (column == 1 && row == 1) {
        expected += "411F";
      } else if (column == 80 && row == 400) {
        expected += "FF70";
      } else {
        expected += "0000";
      }
    }
    expected += '\n';
  }
  EXPECT_EQ(dump, expected);
}

// Every byte value in both halves of a cell, in every column, against the
// cells printed one by one as "%02X%02X".
TEST_F(PageRenderTest, CellDumpPrintsEveryByteValueAsTwoUpperCaseHexDigits) {
  constexpr int kCharacterStep = 7;   // coprime to 256: every value comes round
  constexpr int kAttributeStep = 13;  // another step, so the pairs vary too
  int cell = 0;
  for (int row = 1; row <= kPageRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column, ++cell) {
      put(column, row, static_cast<std::uint8_t>(cell * kCharacterStep),
          static_cast<std::uint8_t>(cell * kAttributeStep + row));
    }
  }
  std::string expected = "extent 64000\n";
  for (int row = 1; row <= kPageRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int offset = cellOffset(column, row);
      char text[8];
      std::snprintf(text, sizeof text, "%02X%02X", page_->bytes()[offset],
                    page_->bytes()[offset + 1]);
      if (column > 1) expected += ' ';
      expected += text;
    }
    expected += '\n';
  }
  EXPECT_EQ(renderCellDump(*page_, 64000), expected);
}

}  // namespace
}  // namespace halfblock
