// PCBoard and Avatar files: their codes through the filter in front of the
// interpreter, with every other byte acting as in ANSI, in whole files and
// in files handed over in spans cut anywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decoders/avatar_codes.h"
#include "decoders/pcboard_codes.h"
#include "interpreter/load_art.h"
#include "platform/console/console.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::caseName;

// The span only views the string, so the string must outlive it.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A text held in memory, handed over `span` bytes at a time.
class SpanText {
 public:
  // Keeps a view of bytes, not a copy, so the string passed in must live as long as this object. A
  // span of 0 would make text() empty from the start.
  SpanText(const std::string& bytes, std::size_t span) : bytes_(bytesOf(bytes)), span_(span) {}
  // Shows the next bytes without using them up; the place moves only through skip(). The last
  // piece may be shorter than span_, and at the end it is empty. With 5 bytes and a span of 2,
  // skipping each piece whole gives 2, 2, 1 and then 0 bytes.
  std::span<const std::uint8_t> text() const {
    const auto rest = bytes_.subspan(next_);
    return rest.first(std::min(span_, rest.size()));
  }
  // count must not go beyond the bytes left, because text() takes a subspan from next_ and that
  // has to stay within bytes_.
  void skip(std::size_t count) { next_ += count; }
  std::size_t bytesRead() const { return next_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t span_ = 0;
  std::size_t next_ = 0;
};

// What a load leaves behind once its interpreter is gone: the page, how far into the file it got,
// and whether it ran past the page's last row.
struct Loaded {
  std::optional<Page> page;
  std::size_t bytesRead = 0;
  bool pastPage = false;
};

// Every call builds its own Vga, host, console and interpreter, so no colour, cursor place or
// half-read code carries over from one span size to the next. The default page has 400 rows, far
// more than the cases in the tables use.
template <class Codes>
Loaded load(const std::string& file, std::size_t span, PageGeometry geometry = {80, 400}) {
  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};
  Interpreter interpreter{console};
  interpreter.resetInterpreter();
  Loaded loaded{Page::allocate(geometry)};
  SpanText text(file, span);
  loadWithCodes<Codes>(interpreter, *loaded.page, text);
  loaded.bytesRead = text.bytesRead();
  // Read here because the interpreter goes away when the function returns.
  loaded.pastPage = interpreter.pastPage();
  return loaded;
}

// The first cells of a row: characters (0 shown as '.') and attributes in hex.
std::string rowText(const Page& page, int row, int columns) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string characters;
  std::string attributes;
  const auto cells = page.row(row);
  for (std::size_t c = 0; c < static_cast<std::size_t>(columns); ++c) {
    characters += cells[c * 2] == 0 ? '.' : static_cast<char>(cells[c * 2]);
    // The high half of the attribute comes first, so 0x1f reads as 1f. An untouched cell reads as
    // a dot and 00.
    attributes += {kHex[cells[c * 2 + 1] >> 4], kHex[cells[c * 2 + 1] & 15]};
  }
  return characters + " " + attributes;
}

struct CodesCase {
  std::string name;
  std::string file;
  // The length of this list sets how many rows are compared; rows after it are not looked at.
  std::vector<std::string> rows;  // the first 6 cells of rows 1, 2, ...
};

std::vector<std::string> firstRows(const Page& page, std::size_t count) {
  std::vector<std::string> rows;
  for (std::size_t row = 1; row <= count; ++row)
    rows.push_back(rowText(page, static_cast<int>(row), 6));
  return rows;
}

