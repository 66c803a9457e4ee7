// The page's shape and its rows: the geometry it takes, the rows it holds
// at first and as the art reaches further down, and how its rows read.

#include "interpreter/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "art_machine.h"
#include "interpreter/load_art.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

// One shape asked for and the shape it must become. The name labels the case both in the generated
// test name and in failure messages.
struct GeometryCase {
  std::string name;
  PageGeometry asked;
  PageGeometry given;
  friend void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }
};

class PageGeometryTest : public testing::TestWithParam<GeometryCase> {};

// The asked shape takes two routes, the free function and a real allocation, so a page cannot end
// up with bounds other than those boundedGeometry reports.
TEST_P(PageGeometryTest, KeepsToTheShapesAPageTakes) {
  EXPECT_EQ(boundedGeometry(GetParam().asked), GetParam().given);
  EXPECT_EQ(Page::allocate(GetParam().asked)->geometry(), GetParam().given);
}

// Columns are held to 80 through 4096 and rows to 25 through 1,000,000, after which the byte bound
// may lower the rows further. At 80 columns a million rows take 160,000,000 bytes, so the row
// bound decides. At 1450 columns 370,255 rows take 1,073,739,500 bytes, and one more row of 2900
// would pass 1 GiB.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PageGeometryTest,
    testing::Values(
        GeometryCase{"the default", {}, {80, 100'000}},
        GeometryCase{"the classic page", {80, 400}, {80, 400}},
        GeometryCase{"narrower than the screen", {40, 400}, {80, 400}},
        GeometryCase{"wider than the widest", {5000, 400}, {4096, 400}},
        GeometryCase{"fewer rows than a screen", {80, 10}, {80, 25}},
        GeometryCase{"a million rows of 80 columns", {80, 1'000'000}, {80, 1'000'000}},
        GeometryCase{"more than a million rows", {80, 2'000'000}, {80, 1'000'000}},
        // 2W x R within 1 GiB: 1073741824 / 2900 and / 8192 rows.
        GeometryCase{"a million rows of 1450 columns", {1450, 1'000'000}, {1450, 370'255}},
        GeometryCase{"a million rows of the widest", {4096, 1'000'000}, {4096, 131'072}}),
    testing_support::caseName<GeometryCase>);

// rowsHeld counts the rows present straight after allocation, before any holdThrough; the
// geometry's row limit is usually far larger.
struct HeldCase {
  std::string name;
  PageGeometry geometry;
  std::int32_t rowsHeld;
  friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
};

class FirstRowsTest : public testing::TestWithParam<HeldCase> {};

// A fresh page holds what the page of 400 rows of 80 columns held, at least
// a screen's rows and at most its limit, all empty.
TEST_P(FirstRowsTest, HoldTheBytesOfTheClassicPage) {
  const HeldCase& c = GetParam();
  auto page = Page::allocate(c.geometry);
  EXPECT_EQ(page->heldBytes(), c.rowsHeld * page->rowBytes());
  // bytes() covers just the rows held, not the room up to the row limit.
  EXPECT_EQ(page->bytes().size(), static_cast<std::size_t>(page->heldBytes()));
  EXPECT_TRUE(std::ranges::all_of(page->bytes(), [](std::uint8_t b) { return b == 0; }));
}

// The classic page is 64,000 bytes: 400 rows of 160 bytes or 200 of 320. At 2900 bytes a row it
// would give only 22 rows, so the screen's 25 apply, and a limit of 100 rows cuts the 400 short.
INSTANTIATE_TEST_SUITE_P(Shapes, FirstRowsTest,
                         testing::Values(HeldCase{"80 columns", {80, 100'000}, 400},
                                         HeldCase{"160 columns", {160, 100'000}, 200},
                                         HeldCase{"1450 columns", {1450, 100'000}, 25},
                                         HeldCase{"a limit of 100 rows", {80, 100}, 100}),
                         testing_support::caseName<HeldCase>);

TEST(PageGrowthTest, DoublesItsRowsToTheRowReached) {
  auto page = Page::allocate({80, 100'000});
  page->bytes()[0] = 'a';
  // Byte 64,000 is the first one past the 400 rows held, so this offset is the smallest that
  // forces growth.
  ASSERT_TRUE(page->holdThrough(400 * 160));  // row 401
  EXPECT_EQ(page->heldBytes(), 800 * 160);
  EXPECT_EQ(page->bytes()[0], 'a');
  EXPECT_TRUE(std::all_of(page->bytes().begin() + 1, page->bytes().end(),
                          [](std::uint8_t b) { return b == 0; }));
  // Doubling 800 gives only 1600 rows, so the page grows to exactly the row asked for.
  ASSERT_TRUE(page->holdThrough(4999 * 160));  // row 5000, beyond twice 800
  EXPECT_EQ(page->heldBytes(), 5000 * 160);
  EXPECT_TRUE(page->holdThrough(10));  // rows already held
  EXPECT_EQ(page->heldBytes(), 5000 * 160);
}

TEST(PageGrowthTest, StopsAtTheRowLimit) {
  auto page = Page::allocate({160, 300});
  // The last cell's offset is the highest that can be held. Growth starts from 200 rows, and
  // doubling to 400 would overshoot, so it ends at the limit of 300.
  ASSERT_TRUE(page->holdThrough(page->limitBytes() - kCellBytes));
  EXPECT_EQ(page->heldBytes(), page->limitBytes());
  EXPECT_FALSE(page->holdThrough(page->limitBytes()));
  EXPECT_EQ(page->limitBytes(), 300 * 320);
}

std::string numberedLines(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line) text += "line " + std::to_string(line) + "\r\n";
  return text;
}

// A picture costs the rows it reaches, at most twice over: 25 rows what the
// classic page cost, 5000 rows of 80 columns at most 1.6 MB.
TEST(PageGrowthTest, APictureHoldsAboutTheRowsItReaches) {
  for (const auto& [lines, mostBytes] : {std::pair{25, 64'000}, std::pair{5000, 1'600'000}}) {
    ArtMachine machine;
    auto page = Page::allocate({80, kDefaultRowLimit});
    const std::string text = numberedLines(lines);
    MemoryText memory(bytesOf(text));
    // The line end after the last line adds no row to the result: 25 lines give 4000 bytes.
    EXPECT_EQ(loadArt(machine.interpreter, *page, memory), lines * 160);
    EXPECT_LE(page->heldBytes(), mostBytes) << lines << " lines";
    EXPECT_EQ(page->row(lines)[0], 'l');  // "line N" on row N
    // A cell is a character byte followed by its attribute, so the second letter is at index 2.
    EXPECT_EQ(page->row(lines)[2], 'i');
  }
}

TEST(PageRowsTest, ReadRowsNotHeldAsEmpty) {
  auto page = Page::allocate({160, 100'000});
  // The rows below rely on this: 200 is the last row held and 201 the first that is not.
  ASSERT_EQ(page->heldBytes(), 200 * 320);
  page->bytes()[page->geometry().cellOffset(1, 200)] = 'z';
  EXPECT_EQ(page->row(200)[0], 'z');
  // Row 0 lies above the page, 201 just past the held rows and 100,000 at the limit; each still
  // reads at full width.
  for (const std::int32_t row : {0, 201, 100'000}) {
    EXPECT_EQ(page->row(row).size(), 320u);
    EXPECT_TRUE(std::ranges::all_of(page->row(row), [](std::uint8_t b) { return b == 0; }));
  }
}

TEST(PageRowsTest, ScreenRowsStartAtAColumnThatLeavesTheScreensWidth) {
  auto page = Page::allocate({160, 400});
  const std::int32_t row = 3;
  for (std::int32_t column = 1; column <= 160; ++column) {
    // Column numbers up to 160 fit in a byte, so each character read back names the column it came
    // from.
    page->bytes()[page->geometry().cellOffset(column, row)] = static_cast<std::uint8_t>(column);
  }
  EXPECT_EQ(page->screenRow(row)[0], 1);
  EXPECT_EQ(page->screenRow(row, 41)[0], 41);
  EXPECT_EQ(page->screenRow(row, 81)[0], 81);
  // Starting at 120 would need columns up to 199, so the start is pulled back to 160 - 80 + 1 =
  // 81.
  EXPECT_EQ(page->screenRow(row, 120)[0], 81);  // 80 columns from 81 end the row
  EXPECT_EQ(page->screenRow(row, 81)[kRowBytes - kCellBytes], 160);

  std::array<std::uint8_t, kScreenBytes> screen{};
  // The copy starts at row 1, which puts row 3 at screen row index 2. Screen rows are 80 columns
  // wide, so the offset counts kRowBytes, not the page's 320.
  page->copyScreen(row - 2, 41, screen);
  EXPECT_EQ(screen[2 * kRowBytes], 41);
  EXPECT_EQ(screen[0], 0);
}

}  // namespace
}  // namespace halfblock
