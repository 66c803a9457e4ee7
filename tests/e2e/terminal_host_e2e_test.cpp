// The terminal host end to end: the demo program in a pseudo-terminal,
// its output played by libvterm.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen_facts.h"
#include "vterm_session.h"

namespace halfblock::e2e {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// With COLORTERM set the program sends 24-bit colours without needing an answer from the terminal,
// so cells can be compared with the exact values in kVgaColours.
const Environment kTrueColour = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};

// The PC's 16 text colours at their power-on DAC values, 8 bits a channel.
constexpr std::array<CellRgb, 16> kVgaColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

constexpr std::string_view kTitle = "HALFBLOCK DEMO";
constexpr std::string_view kNotice = "at least 80 \u00d7 25";

SessionOptions demo(int columns = 80, int rows = 25, Environment environment = kTrueColour) {
  SessionOptions o;
  o.program = HB_TERMINAL_DEMO;
  o.environment = std::move(environment);
  // Keeps a COLORTERM inherited from the shell that runs the tests from changing the colours.
  // Tests that name COLORTERM in their environment rely on that setting winning over this removal.
  o.unsetEnvironment = {"COLORTERM"};
  o.columns = columns;
  o.rows = rows;
  return o;
}

// A named function, since it serves both as a bare condition for waitUntil and as the predicate of
// kTitleShown.
bool titleShown(const VtermScreen& s) {
  return s.rowText(1).starts_with(kTitle);
}

const ScreenFact kTitleShown{"title shown", titleShown};
const ScreenFact kTitleGone{"title gone", [](const VtermScreen& s) { return !s.contains(kTitle); }};
const ScreenFact kNoticeShown{"notice shown",
                              [](const VtermScreen& s) { return s.contains(kNotice); }};
const ScreenFact kNoticeGone{"notice gone",
                             [](const VtermScreen& s) { return !s.contains(kNotice); }};

