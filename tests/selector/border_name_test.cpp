// Real names as the information box's border shows them: code page 437
// glyphs, "?" for what the code page lacks or what is not UTF-8, cut with
// "»" to the width.

#include "selector/border_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"

namespace halfblock {
namespace {

// The real name is given in UTF-8 and the expected glyphs as code page 437 bytes, so the two can
// differ in length. The width counts glyphs.
struct BorderCase {
  std::string name;
  std::string realName;
  std::size_t width;
  std::string glyphs;
  friend void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }
};

class BorderName : public testing::TestWithParam<BorderCase> {};

TEST_P(BorderName, IsGlyphsCutToTheWidth) {
  const BorderCase& c = GetParam();
  EXPECT_EQ(borderName(c.realName, c.width), c.glyphs);
}

// Where a letter after a hex escape is itself a hex digit, the literal is split, since "\x81ber"
// would read on into the b and e. The mark takes a place inside the width: eleven letters at width
// 10 keep nine and end in \xaf. An overlong form or a surrogate, complete in shape but not
// allowed, gives one "?" for its three bytes, while a sequence cut off by the end of the name
// gives one for each byte left.
INSTANTIATE_TEST_SUITE_P(
    Names, BorderName,
    testing::Values(
        BorderCase{"AsciiStaysAsItIs", "Block Team Pack 1.ans", 30, "Block Team Pack 1.ans"},
        BorderCase{"AsWideAsTheRoomIsNotCut", "abcdefghij", 10, "abcdefghij"},
        BorderCase{"OneMoreIsCutWithTheMark", "abcdefghijk", 10, "abcdefghi\xaf"},
        BorderCase{"LettersOfTheCodePage",
                   "\xc3\xbc"
                   "ber \xc3\xa9t\xc3\xa9",
                   30,
                   "\x81"
                   "ber \x82t\x82"},
        BorderCase{"BoxAndBlockGlyphs", "\xe2\x96\x88\xe2\x94\x80\xc2\xbb", 30, "\xdb\xc4\xaf"},
        BorderCase{"ACharacterTheCodePageLacks", "snow \xe2\x98\x83.ans", 30, "snow ?.ans"},
        BorderCase{"AnEmojiIsOneMark", "\xf0\x9f\x98\x80!", 30, "?!"},
        BorderCase{"ControlBytesNeverActAsControls", "a\x1b[2Jb\x07\x7f", 30, "a?[2Jb??"},
        BorderCase{"ABrokenByteIsOneMark",
                   "a\xff"
                   "b\x80"
                   "c",
                   30, "a?b?c"},
        BorderCase{"ACutSequenceIsAMarkPerByte", "ab\xe2\x96", 30, "ab??"},
        BorderCase{"AnOverlongFormIsOneMark", "a\xe0\x80\xafz", 30, "a?z"},
        BorderCase{"ASurrogateIsOneMark", "a\xed\xa0\x80z", 30, "a?z"},
        BorderCase{"WidthCountsGlyphsNotBytes", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3,
                   "\x82\x82\xaf"}),
    testing_support::caseName<BorderCase>);

}  // namespace
}  // namespace halfblock
