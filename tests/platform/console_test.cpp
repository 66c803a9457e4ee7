/*
 * Drives a Console over a Vga and a ScriptedHost, and reads the outcome back from three places:
 * the video memory, the Vga's cursor, and the host's record of events and waiting keys. The
 * fixture is built anew for each test, so each starts from the initial screen with nothing queued.
 * Keys and breaks have to be queued on the host before the console call that is to meet them.
 * Attribute changes and control bytes are tested from tables, the rest in single tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_exit.h"
#include "platform/console/console.h"
#include "platform/host/scripted_host.h"
#include "support/case_name.h"
#include "support/screen_picture.h"

namespace halfblock {
namespace {

struct ConsoleFixture : ::testing::Test {
  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};

  // Columns and rows count from 1, as they do for the cursor.
  testing_support::VideoCell cellAt(int column, int row) const {
    return testing_support::cellAt(vga.videoMemory(), column, row);
  }
  std::string rowText(int row, int from, int count) const {
    return testing_support::textAt(vga.videoMemory(), from, row, count);
  }
  std::pair<int, int> cursor() const { return {vga.cursor().column, vga.cursor().row}; }
};

TEST_F(ConsoleFixture, StartTakesTheAttributeUnderTheCursorWithoutBlink) {
  vga.cursor() = {3, 2, true};
  // The attribute is the second byte of a cell: column 3 of row 2 starts at 160 + 4 = 164, so this
  // writes byte 165. 0x9E has the blink bit set, and dropping it leaves the 0x1E expected.
  vga.videoMemory()[cellOffset(3, 2) + 1] = 0x9E;
  console.startConsole();
  EXPECT_EQ(console.textAttribute(), 0x1E);
}

using testing_support::caseName;

struct AttributeCase {
  const char* name;
  TextAttribute before;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*operation)(Console&);
  TextAttribute after;
};

class AttributeRules : public ConsoleFixture,
                       public ::testing::WithParamInterface<AttributeCase> {};

// Brings the console to the attribute `before` by way of the cell under the cursor, then applies
// one operation. For 0xC7, startConsole gives 0x47, setForeground(23) brings back 0xC7, and
// setForeground(9) then leaves 0x49: blink gone, background 4 kept.
TEST_P(AttributeRules, ChangeOnlyTheirBits) {
  const AttributeCase& r = GetParam();
  vga.videoMemory()[1] = r.before;
  vga.cursor() = {1, 1, true};
  console.startConsole();
  // startConsole drops blink, so put it back through the rules under test
  if (r.before & kBlinkBit) console.setForeground(16 + (r.before & kForegroundMask));
  console.setBackground(backgroundOf(r.before));
  r.operation(console);
  EXPECT_EQ(console.textAttribute(), r.after);
}

// A foreground of 16 or more sets blink and keeps its low four bits: 17 on 0x10 gives 0x91. A
// background keeps three bits, so 12 becomes 4 and 0x07 turns into 0x47. Intensity is bit 3 alone,
// which takes 0x71 to 0x79 and 0x7F to 0x77.
INSTANTIATE_TEST_SUITE_P(
    Console, AttributeRules,
    ::testing::Values(
        AttributeCase{"foreground keeps background", 0x47, [](Console& c) { c.setForeground(2); },
                      0x42},
        AttributeCase{"foreground clears blink", 0xC7, [](Console& c) { c.setForeground(9); },
                      0x49},
        AttributeCase{"foreground above 15 blinks", 0x10, [](Console& c) { c.setForeground(17); },
                      0x91},
        AttributeCase{"foreground 31 is blinking white", 0x00,
                      [](Console& c) { c.setForeground(31); }, 0x8F},
        AttributeCase{"background keeps the rest", 0x8F, [](Console& c) { c.setBackground(3); },
                      0xBF},
        AttributeCase{"background uses three bits", 0x07, [](Console& c) { c.setBackground(12); },
                      0x47},
        AttributeCase{"intensity on", 0x71, [](Console& c) { c.setIntensity(); }, 0x79},
        AttributeCase{"intensity off", 0x7F, [](Console& c) { c.clearIntensity(); }, 0x77}),
    caseName<AttributeCase>);

TEST_F(ConsoleFixture, ClearScreenFillsBlanksInTheAttributeAndHomesTheCursor) {
  console.setForeground(14);
  console.setBackground(1);
  // Moves the cursor away from the corner, so that finding it at 1, 1 shows clearScreen put it
  // there.
  console.setCursor(40, 12);
  console.clearScreen();
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const testing_support::VideoCell c = cellAt(column, row);
      ASSERT_EQ(c.character, 32);
      // Background 1 in the high four bits and foreground 14 in the low make 0x1E.
      ASSERT_EQ(c.attribute, 0x1E);
    }
  }
}

// A move with either coordinate out of range is dropped whole, not clamped: 81, 1 leaves the row
// at 6 as well. The last move shows that the far corner itself is accepted.
TEST_F(ConsoleFixture, CursorOffTheScreenStaysPut) {
  console.setCursor(5, 6);
  for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    console.setCursor(c, r);
    EXPECT_EQ(cursor(), std::make_pair(5, 6)) << c << "," << r;
  }
  console.setCursor(80, 25);
  EXPECT_EQ(cursor(), std::make_pair(80, 25));
}

struct WriteCase {
  const char* name;
  std::pair<int, int> start;
  std::string text;
  std::pair<int, int> end;
  std::string row1;  // the first 6 characters of row 1 afterwards
};

class WriteTextControlBytes : public ConsoleFixture,
                              public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTextControlBytes, ActInsteadOfBeingPut) {
  const WriteCase& r = GetParam();
  // Clearing first makes the cells the text does not reach read as spaces in row 1.
  console.setForeground(7);
  console.clearScreen();
  console.setCursor(r.start.first, r.start.second);
  console.writeText(r.text);
  EXPECT_EQ(cursor(), r.end);
  EXPECT_EQ(rowText(1, 1, 6), r.row1);
}

// A backspace steps left, so in "ab\bX" the X lands on the b and the cursor ends at column 3. A
// line feed moves down only: a is put at column 3, b at column 4 of row 2. A carriage return here
// stays on its row, unlike in the interpreter.
INSTANTIATE_TEST_SUITE_P(
    Console, WriteTextControlBytes,
    ::testing::Values(WriteCase{"plain", {1, 1}, "abc", {4, 1}, "abc   "},
                      WriteCase{"backspace", {1, 1}, "ab\bX", {3, 1}, "aX    "},
                      WriteCase{"backspace stops at column 1", {1, 1}, "\b\bZ", {2, 1}, "Z     "},
                      WriteCase{"line feed keeps the column", {3, 1}, "a\nb", {5, 2}, "  a   "},
                      WriteCase{"carriage return", {1, 1}, "abc\rX", {2, 1}, "Xbc   "},
                      WriteCase{"bell is not put", {1, 1}, "a\ab", {3, 1}, "ab    "}),
    caseName<WriteCase>);

TEST_F(ConsoleFixture, BellRingsTheHost) {
  console.writeText("\a");
  ASSERT_EQ(host.events().size(), 1u);
  EXPECT_TRUE(std::holds_alternative<BellRung>(host.events()[0]));
}

TEST_F(ConsoleFixture, WritingPastColumn80WrapsAndBelowRow25Scrolls) {
  console.setForeground(7);
  console.clearScreen();
  console.setCursor(79, 1);
  console.writeText("abc");
  EXPECT_EQ(rowText(1, 79, 2), "ab");
  EXPECT_EQ(cellAt(1, 2).character, 'c');
  EXPECT_EQ(cursor(), std::make_pair(2, 2));

  // Overwrites the start of row 1, so that a c found there later can only have come up from row 2.
  console.setCursor(1, 1);
  console.writeText("top");
  console.setForeground(10);
  console.setCursor(80, 25);
  // The scroll happens as soon as the last cell is filled, without waiting for another character,
  // which is why Z is found on row 24.
  console.writeText("Z");  // the last cell: the screen scrolls
  EXPECT_EQ(cursor(), std::make_pair(1, 25));
  EXPECT_EQ(cellAt(80, 24).character, 'Z');
  EXPECT_EQ(cellAt(1, 1).character, 'c');    // row 2 moved up to row 1
  EXPECT_EQ(cellAt(1, 25).attribute, 0x0A);  // the new row takes the text colour
}

// These scrolls clear the new row to attribute 0, whereas the scroll caused by writing text uses
// the text colour. Rows start as A to Y; scrolling up loses A, and scrolling down brings a blank
// row to the top, not A.
TEST_F(ConsoleFixture, BiosScrollsLeaveABlankRowOfAttributeZero) {
  for (int row = 1; row <= 25; ++row) {
    console.setCursor(1, row);
    console.writeText(std::string(1, static_cast<char>('A' + row - 1)));
  }
  console.scrollScreenUp();
  EXPECT_EQ(cellAt(1, 1).character, 'B');
  EXPECT_EQ(cellAt(1, 24).character, 'Y');
  EXPECT_EQ(cellAt(1, 25).character, 32);
  EXPECT_EQ(cellAt(1, 25).attribute, 0);
  console.scrollScreenDown();
  EXPECT_EQ(cellAt(1, 2).character, 'B');
  EXPECT_EQ(cellAt(1, 25).character, 'Y');
  EXPECT_EQ(cellAt(80, 1).character, 32);
  EXPECT_EQ(cellAt(80, 1).attribute, 0);
}

// One read returns one key, also for extended keys such as the arrows, with no second read for a
// scan code.
TEST_F(ConsoleFixture, KeysArriveWholeExtendedOrNot) {
  host.pushKeys({'a', keys::kDown, keys::kEsc, keys::kF12});
  EXPECT_EQ(console.readKeyCode(), 'a');
  EXPECT_EQ(console.readKeyCode(), keys::kDown);
  EXPECT_EQ(console.readKeyCode(), keys::kEsc);
  EXPECT_EQ(console.readKeyCode(), keys::kF12);
}

// The break wins over a key that is already waiting, and that key is discarded with it.
TEST_F(ConsoleFixture, CtrlBreakAtAKeyReadEndsWith255) {
  host.pushBreak();
  host.pushKey('x');
  try {
    console.readKeyCode();
    FAIL() << "the program went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 255);
    EXPECT_EQ(e.report, "^C\r\n");
  }
  EXPECT_EQ(host.pendingKeys(), 0u);  // the keyboard buffer was emptied
}

// The break is looked for before any of the text is put. ^C appears at the cursor in its place,
// and the cursor goes on to the start of the next row.
TEST_F(ConsoleFixture, CtrlBreakAtATextWriteShowsCaretC) {
  console.setCursor(5, 3);
  host.pushBreak();
  EXPECT_THROW(console.writeText("never"), ProgramExit);
  EXPECT_EQ(rowText(3, 5, 5), "^C   ");
  EXPECT_EQ(cursor(), std::make_pair(1, 4));
}

// The first event recorded is the 19 Hz tone, so the calls with 18 and 0 left nothing behind. The
// host's clock moves by the scripted delay, which makes the 10 ms exact.
TEST_F(ConsoleFixture, ToneOfEighteenHertzOrLessDoesNothing) {
  console.startTone(18);
  console.startTone(0);
  console.startTone(19);
  console.delayMs(10);
  console.stopTone();
  ASSERT_EQ(host.events().size(), 4u);
  EXPECT_EQ(std::get<ToneStarted>(host.events()[0]).hertz, 19);
  EXPECT_EQ(std::get<Paused>(host.events()[2]).duration, std::chrono::milliseconds(10));
  EXPECT_TRUE(std::holds_alternative<ToneStopped>(host.events()[3]));
  EXPECT_EQ(host.now(), std::chrono::milliseconds(10));
}

TEST_F(ConsoleFixture, CopyToVideoStaysInsideVideoMemory) {
  const std::vector<std::uint8_t> bytes(200, 0xAB);
  // Only the first 100 of the 200 bytes fit and the rest are dropped. The byte just before the
  // copy is an attribute and still holds the initial 0x07.
  console.copyToVideo(kScreenBytes - 100, bytes);
  EXPECT_EQ(vga.videoMemory()[kScreenBytes - 1], 0xAB);
  EXPECT_EQ(vga.videoMemory()[kScreenBytes - 101], 0x07);
}

TEST_F(ConsoleFixture, CursorShape) {
  console.hideCursor();
  EXPECT_FALSE(vga.cursor().visible);
  console.showCursor();
  EXPECT_TRUE(vga.cursor().visible);
}

}  // namespace
}  // namespace halfblock
