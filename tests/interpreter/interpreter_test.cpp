/*
 * Feeds short ANSI texts byte by byte to an interpreter on an emulated machine, then compares the
 * page, cursor, colours and collector with tables of expected results. A typical case builds an
 * ArtMachine and a page, passes the text through feedFile, which starts the page first, and reads
 * the interpreter afterwards. No machine is shared between tests, because a saved cursor place
 * survives from file to file; FileToFileTest loads several files on one machine to show it.
 * ParameterValueTest calls the number reader alone, and its rules explain many of the odd-looking
 * cursor and colour cases. Columns and rows count from 1; a cell is a character byte and an
 * attribute byte.
 */
#include "interpreter/interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "art_machine.h"
#include "interpreter/page.h"
#include "interpreter/sequence_values.h"
#include "page_runs.h"
#include "support/case_name.h"
#include "support/screen_picture.h"

namespace halfblock {
namespace {

using namespace std::string_literals;

// A macro rather than a constant, so that it joins the literals beside it. It must stay a literal
// of its own: a hexadecimal escape takes in every hex digit that follows, so "\x1bCX" would read
// the C as part of the number.
#define ESC "\x1b"

using testing_support::testNameOf;

// The one-argument form fixes the geometry to the 400 by 80 page and leaves the filling to the
// overload that takes a geometry. Its callers dereference the result at once, so they rely on the
// allocation succeeding.
std::optional<Page> pageFilledWith(std::uint8_t fill) {
  return pageFilledWith(kClassicPage, fill);
}

// Uses just the runs and the fill of the case. Cells outside the runs are expected to keep the
// fill, which is how a stray write or erase shows up.
std::optional<Page> expectedPage(const PageCase& c) {
  return pageWithRuns(kClassicPage, c.runs, c.fill);
}

class PageTest : public testing::TestWithParam<PageCase> {};

TEST_P(PageTest, LeavesCellsAndCursor) {
  const PageCase& c = GetParam();
  ArtMachine machine;
  // The fill goes in before feedFile starts the page, and the expected page still has it, so these
  // cases also require that starting a page leaves its cells alone.
  auto page = pageFilledWith(c.fill);
  machine.feedFile(*page, c.input);

  expectSamePage(*page, *expectedPage(c));
  const ArtCursor& cursor = machine.interpreter.cursor();
  EXPECT_EQ(cursor.column, c.column);
  EXPECT_EQ(cursor.row, c.row);
  // Position is a third record of the same place and has to agree with column and row even off the
  // page. Row 10, column 100 gives 9 * 160 + 99 * 2 = 1638, which is also row 11, column 20; row
  // 0, column 0 gives -162.
  EXPECT_EQ(cursor.position, (c.row - 1) * 160 + (c.column - 1) * 2);
}

// GoogleTest accepts letters, digits and underscores in a parameter name, while the case names are
// sentences with blanks, so they go through testNameOf. Two names that come out equal within one
// instantiation would clash.
std::string pageCaseName(const testing::TestParamInfo<PageCase>& info) {
  return testNameOf(info.param.name);
}

// Exactly one row wide, so the last character folds the cursor to column 1 of the next row. A CR
// LF after it then moves down once more and leaves an empty row.
const std::string k80a(80, 'a');
const std::string k80b(80, 'b');

// A carriage return does the whole line change, to column 1 of the next row, and a line feed does
// nothing: after 50 a's and a line feed the b's go on at column 51. The s suffix on the control
// bytes matters, as a plain literal would end at its leading zero byte. Bold is kept apart from
// the colour, so green after bold is 0x02 with bit 3 added, 0x0A.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, PageTest,
    testing::Values(
        PageCase{"empty file", "", {}, 1, 1},
        PageCase{"CR LF moves to the next row", "AB\r\nC", {{1, 1, "AB"}, {1, 2, "C"}}, 2, 2},
        PageCase{"80 characters and CR LF leave an empty row",
                 k80a + "\r\nX",
                 {{1, 1, k80a}, {1, 3, "X"}},
                 2,
                 3},
        PageCase{"79 characters and CR LF",
                 std::string(79, 'a') + "\r\nX",
                 {{1, 1, std::string(79, 'a')}, {1, 2, "X"}},
                 2,
                 2},
        PageCase{"line feeds alone never move",
                 std::string(50, 'a') + "\n" + std::string(50, 'b'),
                 {{1, 1, std::string(50, 'a')},
                  {51, 1, std::string(30, 'b')},
                  {1, 2, std::string(20, 'b')}},
                 21,
                 2},
        PageCase{"one carriage return", "\r", {}, 1, 2},
        PageCase{"two carriage returns", "\r\r", {}, 1, 3},
        PageCase{"carriage return from within a row", "abc\r", {{1, 1, "abc"}}, 1, 2},
        PageCase{"control bytes are characters", "\0\a\b\t\x0C"s, {{1, 1, "\0\a\b\t\x0C"s}}, 6, 1},
        PageCase{"a character in column 80 folds at once", ESC "[1;80Hx", {{80, 1, "x"}}, 1, 2},
        PageCase{"bold outlives colour commands",
                 ESC "[1mA" ESC "[32mB" ESC "[0mC",
                 {{1, 1, "A", 0x0F}, {2, 1, "B", 0x0A}, {3, 1, "C", 0x07}},
                 4,
                 1},
        PageCase{"bold reaches the line after a CR LF", ESC "[1m\r\nA", {{1, 2, "A", 0x0F}}, 2, 2}),
    pageCaseName);

// Covers where a sequence ends and how much of it counts. With ten parameter bytes kept, the long
// C command reads 0000000005 and moves 5 columns; all twenty digits would be too large a number
// and move 0. In "(5axB" the a does not end anything because no [ follows the ESC, and B then
// finds "5ax", which is no number, and moves 0. After 300 digits the collector has overwritten its
// own ESC, so the m and the A are swallowed until the next ESC starts afresh.
INSTANTIATE_TEST_SUITE_P(
    SequenceCollection, PageTest,
    testing::Values(
        PageCase{"an unknown final byte ends the sequence with no command",
                 ESC "[2Ehello",
                 {{1, 1, "hello"}},
                 6,
                 1},
        PageCase{"ESC s alone saves the cursor",
                 "ab" ESC "s\r\n" ESC "[uC",
                 {{1, 1, "ab"}, {3, 1, "C"}},
                 4,
                 1},
        PageCase{"a final letter right after ESC runs its command", ESC "CX", {{2, 1, "X"}}, 3, 1},
        PageCase{"the second byte is not examined", "\r\r" ESC "(AX", {{1, 2, "X"}}, 2, 2},
        PageCase{"a lower-case a ends the sequence with no command",
                 ESC "[5axyz",
                 {{1, 1, "xyz"}},
                 4,
                 1},
        PageCase{"without ESC [ collection goes on to the next final letter",
                 ESC "(5axBQ",
                 {{1, 1, "Q"}},
                 2,
                 1},
        PageCase{"ignored letters drop their sequences",
                 ESC "[?7l" ESC "[6n" ESC "[2p" ESC "[5;5RX",
                 {{1, 1, "X"}},
                 2,
                 1},
        PageCase{
            "an ESC drops an unfinished sequence", ESC "[3" ESC "[1mA", {{1, 1, "A", 0x0F}}, 2, 1},
        PageCase{"only ten parameter bytes reach the command",
                 ESC "[00000000050000000005CX",
                 {{6, 1, "X"}},
                 7,
                 1},
        PageCase{"300 digits wrap the collector over its ESC",
                 ESC "[" + std::string(300, '1') + "mA" + ESC "[mB",
                 {{1, 1, "B"}},
                 2,
                 1}),
    pageCaseName);

// Counts are taken modulo 256 and without a sign: 300 moves 44 and -1 moves 255. Text that is no
// number, such as "1;1" for a one-value command, counts as 0, while no text at all counts as 1. H
// and f accept a column above 80 unfolded, and a save and restore keeps it, but the next character
// or move works from the position. Row 10, column 100 is therefore row 11, column 20 to a
// following Z, and an up command from there lands on row 10, column 20. Forward folds in the same
// way: 80 cells from column 1 are 160 bytes, the start of row 2.
INSTANTIATE_TEST_SUITE_P(
    CursorMoves, PageTest,
    testing::Values(
        PageCase{"up stops at row 1", ESC "[3;5H" ESC "[5A", {}, 5, 1},
        PageCase{"up at row 1", ESC "[A", {}, 1, 1}, PageCase{"forward by 0", ESC "[0C", {}, 1, 1},
        PageCase{"forward by default", ESC "[C", {}, 2, 1},
        PageCase{"back stops at column 1", ESC "[B" ESC "[D", {}, 1, 2},
        PageCase{"forward 79", ESC "[79C", {}, 80, 1},
        PageCase{"forward 80 folds", ESC "[80C", {}, 1, 2},
        PageCase{"forward 159 folds", ESC "[159C", {}, 80, 2},
        PageCase{"forward 300 is 44", ESC "[300C", {}, 45, 1},
        PageCase{"back -1 is 255", ESC "[5;10H" ESC "[-1D", {}, 1, 5},
        PageCase{"two values move by 0", ESC "[3;5H" ESC "[1;1A", {}, 5, 3},
        PageCase{"a non-number moves by 0", ESC "[3;5H" ESC "[?B", {}, 5, 3},
        PageCase{"home", ESC "[5;5H" ESC "[H", {}, 1, 1},
        PageCase{"home with empty values", ESC "[5;5H" ESC "[;H", {}, 1, 1},
        PageCase{"home with zeros", ESC "[5;5H" ESC "[0;0H", {}, 1, 1},
        PageCase{"row only", ESC "[5H", {}, 1, 5}, PageCase{"column only", ESC "[;5H", {}, 5, 1},
        PageCase{"row and empty column", ESC "[5;H", {}, 1, 5},
        PageCase{"f places like H", ESC "[5;7f", {}, 7, 5},
        PageCase{"a second separator makes column 1", ESC "[2;3;4H", {}, 1, 2},
        PageCase{"row 300 is 44", ESC "[300;1H", {}, 1, 44},
        PageCase{"a column above 80 stays until a character", ESC "[10;100H", {}, 100, 10},
        PageCase{
            "the next character folds a column above 80", ESC "[10;100HZ", {{20, 11, "Z"}}, 21, 11},
        PageCase{"a move folds a column above 80", ESC "[10;100H" ESC "[A", {}, 20, 10},
        PageCase{"up 220 from row 250", ESC "[250H" ESC "[220A", {}, 1, 30},
        PageCase{"down 230 from row 1", ESC "[230B", {}, 1, 231},
        PageCase{"row 240", ESC "[240;1HX", {{1, 240, "X"}}, 2, 240},
        PageCase{"restore returns to the saved place",
                 ESC "[3;3H" ESC "[s" ESC "[20;40Hab" ESC "[u",
                 {{40, 20, "ab"}},
                 3,
                 3},
        PageCase{"restore does not fold", ESC "[3;100H" ESC "[s" ESC "[H" ESC "[u", {}, 100, 3},
        PageCase{"set-mode changes nothing", ESC "[2;2H" ESC "[?25h" ESC "[=3h", {}, 2, 2}),
    pageCaseName);

// The erase includes the cursor's own cell, leaves the cursor where it is and ignores its
// parameter, so K, 1K and 2K agree. Column 81 of row 1 has the same offset as column 1 of row 2;
// the row of b's guards against an erase that goes by the offset and runs into the next row.
INSTANTIATE_TEST_SUITE_P(
    EraseRowEnd, PageTest,
    testing::Values(PageCase{"at column 80",
                             k80a + k80b + ESC "[1;80H" ESC "[K",
                             {{1, 1, std::string(79, 'a')}, {1, 2, k80b}},
                             80,
                             1},
                    PageCase{
                        "at column 1", k80a + k80b + ESC "[1;1H" ESC "[K", {{1, 2, k80b}}, 1, 1},
                    PageCase{"from column 40",
                             k80a + k80b + ESC "[1;40H" ESC "[K",
                             {{1, 1, std::string(39, 'a')}, {1, 2, k80b}},
                             40,
                             1},
                    PageCase{"1K like K",
                             k80a + k80b + ESC "[1;40H" ESC "[1K",
                             {{1, 1, std::string(39, 'a')}, {1, 2, k80b}},
                             40,
                             1},
                    PageCase{"2K like K",
                             k80a + k80b + ESC "[1;40H" ESC "[2K",
                             {{1, 1, std::string(39, 'a')}, {1, 2, k80b}},
                             40,
                             1},
                    PageCase{"at column 81 erases nothing",
                             k80a + k80b + ESC "[1;81H" ESC "[K",
                             {{1, 1, k80a}, {1, 2, k80b}},
                             81,
                             1},
                    PageCase{"beyond column 81 erases nothing",
                             k80a + k80b + ESC "[1;100H" ESC "[K",
                             {{1, 1, k80a}, {1, 2, k80b}},
                             100,
                             1}),
    pageCaseName);

// The page starts filled with a pattern, so that anything written or
// erased shows.
constexpr std::uint8_t kPattern = 0xEE;

// A new machine's saved place is column 0, row 0, one row and one cell before the page at -162,
// which makes a restore the short way above it. Dropped characters still advance the cursor: 81 of
// them cover the 162 bytes and Y lands in the first cell. Up is held to row 1 at the least, so
// from row 0 it ends on row 1 with the column still 0. Below the page, rows 255 + 145 reach row
// 400, where 80 z's fit and the last one only moves the cursor.
INSTANTIATE_TEST_SUITE_P(
    OffThePage, PageTest,
    testing::Values(
        PageCase{"restore before any save goes above the page", ESC "[u", {}, 0, 0, kPattern},
        PageCase{"characters above the page are dropped", ESC "[uab", {}, 2, 0, kPattern},
        PageCase{"writing resumes once back on the page",
                 ESC "[u" + std::string(81, 'x') + "Y",
                 {{1, 1, "Y"}},
                 2,
                 1,
                 kPattern},
        PageCase{"a carriage return above the page", ESC "[u\rX", {{1, 1, "X"}}, 2, 1, kPattern},
        PageCase{"up from above the page", ESC "[u" ESC "[A", {}, 0, 1, kPattern},
        PageCase{"erase to row end above the page", ESC "[u" ESC "[K", {}, 0, 0, kPattern},
        PageCase{"text past row 400 is dropped",
                 ESC "[255;1H" ESC "[145B" + std::string(81, 'z'),
                 {{1, 400, std::string(80, 'z')}},
                 2,
                 401,
                 kPattern},
        PageCase{"erase to row end below the page",
                 ESC "[255;1H" ESC "[200B" ESC "[K",
                 {},
                 1,
                 455,
                 kPattern}),
    pageCaseName);

// A sequence followed by X: the attribute X gets and the bold state after it.
struct RenditionCase {
  std::string name;
  std::string input;
  // The default is for sequences that leave the colours a file starts with.
  TextAttribute attribute = kGrey;
  bool bold = false;
};

class RenditionTest : public testing::TestWithParam<RenditionCase> {};

TEST_P(RenditionTest, SetsAttributeAndBold) {
  const RenditionCase& c = GetParam();
  ArtMachine machine;
  auto page = Page::allocate(kClassicPage);
  machine.feedFile(*page, c.input + "X");
  // The X is the last byte fed and moves the position on by one cell, so stepping back one cell
  // finds it wherever the sequence put the cursor. This holds just for cases that leave X on the
  // page, since the result is used as an index.
  const int x = machine.interpreter.position() - kCellBytes;
  EXPECT_EQ(page->bytes()[x], 'X');
  // Both sides are widened to int so that a failure prints numbers instead of characters.
  EXPECT_EQ(int{page->bytes()[x + 1]}, int{c.attribute});
  EXPECT_EQ(machine.interpreter.bold(), c.bold);
}

// An attribute is the background times 16, plus 8 for bold, plus the foreground, and the colour
// numbers are reordered for the VGA: 31 gives 4 and 34 gives 1, so "34;43" is 0x61. An empty piece
// counts as 0 and resets, except a last one after a separator, which is dropped; that is why "1;"
// keeps bold. Of "0;1;5;37;44" ten bytes are kept, so 44 arrives as 4 and changes nothing. Values
// wrap here too: 286 becomes 30, black, and 256 becomes 0, a reset.
INSTANTIATE_TEST_SUITE_P(
    Colours, RenditionTest,
    testing::Values(
        RenditionCase{"reset", ESC "[1;31;44m" ESC "[m", 0x07, false},
        RenditionCase{"bold red", ESC "[1;31m", 0x0C, true}, RenditionCase{"red", ESC "[31m", 0x04},
        RenditionCase{"yellow is brown", ESC "[33m", 0x06},
        RenditionCase{"bold brown is yellow", ESC "[1;33m", 0x0E, true},
        RenditionCase{"blue background", ESC "[44m", 0x17},
        RenditionCase{"blue on yellow", ESC "[34;43m", 0x61},
        RenditionCase{"magenta on cyan", ESC "[35;46m", 0x35},
        RenditionCase{"cyan on white", ESC "[36;47m", 0x73},
        RenditionCase{"green on green", ESC "[32;42m", 0x22},
        RenditionCase{"bold white on blue", ESC "[1;37;44m", 0x1F, true},
        RenditionCase{"bold before a background", ESC "[41;1m", 0x4F, true},
        RenditionCase{"bold then an empty last piece", ESC "[31m" ESC "[1;m", 0x0C, true},
        RenditionCase{"a leading separator resets", ESC "[31m" ESC "[;1m", 0x0F, true},
        RenditionCase{"a doubled separator resets", ESC "[31;;32m", 0x02},
        RenditionCase{"one separator alone resets once", ESC "[31m" ESC "[;m", 0x07},
        RenditionCase{"the cut loses the background", ESC "[0;1;5;37;44m", 0x0F, true},
        RenditionCase{"256 resets", ESC "[31m" ESC "[256m", 0x07},
        RenditionCase{"286 is black", ESC "[286m", 0x00},
        RenditionCase{"a hexadecimal letter ends the sequence", ESC "[31m" ESC "[$1Fm", 0x04},
        RenditionCase{"a blank before the value", ESC "[ 1m", 0x0F, true},
        RenditionCase{"a blank after the value resets", ESC "[1m" ESC "[1 m", 0x07, false},
        RenditionCase{"blink reverse and defaults change nothing",
                      ESC "[31;44m" ESC "[5m" ESC "[7m" ESC "[39m" ESC "[49m", 0x14},
        RenditionCase{"set-mode keeps the colours", ESC "[31m" ESC "[?25h", 0x04}),
    [](const testing::TestParamInfo<RenditionCase>& param) {
      return testNameOf(param.param.name);
    });

// Once ESC [ has been collected, a final byte outside the known commands ends the sequence too,
// among them t, x, @ and ~, so the text after it is drawn. A second [ is such a byte, which is why
// the A after it is text and not an up command. When 300 digits have overwritten the ESC, the t no
// longer qualifies and the A is lost with it. Colours set earlier must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    ForeignSequences, PageTest,
    testing::Values(PageCase{"24-bit colour ends at t", ESC "[1;255;0;0tAB", {{1, 1, "AB"}}, 3, 1},
                    PageCase{"24-bit colour keeps the colours",
                             ESC "[1;31m" ESC "[0;12;200;40tAB",
                             {{1, 1, "AB", 0x0C}},
                             3,
                             1},
                    PageCase{"a device query ends at c", ESC "[0cAB", {{1, 1, "AB"}}, 3, 1},
                    PageCase{"an intermediate byte before x", ESC "[2$xAB", {{1, 1, "AB"}}, 3, 1},
                    PageCase{"insert characters ends at @", ESC "[5@AB", {{1, 1, "AB"}}, 3, 1},
                    PageCase{"a key code ends at ~", ESC "[3~AB", {{1, 1, "AB"}}, 3, 1},
                    PageCase{"a second [ ends the sequence", ESC "[[AB", {{1, 1, "AB"}}, 3, 1},
                    PageCase{
                        "a final byte right after ESC [ ends it", ESC "[tAB", {{1, 1, "AB"}}, 3, 1},
                    PageCase{"a new ESC splits a foreign sequence",
                             ESC "[1;255" ESC "[0;255;0;0tOK",
                             {{1, 1, "OK"}},
                             3,
                             1},
                    PageCase{"a foreign sequence split by a known one",
                             ESC "[1;2" ESC "[32mOK",
                             {{1, 1, "OK", 0x02}},
                             3,
                             1},
                    PageCase{"the letters still act after a foreign one",
                             ESC "[0;1;2;3t" ESC "[2CAB",
                             {{3, 1, "AB"}},
                             5,
                             1},
                    PageCase{"wrapped over its ESC a t ends nothing",
                             ESC "[" + std::string(300, '1') + "tA" + ESC "[mB",
                             {{1, 1, "B"}},
                             2,
                             1}),
    pageCaseName);