// The cell at a place shows nothing but black.
ScreenFact blackAt(int column, int row) {
  return {cellName(column, row) + " black", [column, row](const VtermScreen& s) {
            const ScreenCell c = s.cell(column, row);
            return c.character == U' ' && c.background.rgb == CellRgb{} && !c.background.isDefault;
          }};
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  // The search goes on one character after the last match, so overlapping matches count too: "aa"
  // is found twice in "aaa". The escape sequences counted here cannot overlap themselves.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The terminal is as the program found it: primary screen, cursor shown,
// autowrap back on after the last time it went off.
void expectGivenBack(const VtermSession& session) {
  // The emulator's state shows how the terminal ended up, while the raw output shows the order of
  // the sequences. Autowrap is checked only in the output, by comparing the last place each
  // sequence occurs.
  const std::string& out = session.output();
  EXPECT_FALSE(session.screen().altScreen());
  EXPECT_TRUE(session.screen().cursor().visible);
  const auto wrapOff = out.rfind("\x1b[?7l");
  const auto wrapOn = out.rfind("\x1b[?7h");
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  ASSERT_NE(wrapOn, std::string::npos);
  // If autowrap was never switched off, wrapOff is npos, the largest value there is, and this
  // fails. The session must therefore have switched it off at least once.
  EXPECT_GT(wrapOn, wrapOff);
  EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h"));
  // Needs a session in 24-bit colours: with no foreground sent that way the right-hand side is
  // npos and the check cannot hold.
  EXPECT_GT(out.rfind("\x1b[0m"), out.rfind("\x1b[38;2"));
}

// After the title, the rows mirror the demo's kKnownCells and must change with them. An attribute
// holds the foreground in its low four bits, the background in the next three and blink in the top
// one: 0x9E at column 5 gives foreground 14, background 1 and blink.
TEST(TerminalHostE2eTest, KnownCellsShowTheirGlyphsAndExactColours) {
  VtermSession session(demo());
  struct Row {
    const char* name;
    int column;
    int row;
    char32_t character;
    int foreground;  // -1: a blank, whose foreground cannot be seen
    int background;
    bool blink;
  };
  // A steady block whose visible colour fills the cell is expected as a blank on that colour: 0xDF
  // with 0x44 has red in both halves, so it is a blank on 4. The blinking full block must keep its
  // glyph, as a blank has nothing that could blink.
  const std::vector<Row> rows = {
      {"text of the title", 1, 1, U'H', 14, 1, false},
      {"full block: a blank on its colour", 1, 2, U' ', -1, 12, false},
      {"byte 0 is a blank", 2, 2, U' ', -1, 7, false},
      {"control byte 1 as its glyph", 3, 2, U'\u263A', 10, 0, false},
      {"light shade", 4, 2, U'\u2591', 15, 4, false},
      {"blink with the background's low bits", 5, 2, U'B', 14, 1, true},
      {"the ESC byte is an arrow", 6, 2, U'\u2190', 7, 0, false},
      {"the bell byte is a bullet", 7, 2, U'\u2022', 7, 0, false},
      {"the CR byte is a note", 8, 2, U'\u266A', 7, 0, false},
      {"a lower half block of two colours", 9, 2, U'\u2584', 12, 1, false},
      {"an upper half block of one colour: a blank on it", 10, 2, U' ', -1, 4, false},
      {"a left half block of two colours", 11, 2, U'\u258C', 12, 1, false},
      {"a right half block of one colour: a blank on it", 12, 2, U' ', -1, 2, false},
      {"a blinking full block stays a block", 13, 2, U'\u2588', 12, 0, true},
      {"a blinking half block of two colours", 14, 2, U'\u2584', 12, 1, true},
  };
  ScreenFacts facts = {kTitleShown, {"cursor shown at 20,3", [](const VtermScreen& s) {
                                       const ScreenCursor c = s.cursor();
                                       return c.visible && c.column == 20 && c.row == 3;
                                     }}};
  for (const Row& r : rows) {
    facts.push_back({r.name, [r](const VtermScreen& s) {
                       const ScreenCell cell = s.cell(r.column, r.row);
                       // The test for a negative foreground comes before the lookup, so
                       // kVgaColours is not indexed with -1. Black backgrounds must have been sent
                       // as a colour, not left at the default.
                       return cell.character == r.character &&
                              (r.foreground < 0 ||
                               cell.foreground.rgb == kVgaColours[r.foreground]) &&
                              cell.background.rgb == kVgaColours[r.background] &&
                              !cell.background.isDefault && cell.blink == r.blink;
                     }});
  }
  EXPECT_EQ(session.waitForFacts(facts), "");
}

TEST(TerminalHostE2eTest, PaletteAndBlinkChangesRepaintInTheNewColours) {
  VtermSession session(demo());
  ASSERT_TRUE(session.waitUntil(titleShown));
  // The demo sets DAC entry 1 to 63, 0, 0. The channels have six bits, so 63 is full strength and
  // shows as 255. The title's yellow comes from another entry and must stay as it was.
  session.send("p");
  ASSERT_EQ(
      session.waitForFacts({backgroundIs(1, 1, {255, 0, 0}), foregroundIs(1, 1, kVgaColours[14])}),
      "");
  // Cell 5,2 has attribute 0x9E, whose upper four bits are 9 once the top bit counts as colour.
  // Colour 9 does not use the DAC entry changed above, so its power-on value is still the right
  // one.
  session.send("b");
  // Blink off: bit 7 makes the background bright (colour 9) instead.
  ASSERT_EQ(session.waitForFacts(
                {{"cell 5,2 steady", [](const VtermScreen& s) { return !s.cell(5, 2).blink; }},
                 backgroundIs(5, 2, kVgaColours[9])}),
            "");
}

// The title's yellow (255,255,85) on blue (0,0,170), in the form sent: as
// colour numbers, or exactly in 24 bits.
ScreenFact titleColours(std::optional<int> foreground, std::optional<int> background) {
  // An empty optional stands for a colour sent in 24 bits and is written as -1 in the description.
  return {"title colours " + std::to_string(foreground.value_or(-1)) + " on " +
              std::to_string(background.value_or(-1)),
          [=](const VtermScreen& s) {
            const ScreenCell c = s.cell(1, 1);
            // Numbered colours show as the emulator's palette has them.
            const bool exact = foreground || (c.foreground.rgb == kVgaColours[14] &&
                                              c.background.rgb == kVgaColours[1]);
            // Comparing the optionals makes an empty expectation demand a cell colour without a
            // number. The exact rgb values are then checked as well, so callers give both numbers
            // or neither.
            return c.foreground.index == foreground && c.background.index == background && exact;
          }};
}

constexpr QueryAnswers kAll = QueryAnswers::kAll;
constexpr QueryAnswers kNoStatus = QueryAnswers::kNoStatusStrings;
constexpr QueryAnswers kNone = QueryAnswers::kNone;

TEST(TerminalHostE2eTest, ColoursAreWhatTheNameOrTheTerminalSays) {
  struct Row {
    const char* name;
    Environment environment;
    QueryAnswers answers;
    std::optional<int> foreground;  // the colour number sent, none for 24-bit
    std::optional<int> background;
  };
  // In the 256-colour cube a number is 16 + 36r + 6g + b, with levels 0, 95, 135, 175, 215 and
  // 255. Yellow 255,255,85 is nearest to levels 5,5,1, so 16 + 180 + 30 + 1 = 227; blue 0,0,170
  // gives 16 + 3 = 19. The 16-colour numbers have red and blue swapped against the PC's: 14
  // becomes 11, and 1 becomes 4.
  const std::vector<Row> rows = {
      {"xterm 256: cube colours, never 0-15", {{"TERM", "xterm-256color"}}, kNoStatus, 227, 19},
      {"plain xterm has 256 too", {{"TERM", "xterm"}}, kNoStatus, 227, 19},
      {"tmux has 256", {{"TERM", "tmux"}}, kNoStatus, 227, 19},
      {"vt100: bright yellow on blue of the 16", {{"TERM", "vt100"}}, kNoStatus, 11, 4},
      {"a name we do not know gets 16", {{"TERM", "hal9000"}}, kNoStatus, 11, 4},
      {"plain xterm that says it takes 24 bits", {{"TERM", "xterm"}}, kAll, {}, {}},
      {"vt100 that says it takes 24 bits", {{"TERM", "vt100"}}, kAll, {}, {}},
      {"COLORTERM truecolor, never asked",
       {{"TERM", "xterm"}, {"COLORTERM", "truecolor"}},
       kNoStatus,
       {},
       {}},
      {"a terminal that answers nothing: 256 after the wait", {{"TERM", "xterm"}}, kNone, 227, 19},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SessionOptions o = demo(80, 25, r.environment);
    o.answers = r.answers;
    VtermSession session(o);
    EXPECT_EQ(session.waitForFacts({kTitleShown, titleColours(r.foreground, r.background)}), "");
  }
}

TEST(TerminalHostE2eTest, KeysOfSeveralTerminalsArriveAsKeyCodes) {
  struct Row {
    const char* name;
    std::string_view bytes;
    std::string_view shown;
  };
  // All rows share one session, and the last key's text stays on row 1 until the next replaces it.
  // Neighbouring rows must therefore expect different codes: with the two F1 rows side by side,
  // the second wait would be met by the first one's text.
  const std::vector<Row> rows = {
      {"xterm Up", "\x1b[A", "key 4800"},
      {"SS3 F1", "\x1bOP", "key 3B00"},
      {"Ctrl+Down with a modifier", "\x1b[1;5B", "key 5000"},
      {"Linux console F1", "\x1b[[A", "key 3B00"},
      {"rxvt Home", "\x1b[7~", "key 4700"},
      {"a lone Esc after the timeout", "\x1b", "key 001B"},
      {"UTF-8 e acute as CP437", "\xc3\xa9", "key 0082"},
      {"Enter as CR", "\r", "key 000D"},
      {"an unknown sequence is swallowed, the key after it is not", "\x1b[200~x", "key 0078"},
  };
  VtermSession session(demo());
  ASSERT_TRUE(session.waitUntil(titleShown));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    session.send(r.bytes);
    // Waiting here before the next row is sent also keeps the lone Esc apart from the bytes that
    // follow it, which could otherwise be read as part of one sequence.
    EXPECT_TRUE(session.waitForText(r.shown));
  }
}

