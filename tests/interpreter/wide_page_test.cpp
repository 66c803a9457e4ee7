// The interpreter's rules on pages wider than the screen: every rule
// written for 80 columns uses the page's width W, its rows of 2W bytes and
// its limit of 2W x R. Each case is written for the width it runs at, is
// fed byte by byte, and is fed in spans against that.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_machine.h"
#include "interpreter/feed_check.h"
#include "interpreter/load_art.h"
#include "page_runs.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

// The cases run on pages of the default row limit, so that the page grows
// as rows are reached.
using WideCase = PageCase;

std::string repeated(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

std::string at(int row, int column) {
  return ESC "[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The column and row of the Cell a 1-based column of row 1 names once folded.
struct Folded {
  int column;
  int row;
};
Folded folded(int column, int width) {
  return {(column - 1) % width + 1, (column - 1) / width + 1};
}

std::vector<WideCase> foldAndLineCases(int w) {
  return {
      {"W characters fold onto the next row",
       repeated(w, 'a') + "X",
       {{1, 1, repeated(w, 'a')}, {1, 2, "X"}},
       2,
       2},
      {"W characters and CR LF leave an empty row",
       repeated(w, 'a') + "\r\nX",
       {{1, 1, repeated(w, 'a')}, {1, 3, "X"}},
       2,
       3},
      {"a carriage return goes to the next row", "abc\rX", {{1, 1, "abc"}, {1, 2, "X"}}, 2, 2},
      {"line feeds alone never move",
       repeated(w - 1, 'a') + "\nbc",
       {{1, 1, repeated(w - 1, 'a') + "b"}, {1, 2, "c"}},
       2,
       2},
  };
}

std::vector<WideCase> moveCases(int w) {
  const Folded forward = folded(1 + 255, w);
  const Folded placed = folded(200, w);
  return {
      {"up", at(5, 5) + ESC "[3AX", {{5, 2, "X"}}, 6, 2},
      {"up stops at row 1", at(3, 5) + ESC "[9AX", {{5, 1, "X"}}, 6, 1},
      {"down moves by rows of the page", ESC "[200BX", {{1, 201, "X"}}, 2, 201},
      {"forward 255",
       ESC "[255CX",
       {{forward.column, forward.row, "X"}},
       forward.column + 1,
       forward.row},
      {"forward past W folds back",
       repeated(w - 10, 'a') + ESC "[20CX",
       {{1, 1, repeated(w - 10, 'a')}, {11, 2, "X"}},
       12,
       2},
      {"back", at(1, 100) + ESC "[50DX", {{50, 1, "X"}}, 51, 1},
      {"back stops at column 1", ESC "[B" ESC "[9DX", {{1, 2, "X"}}, 2, 2},
      {"H places by rows of the page",
       at(10, 200) + "X",
       {{placed.column, 9 + placed.row, "X"}},
       placed.column + 1,
       9 + placed.row},
      {"f places like H", ESC "[5;7fX", {{7, 5, "X"}}, 8, 5},
      {"restore returns to the saved place",
       at(3, 100) + ESC "[s" + at(1, 1) + ESC "[uX",
       {{100, 3, "X"}},
       101,
       3},
  };
}

std::vector<WideCase> eraseCases(int w) {
  const std::string threeRows = repeated(w, 'a') + repeated(w, 'b') + repeated(w, 'c');
  std::string thirtyRows;
  std::vector<TextRun> lowerRows;
  for (int row = 1; row <= 30; ++row) {
    const char c = static_cast<char>('A' + row);
    thirtyRows += repeated(w, c);
    if (row > kScreenRows) lowerRows.push_back({1, row, repeated(w, c)});
  }
  std::vector<TextRun> erased = lowerRows;
  erased.push_back({1, 1, "Q"});
  return {
      {"K clears to the end of the row",
       threeRows + at(2, 40) + ESC "[K",
       {{1, 1, repeated(w, 'a')}, {1, 2, repeated(39, 'b')}, {1, 3, repeated(w, 'c')}},
       40,
       2},
      {"K at column 1 clears the whole row",
       threeRows + at(2, 1) + ESC "[K",
       {{1, 1, repeated(w, 'a')}, {1, 3, repeated(w, 'c')}},
       1,
       2},
      {"J clears the first 25 rows", thirtyRows + ESC "[2JQ", erased, 2, 1},
  };
}

std::vector<WideCase> casesAt(int width) {
  std::vector<WideCase> cases;
  for (auto&& make : {foldAndLineCases, moveCases, eraseCases}) {
    for (WideCase& c : make(width)) {
      c.width = width;
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

class WidePageTest : public testing::TestWithParam<WideCase> {};

TEST_P(WidePageTest, LeavesCellsAndCursor) {
  const WideCase& c = GetParam();
  const PageGeometry geometry{c.width, kDefaultRowLimit};
  ArtMachine machine;
  auto page = Page::allocate(geometry);
  machine.feedFile(*page, c.input);

  expectSamePage(*page, *pageWithRuns(geometry, c.runs));
  const ArtCursor& cursor = machine.interpreter.cursor();
  EXPECT_EQ(cursor.column, c.column);
  EXPECT_EQ(cursor.row, c.row);
  EXPECT_EQ(cursor.position, (c.row - 1) * 2 * c.width + (c.column - 1) * 2);
}

// Whole, and cut at a few places, the spans give the byte-by-byte state.
TEST_P(WidePageTest, SpansGiveTheStateOfFeedingByteByByte) {
  const WideCase& c = GetParam();
  const PageGeometry geometry{c.width, kDefaultRowLimit};
  const std::string text = c.input + c.input + repeated(96, 'z');
  const std::size_t size = text.size();
  EXPECT_EQ(spanFeedDifference(bytesOf(text), {}, false, geometry), "");
  for (const std::size_t cut : {std::size_t{1}, size / 3, size / 2, size - 1}) {
    EXPECT_EQ(spanFeedDifference(bytesOf(text), {cut}, false, geometry), "") << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Width160, WidePageTest, testing::ValuesIn(casesAt(160)),
                         testing_support::caseName<WideCase>);
INSTANTIATE_TEST_SUITE_P(Width1450, WidePageTest, testing::ValuesIn(casesAt(1450)),
                         testing_support::caseName<WideCase>);

// A page of 25 rows: the last Cell is stored, the byte after it is not, and
// the load stops once the position is past 2W x 25.
class WidePageLimitTest : public testing::TestWithParam<int> {};

TEST_P(WidePageLimitTest, StopsPastTwoWTimesR) {
  const int w = GetParam();
  const PageGeometry geometry{w, kFewestPageRows};
  const std::string text = at(kFewestPageRows, 1) + repeated(w - 1, 'a') + "zwy";
  ArtMachine machine;
  auto page = Page::allocate(geometry);
  MemoryText memory(bytesOf(text));
  EXPECT_EQ(loadArt(machine.interpreter, *page, memory), geometry.limitBytes() + kCellBytes);
  EXPECT_EQ(memory.bytesRead(), text.size() - 1);  // the y is never fed
  expectSamePage(*page,
                 *pageWithRuns(geometry, {{1, kFewestPageRows, repeated(w - 1, 'a') + "z"}}));
  EXPECT_EQ(spanFeedDifference(bytesOf(text), {}, false, geometry), "");
}

INSTANTIATE_TEST_SUITE_P(Widths, WidePageLimitTest, testing::Values(80, 160, 1450, kWidestPage));

// A place saved on a tall page, restored on a wide one whose rows of 8192
// bytes could not name it in 32 bits: the restore takes the cursor to the
// first row past the limit, and the load stops there.
TEST(WidePageSavedCursorTest, ARowFromATallerPageStopsTheLoadPastTheLimit) {
  ArtMachine machine;
  auto tall = Page::allocate({kScreenColumns, kMostPageRows});
  std::string down;
  for (int moved = 0; moved < 500'000; moved += 250) down += ESC "[250B";
  machine.feedFile(*tall, down + ESC "[s");
  ASSERT_EQ(machine.interpreter.cursor().savedRow, 500'001);

  auto wide = Page::allocate({kWidestPage, kMostPageRows});
  const std::int32_t rowLimit = wide->geometry().rowLimit;
  MemoryText text(bytesOf(ESC "[uX"));
  loadArt(machine.interpreter, *wide, text);
  const ArtCursor& cursor = machine.interpreter.cursor();
  EXPECT_EQ(cursor.row, rowLimit + 2);
  EXPECT_EQ(cursor.position, wide->geometry().cellOffset(cursor.column, cursor.row));
  EXPECT_TRUE(machine.interpreter.pastPage());
  EXPECT_EQ(text.bytesRead(), 3u);  // the X is never fed
}

}  // namespace
}  // namespace halfblock