// A file with or without iCE colours from its record, then its text and an
// X: the X's attribute, the flag and whether the file asked for iCE colours.
struct IceCase {
  std::string name;
  bool recordAsks = false;
  std::string input;
  TextAttribute attribute = kGrey;
  // The blink state once X is drawn. It can be true just where iCE colours are in force.
  bool blink = false;
  // Stays true once the record or the text has asked, even if a later ?33l switches iCE colours
  // off again.
  bool asked = false;
};

class IceColoursTest : public testing::TestWithParam<IceCase> {};

// The record's request goes in through feedFile and the text's request is part of the input, so
// both ways of asking pass the same checks.
TEST_P(IceColoursTest, SetsBit7OnlyWhereAsked) {
  const IceCase& c = GetParam();
  ArtMachine machine;
  auto page = Page::allocate(kClassicPage);
  machine.feedFile(*page, c.input + "X", c.recordAsks);
  const int x = machine.interpreter.position() - kCellBytes;
  EXPECT_EQ(page->bytes()[x], 'X');
  EXPECT_EQ(int{page->bytes()[x + 1]}, int{c.attribute});
  EXPECT_EQ(machine.interpreter.blink(), c.blink);
  EXPECT_EQ(machine.interpreter.iceColoursAsked(), c.asked);
}