TEST(TerminalHostE2eTest, OneRowScrollGoesOutAsATerminalScroll) {
  VtermSession session(demo());
  ASSERT_TRUE(session.waitUntil(titleShown));
  ASSERT_TRUE(session.waitForText("row 25"));
  // Taken once the title and the last row label are on the screen, so the output after this point
  // belongs to the scroll and not to the first drawing.
  const std::size_t before = session.output().size();
  session.send("s");
  ASSERT_EQ(session.waitForFacts({solidIs(1, 1, kVgaColours[12]),  // row 2 moved up
                                  textIs(1, 2, "row 03"), textIs(1, 24, "row 25"),
                                  textIs(1, 25, "row 26")}),
            "");
  const std::string scroll = session.output().substr(before);
  // The literal is split because D is a hex digit: written in one piece, the escape would be read
  // as the single value 1BD. ESC D moves the cursor down a line and scrolls when it is at the
  // bottom margin.
  EXPECT_NE(scroll.find("\x1b"
                        "D"),
            std::string::npos)
      << "no terminal scroll";
  // The output so far includes the drawing of the whole screen, so it serves as the measure: had
  // that taken 10000 bytes, the scroll would have to stay below 1500. Painting all the rows anew
  // would not fit.
  EXPECT_LT(scroll.size(), before * 15 / 100);
}

