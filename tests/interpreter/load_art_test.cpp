/*
 * Runs loadArt over texts in memory and checks the position it returns, the number of bytes it
 * consumed and that it starts the page it is given. The load ends at the end of the text, before a
 * byte 26, or once the position is past the page limit. The position it returns may lie before or
 * beyond the page, so further cases check how Page turns such an extent into a bounded size and a
 * row count, for two row widths.
 */
#include "interpreter/load_art.h"

#include <gtest/gtest.h>

#include <string>

#include "art_machine.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

// Each line is 14 bytes, 12 characters and CR LF, and moves the cursor down one row of 160 bytes;
// the expected values below rest on both numbers.
std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "a short line\r\n";
  return text;
}

// A file's text: what the load returns and how far it read.
struct LoadCase {
  // Used unchanged as the test name, so it takes underscores and no blanks.
  std::string name;
  std::string text;
  // The cursor's position when the load ends, not the furthest place drawn: 40 lines followed by a
  // home command give 0.
  std::int32_t extent = 0;
  std::size_t bytesRead = 0;
};

class LoadArtTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadArtTest, ReturnsTheFinalPosition) {
  const LoadCase& c = GetParam();
  ArtMachine machine;
  auto page = Page::allocate(kClassicPage);
  MemoryText text(bytesOf(c.text));
  EXPECT_EQ(loadArt(machine.interpreter, *page, text), c.extent);
  EXPECT_EQ(text.bytesRead(), c.bytesRead);
}

// Byte 26 is neither drawn nor counted as read. At exactly 64000 the load still goes on: row 400
// starts at 63840, 80 columns more make 64000, x is read and takes it to 64002, and y stays
// unread. Row 510 is at 509 * 160 = 81440, already past, so neither letter is read. The split
// literals keep the letters after \x1a out of the escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, LoadArtTest,
    testing::Values(LoadCase{"empty", "", 0, 0},
                    LoadCase{"stops_before_byte_26",
                             "AB\x1a"
                             "CD",
                             4, 2},
                    LoadCase{"stops_at_a_leading_byte_26",
                             "\x1a"
                             "AB",
                             0, 0},
                    LoadCase{"twenty_five_lines", lines(25), 4000, 25 * 14},
                    LoadCase{"twenty_six_lines", lines(26), 4160, 26 * 14},
                    LoadCase{"feeds_on_at_exactly_64000", ESC "[255;1H" ESC "[145B" ESC "[80Cxy",
                             64002, 20},
                    LoadCase{"stops_once_past_64000", ESC "[255;1H" ESC "[255Bxy", 81440, 14},
                    LoadCase{"ends_with_the_cursor_home", lines(40) + ESC "[H", 0, 40 * 14 + 3},
                    LoadCase{"ends_above_the_page", ESC "[u", -162, 3}),
    [](const testing::TestParamInfo<LoadCase>& param) { return param.param.name; });

// The first text ends in bold red, which must not reach the second page.
TEST(LoadArtTest, StartsThePageItLoads) {
  ArtMachine machine;
  auto first = Page::allocate(kClassicPage);
  auto second = Page::allocate(kClassicPage);
  MemoryText one(bytesOf("one" ESC "[1;31m"));
  MemoryText two(bytesOf("two"));
  loadArt(machine.interpreter, *first, one);
  loadArt(machine.interpreter, *second, two);
  EXPECT_EQ(first->bytes()[0], 'o');
  EXPECT_EQ(second->bytes()[0], 't');
  EXPECT_EQ(second->bytes()[1], 0x07);
}

struct ExtentCase {
  std::int32_t extent = 0;
  std::int32_t bounded = 0;
  // Rows touched by the extent, a partly used one counted whole; 0 for an extent at or before the
  // start.
  std::int32_t rows = 0;
  PageGeometry geometry = kClassicPage;
};

class ExtentBoundsTest : public testing::TestWithParam<ExtentCase> {};

// A negative extent passes through boundedExtent unchanged, while one beyond the page is cut to
// its limit.
TEST_P(ExtentBoundsTest, KeepsViewsOnThePage) {
  const std::optional<Page> page = Page::allocate(GetParam().geometry);
  EXPECT_EQ(page->boundedExtent(GetParam().extent), GetParam().bounded);
  EXPECT_EQ(page->rowsBefore(GetParam().extent), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Extents, ExtentBoundsTest,
                         testing::Values(ExtentCase{-162, -162, 0}, ExtentCase{0, 0, 0},
                                         ExtentCase{2, 2, 1}, ExtentCase{160, 160, 1},
                                         ExtentCase{162, 162, 2}, ExtentCase{4000, 4000, 25},
                                         ExtentCase{4160, 4160, 26}, ExtentCase{64000, 64000, 400},
                                         ExtentCase{64002, 64000, 400},
                                         ExtentCase{81440, 64000, 400}));

// Rows of 320 bytes, a limit of 400 rows (128000 bytes).
constexpr PageGeometry kWidePage{160, 400};
// The row width has to come from the page: 322 bytes are 2 rows of 320 but would be 3 rows of 160.
INSTANTIATE_TEST_SUITE_P(WideExtents, ExtentBoundsTest,
                         testing::Values(ExtentCase{-322, -322, 0, kWidePage},
                                         ExtentCase{2, 2, 1, kWidePage},
                                         ExtentCase{320, 320, 1, kWidePage},
                                         ExtentCase{322, 322, 2, kWidePage},
                                         ExtentCase{128000, 128000, 400, kWidePage},
                                         ExtentCase{128002, 128000, 400, kWidePage}));

// The assertion on has_value ends the test before an absent page is dereferenced.
TEST(PageTest, StartsZeroFilled) {
  auto page = Page::allocate(kClassicPage);
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->bytes().size(), 64000u);
  EXPECT_TRUE(std::ranges::all_of(page->bytes(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace halfblock