// Where iCE colours are on, SGR 5 or 6 adds bit 7 to the attribute: grey on blue, 0x17, becomes
// 0x97. The flag is kept apart from the colours, so red on cyan chosen after it still gets the
// bit, 0x34 becoming 0xB4. SGR 25 drops the bit and keeps the colours, SGR 0 drops both. ?33l
// clears a flag already set and makes a following SGR 5 do nothing. Only the ? form counts; "=33h"
// asks for nothing.
INSTANTIATE_TEST_SUITE_P(
    Blink, IceColoursTest,
    testing::Values(
        IceCase{"the record asks", true, ESC "[5;44m", 0x97, true, true},
        IceCase{"fast blink too", true, ESC "[6m", 0x87, true, true},
        IceCase{"colour changes keep the flag", true, ESC "[5m" ESC "[31m" ESC "[46m", 0xB4, true,
                true},
        IceCase{"with bold, white on a bright background", true, ESC "[1;5;37;41m", 0xCF, true,
                true},
        IceCase{"SGR 25 clears the flag", true, ESC "[5;44m" ESC "[25m", 0x17, false, true},
        IceCase{"SGR 0 clears the flag", true, ESC "[5;44m" ESC "[0m", 0x07, false, true},
        IceCase{"the text asks", false, ESC "[?33h" ESC "[5;42m", 0xA7, true, true},
        IceCase{"?33l ends it from there", false, ESC "[?33h" ESC "[5m" ESC "[?33lY" ESC "[5m",
                0x07, false, true},
        IceCase{"?33l ends the record's too", true, ESC "[?33l" ESC "[5m", 0x07, false, true},
        IceCase{"other modes ask nothing", false, ESC "[?25h" ESC "[=33h" ESC "[5m", 0x07, false,
                false},
        IceCase{"a file that does not ask", false, ESC "[5;44m", 0x17, false, false},
        IceCase{"blink reaches the line after a CR LF", true, ESC "[5m\r\n", 0x87, true, true}),
    [](const testing::TestParamInfo<IceCase>& param) { return testNameOf(param.param.name); });