TEST(TerminalHostE2eTest, CtrlBreakEndsWithCaretCAnd255OnARestoredTerminal) {
  struct Row {
    const char* name;
    void (*breakIn)(VtermSession&);
  };
  const std::vector<Row> rows = {
      {"Ctrl-C typed", [](VtermSession& s) { s.send("\x03"); }},
      {"SIGINT from outside", [](VtermSession& s) { s.sendSignal(SIGINT); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VtermSession session(demo());
    ASSERT_TRUE(session.waitUntil(titleShown));
    r.breakIn(session);
    const auto status = session.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 255);
    expectGivenBack(session);
    // The report after the give-back; the saved settings' ONLCR is back on,
    // so the terminal adds a CR before its line feed.
    EXPECT_TRUE(session.output().ends_with("\x1b[?1049l^C\r\r\n"));
    EXPECT_TRUE(session.screen().contains("^C"));
    // The title was drawn on the alternate screen, so it must be gone once the main screen is
    // back, while the report stays readable there.
    EXPECT_FALSE(session.screen().contains(kTitle));
  }
}

TEST(TerminalHostE2eTest, EndingSignalsRestoreTheTerminalThenEndTheProgram) {
  struct Row {
    const char* name;
    void (*end)(VtermSession&);
    int signal;
  };
  const std::vector<Row> rows = {
      {"SIGTERM", [](VtermSession& s) { s.sendSignal(SIGTERM); }, SIGTERM},
      {"SIGHUP", [](VtermSession& s) { s.sendSignal(SIGHUP); }, SIGHUP},
      {"abort", [](VtermSession& s) { s.send("a"); }, SIGABRT},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VtermSession session(demo());
    ASSERT_TRUE(session.waitUntil(titleShown));
    r.end(session);
    const auto status = session.waitForExit();
    ASSERT_TRUE(status);
    // The program has to die of the signal itself after restoring the terminal, so that its parent
    // sees the true cause. A handler that restored and then called exit would fail here.
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, r.signal);
    expectGivenBack(session);
  }
}

TEST(TerminalHostE2eTest, NormalEndRestoresTheTerminal) {
  VtermSession session(demo());
  ASSERT_TRUE(session.waitUntil(titleShown));
  // The q makes the demo's run() return, so the host is destroyed at the end of the try block and
  // main returns the code of a ProgramExit that nothing has changed, which has to be 0.
  session.send("q");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  expectGivenBack(session);
}

TEST(TerminalHostE2eTest, SmallTerminalShowsTheNoticeUntilItGrows) {
  VtermSession session(demo(79, 24));
  ASSERT_EQ(session.waitForFacts({kNoticeShown, kTitleGone, cursorShown(false)}), "");

  session.resize(80, 25);
  // The light red cell on row 2 shows that the screen's contents came back, not only its first
  // row.
  ASSERT_EQ(session.waitForFacts({kTitleShown, kNoticeGone, solidIs(1, 2, kVgaColours[12])}), "");

  // One row too few is enough to bring the notice back, even though the columns still fit.
  session.resize(80, 24);
  EXPECT_EQ(session.waitForFacts({kNoticeShown, kTitleGone}), "");
}

