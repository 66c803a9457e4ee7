// halfblock-render --baud in a pseudo-terminal: the file plays on the
// screen, and once it is over the terminal is as it was, with the rows
// shown last left on it and the cursor below them.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "screen_facts.h"
#include "support/sauce_record.h"
#include "support/temp_tree.h"
#include "vterm_session.h"

namespace halfblock::e2e {
namespace {

constexpr CellRgb kLightRed{255, 85, 85};
constexpr CellRgb kBlue{0, 0, 170};
constexpr int kInterruptedCode = 130;
// A stretch in which a playback at 300 bits a second brings several rows.
constexpr std::chrono::milliseconds kWhile{4'000};
// Shorter than the give-back's deadline, so a stalled reader that resumes
// after it still gets the terminal back.
constexpr std::chrono::milliseconds kStall{3'000};
// Past the give-back's deadline, with room for a loaded machine.
constexpr std::chrono::milliseconds kGiveBackWithin{15'000};

// 30 rows: a light red full block, then "Rnn" on blue.
std::string thirtyRows() {
  std::string art;
  for (int row = 1; row <= 30; ++row) {
    char line[64];
    std::snprintf(line, sizeof line, "\x1b[1;31m\xdb\x1b[0;44mR%02d\x1b[0m\r\n", row);
    art += line;
  }
  return art;
}

// Three frames, each drawn on a cleared screen and then held for about a
// second at 300 bits a second by colour resets, which change nothing.
std::string threeFrames() {
  std::string art;
  for (const char* frame : {"AAAA", "BBBB", "CCCC"}) {
    art += std::string("\x1b[2J\x1b[H") + frame;
    for (int hold = 0; hold < 8; ++hold) art += "\x1b[0m";
  }
  return art;
}

// 30 rows of 160 columns, each in four blocks of 40 that begin with their
// letter and row ("C07"), then a "Z" at row 30, column 150; the record says
// 160 columns. After the first three blocks, with the cursor at column 121,
// the file holds still for a minute at 1200 bits a second with colour
// resets, which change nothing.
std::string wideRowsEndingRight() {
  constexpr int kHoldResets = 2000;
  std::string art;
  for (int row = 1; row <= 30; ++row) {
    for (const char block : {'A', 'B', 'C', 'D'}) {
      if (row == 1 && block == 'D') {
        for (int hold = 0; hold < kHoldResets; ++hold) art += "\x1b[0m";
      }
      char start[16];
      std::snprintf(start, sizeof start, "%c%02d", block, row);
      art += start + std::string(37, '.');
    }
  }
  testing_support::SauceFields record{"Wide", "e2e artist", "e2e group"};
  record.dataType = 1;
  record.fileType = 1;
  record.typeInfo1 = 160;
  return art + "\x1b[30;150HZ" + testing_support::sauceRecord(record);
}

// Thirty frames of 2000 shade cells, each cell's colour moving on a step a
// frame: every frame repaints the whole screen, so a terminal that stops
// reading has its buffer full within a frame or two. About 30 seconds at
// 115200 bits a second.
std::string colourFlood() {
  std::string art;
  for (int frame = 0; frame < 30; ++frame) {
    art += "\x1b[H";
    for (int cell = 0; cell < 2000; ++cell) {
      art += "\x1b[3" + std::to_string((cell + frame) % 8) + "m\xb0";
    }
  }
  return art;
}

ScreenFact cursorAt(int column, int row) {
  return {"cursor at " + cellName(column, row), [column, row](const VtermScreen& s) {
            return s.cursor().column == column && s.cursor().row == row;
          }};
}

ScreenFact mainScreen() {
  return {"the main screen", [](const VtermScreen& s) { return !s.altScreen(); }};
}

// The last of a mode's set and reset sequences is the reset.
void expectLastIsReset(const std::string& output, const std::string& set,
                       const std::string& reset) {
  const std::size_t lastReset = output.rfind(reset);
  ASSERT_NE(lastReset, std::string::npos) << reset;
  const std::size_t lastSet = output.rfind(set);
  EXPECT_TRUE(lastSet == std::string::npos || lastSet < lastReset) << set;
}

class RenderE2eTest : public ::testing::Test {
 protected:
  SessionOptions options(const std::string& name, const std::string& art, const char* rate) {
    tree_.file(name, art);
    SessionOptions o;
    o.program = HB_RENDER_TOOL;
    o.arguments = {"--baud", rate, tree_.path(name).string()};
    o.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    return o;
  }

  // The terminal's modes are ours again: autowrap and the cursor on,
  // colours reset, the main screen.
  static void expectTerminalGivenBack(const VtermSession& session) {
    const std::string& out = session.output();
    expectLastIsReset(out, "\x1b[?7l", "\x1b[?7h");
    expectLastIsReset(out, "\x1b[?25l", "\x1b[?25h");
    expectLastIsReset(out, "\x1b[?1049h", "\x1b[?1049l");
    EXPECT_NE(out.find("\x1b[0m", out.rfind("\x1b[?1049l")), std::string::npos);
  }

  testing_support::TempTree tree_;
};

TEST_F(RenderE2eTest, AFilePlaysAndItsLastRowsStayWithTheCursorBelow) {
  VtermSession session(options("rows.ans", thirtyRows(), "115200"));
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  // The cursor went below row 25 to row 31, so rows 7 to 31 were shown
  // last; row 31 is empty, so the picture is rows 7 to 30 and the cursor
  // waits on the row below it.
  EXPECT_EQ(session.waitForFacts({mainScreen(), characterIs(1, 1, U'\u2588'), textIs(2, 1, "R07"),
                                  foregroundIs(1, 1, kLightRed), backgroundIs(2, 1, kBlue),
                                  textIs(2, 24, "R30"), textIs(1, 25, "    "), cursorAt(1, 25),
                                  cursorShown(true)}),
            "");
  expectTerminalGivenBack(session);
}

TEST_F(RenderE2eTest, AWidePicturePlaysThroughEightyColumnsThatFollowTheCursor) {
  VtermSession session(options("wide.ans", wideRowsEndingRight(), "1200"));
  // The cursor at column 121 of row 1: the screen shows columns 81 to 160.
  ASSERT_EQ(
      session.waitForFacts(
          {ScreenFact{"the alternate screen", [](const VtermScreen& s) { return s.altScreen(); }},
           textIs(1, 1, "C01"), textIs(40, 1, "."), textIs(41, 1, " "), cursorAt(41, 1)}),
      "");
  session.send("x");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  // The rest at once: the cursor ended at row 30, column 151, so the rows
  // shown last are 7 to 31 and their columns 81 to 160, which stay as
  // 80-column lines.
  EXPECT_EQ(session.waitForFacts({mainScreen(), textIs(1, 1, "C07"), textIs(41, 1, "D07"),
                                  textIs(1, 24, "C30"), textIs(70, 24, "Z"), textIs(1, 25, "    "),
                                  cursorAt(1, 25)}),
            "");
}

TEST_F(RenderE2eTest, AnAnimationsFramesAppearInTurn) {
  VtermSession session(options("frames.ans", threeFrames(), "300"));
  for (const char* frame : {"AAAA", "BBBB", "CCCC"}) {
    const std::string others = std::string(frame) == "BBBB" ? "AAAA" : "BBBB";
    EXPECT_EQ(
        session.waitForFacts(
            {ScreenFact{"the alternate screen", [](const VtermScreen& s) { return s.altScreen(); }},
             textIs(1, 1, frame),
             ScreenFact{"no other frame",
                        [others](const VtermScreen& s) { return !s.contains(others); }}}),
        "")
        << frame;
  }
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.waitForFacts({mainScreen(), textIs(1, 1, "CCCC"), cursorAt(1, 2)}), "");
  expectTerminalGivenBack(session);
}

TEST_F(RenderE2eTest, CtrlCStopsWhereItIsAndGivesTheTerminalBack) {
  VtermSession session(options("rows.ans", thirtyRows(), "300"));
  ASSERT_EQ(session.waitForFacts({textIs(2, 1, "R01")}), "");
  session.send("\x03");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, kInterruptedCode);
  // At 30 bytes a second not even row 25 has come in: the picture is the
  // first rows, and the cursor is on the row below the last of them.
  EXPECT_EQ(
      session.waitForFacts({mainScreen(), textIs(2, 1, "R01"),
                            ScreenFact{"the cursor below the picture",
                                       [](const VtermScreen& s) {
                                         const int below = s.cursor().row;
                                         return below >= 2 && below < 25 &&
                                                s.cursor().column == 1 &&
                                                s.rowText(below).find('R') == std::string::npos &&
                                                s.rowText(below - 1).find('R') != std::string::npos;
                                       }}}),
      "");
  expectTerminalGivenBack(session);
}

TEST_F(RenderE2eTest, AKeyShowsTheEndAtOnce) {
  VtermSession session(options("rows.ans", thirtyRows(), "300"));
  ASSERT_EQ(session.waitForFacts({textIs(2, 1, "R01")}), "");
  session.send("x");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.waitForFacts(
                {mainScreen(), textIs(2, 1, "R07"), textIs(2, 24, "R30"), cursorAt(1, 25)}),
            "");
  expectTerminalGivenBack(session);
}

// Standard input is the terminal the keys come from, so it cannot also
// hold the art: one line, and the usage error's status.
TEST_F(RenderE2eTest, PlayingFromStandardInputOnATerminalIsAUsageError) {
  SessionOptions o = options("unused.ans", "", "9600");
  o.arguments.back() = "-";
  VtermSession session(o);
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 2);
  EXPECT_EQ(session.output(),
            "halfblock-render: --baud reads keys from standard input, so it cannot play - (see "
            "halfblock-render --help)\r\n");
}

TEST_F(RenderE2eTest, SpacePausesAndPlusAndMinusKeepPlaying) {
  VtermSession session(options("rows.ans", thirtyRows(), "300"));
  ASSERT_EQ(session.waitForFacts({textIs(2, 1, "R01")}), "");
  session.send(" ");
  session.send("+");  // steps the rate while paused: no key here ends playback
  session.send("-");
  std::this_thread::sleep_for(kWhile);
  session.pump();
  EXPECT_FALSE(session.reap().has_value()) << "playback ended";
  EXPECT_TRUE(session.screen().altScreen());
  EXPECT_FALSE(session.screen().contains("R05")) << "rows came while paused";
  session.send(" ");
  EXPECT_EQ(session.waitForFacts({textIs(2, 5, "R05")}), "");
  session.send("x");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.waitForFacts({mainScreen(), textIs(2, 1, "R07"), textIs(2, 24, "R30")}), "");
}