// Loads two files on one machine and one page. The second file starts at the first cell again, so
// its B replaces the A and byte 1 is the attribute of both in turn: 0x87 while the first file's
// request held, 0x07 after it.
TEST(IceColoursTest, EachFileStartsWithoutThem) {
  ArtMachine machine;
  auto page = Page::allocate(kClassicPage);
  machine.feedFile(*page, ESC "[?33h" ESC "[5mA");
  ASSERT_EQ(page->bytes()[1], 0x87);
  machine.feedFile(*page, ESC "[5mB");
  EXPECT_EQ(page->bytes()[1], 0x07);
  EXPECT_FALSE(machine.interpreter.iceColoursAsked());
  EXPECT_FALSE(machine.interpreter.blink());
}

// The parameter is the erase sequence itself.
class ErasePageTest : public testing::TestWithParam<std::string> {};

// The erase clears 25 rows of the page, a screenful of 4000 bytes, and sends the cursor home. Rows
// below that keep their text, so the page must be filled deeper than one screen for the limit to
// show.
TEST_P(ErasePageTest, ClearsTheTopOfThePageAndTheScreen) {
  ArtMachine machine;
  auto page = Page::allocate(kClassicPage);
  std::string thirtyRows;
  // Runs past Z: rows 27 to 30 hold the four characters that follow it in ASCII. None of them acts
  // as a command, as no ESC comes before them.
  for (char c = 'A'; c < 'A' + 30; ++c) thirtyRows += std::string(5, c) + "\r\n";
  machine.feedFile(*page, thirtyRows + GetParam() + "Q");

  std::vector<TextRun> rows = {{1, 1, "Q"}};
  // Rows 26 to 30 are the ones below the cleared screenful. Row 26 holds 'A' + 25, which is Z.
  for (int row = 26; row <= 30; ++row) {
    rows.push_back({1, row, std::string(5, static_cast<char>('A' + row - 1))});
  }
  expectSamePage(*page, *expectedPage(PageCase{"", "", rows}));
  const auto& video = machine.vga.videoMemory();
  // Q was drawn after the erase and yet the video memory is all zeros, so this also shows that
  // characters go to the page and not to the screen.
  EXPECT_TRUE(std::all_of(video.begin(), video.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(machine.interpreter.position(), kCellBytes);
}

// The four forms must behave alike, whatever their parameter. Cases are named by index because the
// sequences contain bytes a test name cannot hold.
INSTANTIATE_TEST_SUITE_P(EveryForm, ErasePageTest,
                         testing::Values(ESC "[2J", ESC "[J", ESC "[0J", ESC "[1J"),
                         [](const testing::TestParamInfo<std::string>& param) {
                           return "form" + std::to_string(param.index);
                         });

struct ValueCase {
  std::string text;
  int value = 0;
};

class ParameterValueTest : public testing::TestWithParam<ValueCase> {};

// The result is a byte, hence the widening to int. The text is printed in quotes so that leading
// and trailing blanks can be seen in a failure.
TEST_P(ParameterValueTest, ReadsModulo256) {
  EXPECT_EQ(int{parameterValue(GetParam().text)}, GetParam().value)
      << '"' << GetParam().text << '"';
}

// A number is read as 32 bits and its low byte is the value: 300 is 256 + 44, -5 gives 251, and
// -2147483647 is 0x80000001 and gives 1. Blanks may lead, and $ marks hexadecimal in either letter
// case, with the sign before it. Hexadecimal may use all 32 bits, and leading zeros do not count
// towards that size.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParameterValueTest,
    testing::Values(ValueCase{"", 0}, ValueCase{"   ", 0}, ValueCase{"5", 5}, ValueCase{"  5", 5},
                    ValueCase{"+5", 5}, ValueCase{" -5", 251}, ValueCase{"-1", 255},
                    ValueCase{"300", 44}, ValueCase{"256", 0}, ValueCase{"0042", 42},
                    ValueCase{"2147483647", 255}, ValueCase{"-2147483647", 1}, ValueCase{"$1F", 31},
                    ValueCase{"$1f", 31}, ValueCase{"-$1", 255}, ValueCase{"$FFFFFFFF", 255},
                    ValueCase{"$0000000FF", 255}));

// One wrong character makes the whole text 0; the digits before it are not used. "1;2" is
// therefore 0, which is why a cursor move given two values stays put, and a trailing blank turns
// "5 " into 0 although a leading one is harmless.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ParameterValueTest,
    testing::Values(ValueCase{"-", 0}, ValueCase{"+", 0}, ValueCase{"$", 0}, ValueCase{"-$", 0},
                    ValueCase{"5 ", 0}, ValueCase{"- 5", 0}, ValueCase{"1;2", 0},
                    ValueCase{"1a", 0}, ValueCase{"--1", 0}, ValueCase{"+-1", 0},
                    ValueCase{"$G", 0}, ValueCase{"$-1", 0}, ValueCase{"0x1F", 0},
                    // Values that do not fit: each would leave non-zero low bits if read on.
                    ValueCase{"2147483903", 0}, ValueCase{"4294967297", 0},
                    ValueCase{"-2147483649", 0}, ValueCase{"$1FFFFFFFF", 0}));