ScreenFact noticeOfSize(int columns, int rows) {
  const std::string now =
      "It is " + std::to_string(columns) + " \u00d7 " + std::to_string(rows) + " now.";
  // The size in the text tells one notice from the next. After a resize from 80 by 24 to 79 by 23
  // the old notice would still satisfy kNoticeShown, but not this fact.
  return {"notice of " + now, [now](const VtermScreen& s) {
            return s.contains(kNotice) && s.contains(now) && s.contains("Ctrl-C leaves.");
          }};
}

// A resize the program has drawn the notice for has been seen after every
// byte sent before it, so a key sent before it has had its chance to act.
TEST(TerminalHostE2eTest, KeysTypedAtTheNoticeWaitUntilTheScreenFits) {
  VtermSession session(demo(80, 24));
  ASSERT_EQ(session.waitForFacts({noticeOfSize(80, 24), kTitleGone}), "");
  session.send("s");  // each s scrolls a row and writes the next "row NN"
  session.resize(79, 23);
  ASSERT_EQ(session.waitForFacts({noticeOfSize(79, 23)}), "");
  session.send("s");
  // Taken before the terminal grows, so the first full picture at the new size lies after this
  // point in the output.
  const std::size_t grown = session.output().size();
  // Two scrolls lift row 3 to the top and write "row 26" and "row 27" below. That takes the title
  // off the screen for good, so only the output can still show that it was drawn first.
  session.resize(80, 25);
  // Both were kept, and act in turn once the screen fits.
  EXPECT_EQ(session.waitForFacts({kNoticeGone, textIs(1, 1, "row 03"), textIs(1, 24, "row 26"),
                                  textIs(1, 25, "row 27")}),
            "");
  // Not before: the screen they were typed for came up first, title and all.
  EXPECT_NE(session.output().find(kTitle, grown), std::string::npos)
      << "the keys acted while the notice was up";
}

TEST(TerminalHostE2eTest, AFloodOfKeysLeavesExactlySixteenInTheKeyboardBuffer) {
  VtermSession session(demo());
  ASSERT_TRUE(session.waitUntil(titleShown));
  session.send("w");  // the demo reads no key for a while
  ASSERT_TRUE(session.waitForText("waiting"));
  // The flood may start only once "waiting" is on the screen. Before that the demo could still be
  // reading keys, and more than sixteen of them would be counted.
  session.send(std::string(100, 'x'));
  ASSERT_TRUE(session.waitUntil([](const VtermScreen& s) { return !s.contains("waiting"); }));
  // Sent only after the wait has ended and the demo reads keys again; a z sent during the wait
  // would find the buffer full and be dropped with the rest.
  session.send("z");
  // Sixteen of the hundred were kept, the rest dropped: the z is the 17th.
  EXPECT_EQ(session.waitForFacts({rowHas(1, "key 007A #17")}), "") << session.screen().rowText(1);
}

