// Stored names as the CP437 bytes the screen shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/archive/archive_name.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::caseName;

struct NameCase {
  std::string name;
  std::string stored;
  std::string shown;
  // Failure messages then show the row's name instead of its raw bytes.
  friend void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }
};

// In the second row the two bytes c3 a9 are one character, which CP437 holds at 82. A character
// with no CP437 glyph becomes a single question mark, whether it took three bytes or four. Where a
// name is not well-formed UTF-8 (overlong, surrogate, cut short, past U+10FFFF), its bytes are
// expected back unchanged.
const std::vector<NameCase> kNameCases = {
    {"AsciiStays", "GROUP/ART.ANS", "GROUP/ART.ANS"},
    {"Utf8LetterToItsByte", "caf\xc3\xa9.ans", "caf\x82.ans"},
    {"Utf8BlockToItsByte", "\xe2\x96\x88\xe2\x96\x91", "\xdb\xb0"},
    {"Utf8WithoutCp437Glyph", "\xe2\x82\xac uro \xe4\xb8\xad", "? uro ?"},
    {"Cp437BytesStay", "caf\x82.ans", "caf\x82.ans"},
    {"ControlBytesStayGlyphs", "\x01\x1b[2J\x7f", "\x01\x1b[2J\x7f"},
    {"OverlongFormIsNoUtf8", "\xc0\xaf", "\xc0\xaf"},
    {"SurrogateIsNoUtf8", "\xed\xa0\x80", "\xed\xa0\x80"},
    {"CutSequenceIsNoUtf8", "ab\xe2\x96", "ab\xe2\x96"},
    {"PastUnicodeIsNoUtf8", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
    {"FourByteCharacter", "\xf0\x9f\x8e\xa8.ans", "?.ans"},
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, ShowAsCp437) {
  EXPECT_EQ(nameAsCp437(GetParam().stored), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Archive, Names, ::testing::ValuesIn(kNameCases), caseName<NameCase>);

}  // namespace
}  // namespace halfblock