// What outlives one file, and what each file starts afresh.
class FileToFileTest : public testing::Test {
 protected:
  // Replaces the page but keeps the machine, so whatever carries over from an earlier file comes
  // from the interpreter. The new page starts zero-filled, and no mark of the last file can be
  // taken for one of this.
  void loadFile(std::string_view bytes) {
    page_ = Page::allocate(kClassicPage);
    machine_.feedFile(*page_, bytes);
  }
  // The member hides the free function of the same name, so the call has to be qualified.
  testing_support::VideoCell cellAt(int column, int row) const {
    return testing_support::cellAt(page_->bytes(), column, row);
  }

  // GoogleTest builds a new fixture for each test, so a saved place or an open sequence passes
  // between the files of one test and not between tests.
  ArtMachine machine_;
  std::optional<Page> page_;
};

TEST_F(FileToFileTest, RestoreReturnsToAPlaceSavedInAnEarlierFile) {
  loadFile(ESC "[5;7H" ESC "[s");
  loadFile(ESC "[uX");
  EXPECT_EQ(cellAt(7, 5).character, 'X');
}

// If collecting went on into the second file, the two parts would join to "1;31m" and X alone
// would be drawn. Instead 1 and m are plain text. The first check makes sure that the sequence was
// really open when the file ended.
TEST_F(FileToFileTest, AFileEndingInsideASequenceLeavesTheNextOutOfIt) {
  loadFile(ESC "[1;3");
  EXPECT_TRUE(machine_.interpreter.collector().collecting);
  loadFile("1mX");
  EXPECT_FALSE(machine_.interpreter.collector().collecting);
  EXPECT_EQ(cellAt(1, 1).character, '1');
  EXPECT_EQ(cellAt(2, 1).character, 'm');
  EXPECT_EQ(cellAt(3, 1).character, 'X');
}