TEST(TerminalHostE2eTest, TheNoticeFoldsItsWordsAndAlwaysShowsBothSizes) {
  struct Row {
    const char* name;
    int columns;
    int rows;
    std::vector<std::string> lines;
  };
  // The first two lines fill the 30 columns exactly, so each break falls where the next word no
  // longer fits. On a single row of 12 columns the sentence gives way to the two sizes alone,
  // which take 10 cells.
  const std::vector<Row> rows = {
      {"30 x 3",
       30,
       3,
       {"Please enlarge the terminal to", "at least 80 \u00d7 25. It is 30 \u00d7 3",
        "now. Ctrl-C leaves."}},
      {"12 x 1", 12, 1, {"80\u00d725 12\u00d71"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VtermSession session(demo(r.columns, r.rows));
    ScreenFacts facts;
    for (int row = 1; row <= static_cast<int>(r.lines.size()); ++row) {
      const std::string line = r.lines[row - 1];
      facts.push_back(
          {"row " + std::to_string(row) + " reads " + line,
           [row, line](const VtermScreen& s) { return s.rowText(row).starts_with(line); }});
    }
    EXPECT_EQ(session.waitForFacts(facts), "");
  }
}

// What the demo shows once its first key, an x, was read: the query's
// answers were no keys.
const ScreenFact kOnlyTheXWasTyped{"only the x was typed", [](const VtermScreen& s) {
                                     // The blank after #1 keeps the text from matching #10 to #19,
                                     // which would mean that other keys had been shown before.
                                     return s.rowText(1).find("key 0078 #1 ") != std::string::npos;
                                   }};
// Between the title and the key: nothing the query's answers could have written.
const ScreenFact kNothingAfterTheTitle{"nothing after the title", [](const VtermScreen& s) {
                                         // The title takes columns 1 to 14 and the key text starts
                                         // at column 60, which leaves the 45 cells from 15 to 59.
                                         return textAt(s, 15, 1, 45) == std::string(45, ' ');
                                       }};

TEST(TerminalHostE2eTest, TheColourQueryLeavesNothingOnTheScreenOrInTheKeys) {
  SessionOptions o = demo(80, 25, {{"TERM", "xterm"}});
  VtermSession session(o);
  // Colours in 24 bits prove that the query was sent and its answers were read, since an xterm
  // that does not answer it gets 227 on 19.
  ASSERT_EQ(session.waitForFacts({kTitleShown, titleColours({}, {})}), "");
  session.send("x");
  EXPECT_EQ(session.waitForFacts({kOnlyTheXWasTyped, kNothingAfterTheTitle}), "");
}

TEST(TerminalHostE2eTest, AnAnswerThatComesTooLateIsNoKeyEither) {
  SessionOptions o = demo(80, 25, {{"TERM", "xterm"}});
  o.answers = QueryAnswers::kNoStatusStrings;
  VtermSession session(o);
  // The title in 256 colours means that the program has stopped waiting and made its choice, so
  // whatever arrives from here on is late.
  ASSERT_EQ(session.waitForFacts({kTitleShown, titleColours(227, 19)}), "");
  // The answers a slow link brings long after the wait for them.
  session.send("\x1bP1$r0;48:2:1:2:3m\x1b\\\x1bP1+r524742=382F382F38\x1b\\");
  // Bytes arrive in order, so an x shown as key number 1 proves that nothing before it was taken
  // for a key. The title's colours must also stay as chosen.
  session.send("x");
  EXPECT_EQ(session.waitForFacts({kOnlyTheXWasTyped, kNothingAfterTheTitle, titleColours(227, 19)}),
            "");
}

TEST(TerminalHostE2eTest, CtrlCLeavesFromTheNoticeBeforeTheKeysWaitingThere) {
  VtermSession session(demo(80, 24));
  ASSERT_EQ(session.waitForFacts({noticeOfSize(80, 24)}), "");
  session.send("q");  // would end the program normally, with 0
  session.resize(79, 24);
  ASSERT_EQ(session.waitForFacts({noticeOfSize(79, 24)}), "");
  session.send("\x03");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  // The q was typed first and would have given 0, so 255 shows that Ctrl-C did not queue behind
  // it.
  EXPECT_EQ(status->code, 255);
  EXPECT_FALSE(session.screen().altScreen());
  EXPECT_TRUE(session.screen().cursor().visible);
  EXPECT_TRUE(session.screen().contains("^C"));
}

TEST(TerminalHostE2eTest, LargerTerminalShowsTheScreenTopLeftWithBlackAround) {
  VtermSession session(demo(100, 30));
  ASSERT_TRUE(session.waitUntil(titleShown));
  session.send("p");  // a red pen left over must not colour the margin when scrolling
  ASSERT_TRUE(session.waitUntil([](const VtermScreen& s) {
    return s.cell(1, 1).background.rgb == CellRgb{255, 0, 0};
  }));
  session.send("s");
  // The screen covers columns 1 to 80 and rows 1 to 25. The black cells are the first and last of
  // the margin to its right, and the first and last of the margin below.
  EXPECT_EQ(session.waitForFacts({textIs(1, 25, "row 26"), blackAt(81, 1), blackAt(100, 25),
                                  blackAt(1, 26), blackAt(100, 30)}),
            "");
}

TEST(TerminalHostE2eTest, CtrlZGivesTheTerminalBackAndResumesWithAFullRepaint) {
  VtermSession session(demo());
  ASSERT_TRUE(session.waitUntil(titleShown));
  session.send("\x1a");
  // The pseudo-terminal's process group has no shell, so the kernel does
  // not stop it: the program gives the terminal back and takes it again.
  ASSERT_EQ(session.waitForFacts({{"taken again",
                                   [&session](const VtermScreen& s) {
                                     // The picture looks the same before the stop and after it, so
                                     // the output has to tell them apart: the alternate screen is
                                     // entered once at the start and once more on resuming. The
                                     // session is captured by reference and outlives the wait.
                                     return count(session.output(), "\x1b[?1049h") == 2 &&
                                            s.altScreen();
                                   }},
                                  kTitleShown,
                                  solidIs(1, 2, kVgaColours[12])}),
            "");
  const std::string& out = session.output();
  const auto givenBack = out.find("\x1b[?1049l");
  ASSERT_NE(givenBack, std::string::npos);
  // The give-back must lie between the two entries; entering twice without letting go would not
  // do.
  EXPECT_LT(givenBack, out.rfind("\x1b[?1049h"));
}

TEST(TerminalHostE2eTest, FadeKeepsGoingWhileTheTerminalTakesNoOutput) {
  int marker[2];
  ASSERT_EQ(::pipe(marker), 0);
  ::fcntl(marker[0], F_SETFD, FD_CLOEXEC);
  SessionOptions options = demo();
  // The demo inherits the pipe's write end under the same descriptor number, so passing the number
  // as its argument is enough. Only the read end is marked to close on exec.
  options.arguments = {std::to_string(marker[1])};
  VtermSession session(options);
  ::close(marker[1]);
  ASSERT_TRUE(session.waitUntil(titleShown));

  // From here nothing is read from the terminal until the fade reports it
  // has ended: frames that cannot go out must be skipped, not waited for.
  const std::size_t before = session.output().size();
  session.send("f");
  pollfd done{marker[0], POLLIN, 0};
  // Should the demo die early, the last write end closes with it: poll returns at once and read
  // gives 0, so the test fails without waiting out the timeout.
  ASSERT_EQ(::poll(&done, 1, static_cast<int>(VtermSession::kTimeout.count())), 1);
  char text[8] = {};
  EXPECT_GT(::read(marker[0], text, sizeof text - 1), 0);
  EXPECT_STREQ(text, "faded\n");
  ::close(marker[0]);

  // Once the terminal drains, the last frame shows the end of the fade.
  EXPECT_TRUE(session.waitUntil([](const VtermScreen& s) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const ScreenCell c = s.cell(column, row);
        // The last step multiplies each DAC value by 0, so both colours of a cell end up black
        // while the shade glyph, byte 0xB1, stays in place. Cells still in an earlier colour mean
        // that the last frame was never sent.
        if (c.character != U'\u2592' || c.foreground.rgb != CellRgb{} ||
            c.background.rgb != CellRgb{}) {
          return false;
        }
      }
    }
    return true;
  }));
  // Must equal the demo's own kFadeSteps.
  constexpr std::size_t kFadeSteps = 64;
  // Counts the starts of synchronised updates as frames. Had each of the 64 steps gone out, there
  // would be at least 64, so a smaller number shows that some were skipped.
  const std::size_t frames = count(session.output().substr(before), "\x1b[?2026h");
  EXPECT_LT(frames, kFadeSteps);
}