TEST_F(RenderE2eTest, TheColourQueryRunsOnlyForPlaybackInColoursNotAskedFor) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    bool asks;
  };
  tree_.file("rows.ans", thirtyRows());
  const std::string file = tree_.path("rows.ans").string();
  const std::vector<Row> rows = {
      {"colour text", {file}, false},
      {"colour text in 16 colours", {"--colour=16", file}, false},
      {"playback", {"--baud", "115200", file}, true},
      {"playback in 256 colours", {"--baud", "115200", "--colour=256", file}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SessionOptions o;
    o.program = HB_RENDER_TOOL;
    o.arguments = r.arguments;
    o.environment = {{"TERM", "xterm"}};
    o.unsetEnvironment = {"COLORTERM"};
    VtermSession session(o);
    const auto status = session.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
    const std::string& out = session.output();
    EXPECT_EQ(out.find("\x1bP") != std::string::npos, r.asks);
    EXPECT_EQ(out.find("\x1b[c") != std::string::npos, r.asks);
    // Thirty rows, the last 24 above the cursor, whichever way they came.
    EXPECT_EQ(session.waitForFacts({mainScreen(), textIs(2, 1, "R07"), textIs(2, 24, "R30")}), "");
  }
}

// How a playback on a stalled terminal is ended.
struct StalledEnd {
  const char* name;
  void (*end)(VtermSession&);
  std::optional<int> code;  // the exit code, or none: killed by SIGTERM
};