// The first file leaves bold, both colours and the cursor changed. The second must begin without
// them and at the first cell, which is why the position after one character is one cell.
TEST_F(FileToFileTest, EachFileStartsLightGreyOnBlackWithBoldOff) {
  loadFile("ab" ESC "[1;31;44m" ESC "[5;5H");
  EXPECT_TRUE(machine_.interpreter.bold());
  loadFile("X");
  EXPECT_FALSE(machine_.interpreter.bold());
  EXPECT_EQ(cellAt(1, 1).character, 'X');
  EXPECT_EQ(cellAt(1, 1).attribute, kGrey);
  EXPECT_EQ(machine_.interpreter.position(), kCellBytes);
}

TEST(ResetInterpreterTest, StopsCollectingAndClearsTheCollector) {
  ArtMachine machine;
  auto page = Page::allocate(kClassicPage);
  // ESC, [ and 254 digits are 256 non-zero bytes, enough to cover the 255 bytes checked below, so
  // zeros found there come from the reset.
  machine.feedFile(*page, ESC "[" + std::string(254, '7'));
  ASSERT_TRUE(machine.interpreter.collector().collecting);

  machine.interpreter.resetInterpreter();
  const EscapeCollector& collector = machine.interpreter.collector();
  EXPECT_FALSE(collector.collecting);
  EXPECT_EQ(collector.index, 0);
  EXPECT_TRUE(std::all_of(collector.buffer.begin(), collector.buffer.begin() + 255,
                          [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace halfblock