TEST(TerminalHostE2eTest, LinuxConsoleHasNoAlternateScreenAndIsClearedOnTheWayOut) {
  VtermSession session(demo(80, 25, {{"TERM", "linux"}}));
  ASSERT_TRUE(session.waitUntil(titleShown));
  session.send("q");
  ASSERT_TRUE(session.waitForExit());
  const std::string& out = session.output();
  EXPECT_EQ(out.find("\x1b[?1049"), std::string::npos);
  // The exact ending fixes the order: the screen is cleared first, then autowrap and the cursor
  // come back, and nothing follows. expectGivenBack does not fit here, as it compares
  // alternate-screen sequences that this terminal is not sent.
  EXPECT_TRUE(out.ends_with("\x1b[H\x1b[2J\x1b[?7h\x1b[?25h"));
  EXPECT_FALSE(session.screen().contains(kTitle));
}

TEST(TerminalHostE2eTest, RefusesToRunWithoutATerminal) {
  // Runs through a shell and not a VtermSession, since a session would provide the very terminal
  // that has to be absent.
  const std::string command = std::string(HB_TERMINAL_DEMO) + " </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // The demo's main returns 1 when it catches a std::runtime_error. A shell that could not find
  // the program would give 127, so 1 also shows that it did run.
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace halfblock::e2e