class StalledPlaybackE2eTest : public RenderE2eTest,
                               public ::testing::WithParamInterface<StalledEnd> {
 protected:
  // Plays the flood and stops reading; once the terminal's buffer is full,
  // playback is ended.
  void playAndEndUnread(VtermSession& session) const {
    ASSERT_TRUE(session.waitUntil([](const VtermScreen& s) { return s.altScreen(); }));
    ASSERT_TRUE(session.waitUntilOutputBlocked());
    GetParam().end(session);
  }
  void expectEnded(const std::optional<ExitStatus>& status) const {
    ASSERT_TRUE(status.has_value()) << "still running";
    if (GetParam().code) {
      EXPECT_TRUE(status->exited);
      EXPECT_EQ(status->code, *GetParam().code);
    } else {
      EXPECT_FALSE(status->exited);
      EXPECT_EQ(status->signal, SIGTERM);
    }
  }
};

TEST_P(StalledPlaybackE2eTest, AReaderThatNeverResumesDoesNotHoldTheEndUp) {
  VtermSession session(options("flood.ans", colourFlood(), "115200"));
  playAndEndUnread(session);
  expectEnded(session.waitForExitUnread(kGiveBackWithin));
  // Read at last: frames only. The rows that were to stay (lines of colour
  // text) were never written, neither before the give-back nor after the
  // deadline.
  session.drainOutput();
  EXPECT_EQ(session.output().find('\n'), std::string::npos);
}