template <class Codes>
void expectCodes(const CodesCase& c) {
  // The first span hands over the whole file at once, and the 1 added keeps it above 0. Spans of
  // 1, 2 and 3 break the codes at different places, so a code must act the same when its bytes
  // arrive in pieces. For @X1F, a span of 3 gives @X1 and then F.
  for (const std::size_t span :
       {c.file.size() + 1, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    const Loaded loaded = load<Codes>(c.file, span);
    EXPECT_EQ(firstRows(*loaded.page, c.rows.size()), c.rows) << "in spans of " << span;
  }
}

class PcBoardTest : public testing::TestWithParam<CodesCase> {};
TEST_P(PcBoardTest, TakesItsCodesAndLeavesTheRestToAnsi) {
  expectCodes<PcBoardCodes>(GetParam());
}

// An @ that starts no complete, known code is printed and reading goes on with the next byte, so
// @@X1FA prints one @ and then A in 1f. An @ that ends an escape sequence belongs to the sequence,
// which leaves X1FA as text. @X sets the whole attribute: after bold red, @X07 gives plain 07.
// Cleared cells are 0 in both bytes, not spaces.
INSTANTIATE_TEST_SUITE_P(
    Codes, PcBoardTest,
    testing::Values(
        CodesCase{"an attribute", "@X1FHi", {"Hi.... 1f1f00000000"}},
        CodesCase{"blink and a bright background digit", "@XF0A@x8fB", {"A@x8fB f0f0f0f0f0f0"}},
        CodesCase{"lower case hex digits", "@X8fA", {"A..... 8f0000000000"}},
        CodesCase{
            "clear and home", "AB\r\nCD@CLS@E", {"E..... 070000000000", "...... 000000000000"}},
        CodesCase{"a column", "ABCDEF@POS:3@X", {"ABXDEF 070707070707"}},
        CodesCase{"a column on the second row",
                  "A\r\nBCD@POS:2@X",
                  {"A..... 070000000000", "BXD... 070707000000"}},
        CodesCase{"column 0 is column 1", "ABC@POS:0@X", {"XBC... 070707000000"}},
        CodesCase{"three digits are no column", "@POS:123@", {"@POS:1 070707070707"}},
        CodesCase{"a digit that is no hex digit", "@XG1A", {"@XG1A. 070707070700"}},
        CodesCase{"an unknown code is text", "@USER@", {"@USER@ 070707070707"}},
        CodesCase{"an at before a code", "@@X1FA", {"@A.... 071f00000000"}},
        CodesCase{"a code cut by the end of the file", "AB@X1", {"AB@X1. 070707070700"}},
        CodesCase{"after a colour sequence", "\x1b[1;31m@X07A", {"A..... 070000000000"}},
        CodesCase{"an at ending a sequence", "\x1b[3@X1FA", {"X1FA.. 070707070000"}},
        CodesCase{"the attribute lasts past a new line",
                  "@X1FA\r\nB",
                  {"A..... 1f0000000000", "B..... 1f0000000000"}}),
    caseName<CodesCase>);

class AvatarTest : public testing::TestWithParam<CodesCase> {};
TEST_P(AvatarTest, TakesItsCodesAndLeavesTheRestToAnsi) {
  expectCodes<AvatarCodes>(GetParam());
}

// Moves start from the cursor, which stands after the last character: after ABC it is in column 4,
// so two lefts put X over B. Blink adds 0x80, turning 07 into 87, and a clear also sets the
// attribute to 03. The repeat of none gives its length, 4, because of its zero byte. Several
// literals are split so that a following A, B, C, E or 2 is not read as part of a hex escape.
INSTANTIATE_TEST_SUITE_P(
    Codes, AvatarTest,
    testing::Values(
        CodesCase{"an attribute", "\x16\x01\x1fHi", {"Hi.... 1f1f00000000"}},
        CodesCase{"blink on",
                  "\x16\x01\x07"
                  "A\x16\x02"
                  "B",
                  {"AB.... 078700000000"}},
        CodesCase{"a repeat", "\x19Z\x05", {"ZZZZZ. 070707070700"}},
        CodesCase{"a repeat of none",
                  std::string("\x19Z\x00"
                              "A",
                              4),
                  {"A..... 070000000000"}},
        CodesCase{"clear, home and cyan",
                  "AB\r\nCD\x0c"
                  "E",
                  {"E..... 030000000000", "...... 000000000000"}},
        CodesCase{"left", "ABC\x16\x05\x16\x05X", {"AXC... 070707000000"}},
        CodesCase{"right", "ABC\x16\x06X", {"ABC.X. 070707000700"}},
        CodesCase{"up",
                  "A\r\nB\x16\x03"
                  "C",
                  {"AC.... 070700000000", "B..... 070000000000"}},
        CodesCase{"down",
                  "A\x16\x04"
                  "B",
                  {"A..... 070000000000", ".B.... 000700000000"}},
        CodesCase{"clear to the row's end",
                  "ABCDE\x16\x05\x16\x05\x16\x05\x16\x07",
                  {"AB.... 070700000000"}},
        CodesCase{"a place", "\x16\x08\x02\x05X", {"...... 000000000000", "....X. 000000000700"}},
        CodesCase{"an unknown command is text",
                  "\x16\x09"
                  "A",
                  {"\x16\x09"
                   "A... 070707000000"}},
        CodesCase{"a command cut by the end of the file", "A\x16", {"A\x16.... 070700000000"}},
        CodesCase{"a code after a colour sequence",
                  "\x1b[1m\x16\x01\x01"
                  "A",
                  {"A..... 010000000000"}},
        CodesCase{"a code byte inside a sequence is the sequence's",
                  "\x1b[\x16"
                  "2CX",
                  {"X..... 070000000000"}}),
    caseName<CodesCase>);

// Forty lines of 7 bytes make 280, but the page has 25 rows. The load must report that it ran past
// the page and leave part of the file unread, with row 25 still filled.
TEST(TextCodesPastThePage, StopTheLoadAsAnsiDoes) {
  std::string file;
  for (int row = 0; row < 40; ++row) file += "@X1FA\r\n";
  const Loaded loaded = load<PcBoardCodes>(file, 16, PageGeometry{80, 25});
  EXPECT_TRUE(loaded.pastPage);
  EXPECT_LT(loaded.bytesRead, file.size());
  EXPECT_EQ(rowText(*loaded.page, 25, 1), "A 1f");
}

}  // namespace
}  // namespace halfblock