TEST_P(StalledPlaybackE2eTest, AReaderThatResumesGetsTheTerminalBackAndThenTheRows) {
  VtermSession session(options("flood.ans", colourFlood(), "115200"));
  playAndEndUnread(session);
  std::this_thread::sleep_for(kStall);
  const auto status = session.waitForExit();
  expectEnded(status);
  EXPECT_EQ(session.waitForFacts({mainScreen()}), "");
  const std::string& out = session.output();
  const std::size_t cancel = out.rfind('\x18');
  ASSERT_NE(cancel, std::string::npos) << "no give-back";
  const std::size_t mainAgain = out.find("\x1b[?1049l", cancel);
  ASSERT_NE(mainAgain, std::string::npos);
  EXPECT_EQ(out.find("\x1b[?1049h", mainAgain), std::string::npos);
  // The rows that stay went out after the give-back, onto the main screen:
  // where Ctrl-C stopped, or the whole last screen with the cursor below.
  if (GetParam().code == kInterruptedCode) {
    EXPECT_EQ(session.waitForFacts({characterIs(1, 1, U'\u2591')}), "");
  } else if (GetParam().code) {
    EXPECT_EQ(session.waitForFacts(
                  {characterIs(1, 1, U'\u2591'), characterIs(80, 24, U'\u2591'), cursorAt(1, 25)}),
              "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, StalledPlaybackE2eTest,
    ::testing::Values(
        StalledEnd{"CtrlC", [](VtermSession& s) { s.send("\x03"); }, kInterruptedCode},
        StalledEnd{"AKey", [](VtermSession& s) { s.send("x"); }, 0},
        StalledEnd{"Sigterm", [](VtermSession& s) { s.sendSignal(SIGTERM); }, std::nullopt}),
    [](const ::testing::TestParamInfo<StalledEnd>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace halfblock::e2e
