// halfblock playing a file at a line rate, in a pseudo-terminal: the keys
// that steer playback, the ways out of it, and its clock standing still
// while the terminal is too small to show it.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "screen_facts.h"
#include "support/temp_tree.h"
#include "vterm_session.h"

namespace halfblock::e2e {
namespace {

constexpr int kBreakCode = 255;
// Far less than the playbacks below would take to the end: the time the
// tests allow for what should happen at once.
constexpr std::chrono::milliseconds kSoon{10'000};
// A stretch during which a playback at 300 bits a second brings several rows.
constexpr std::chrono::milliseconds kWhile{4'000};

// 40 rows of 24 bytes: at 300 bits a second one row comes in 0.8 seconds,
// the whole in half a minute.
std::string fortyRows() {
  std::string art;
  for (int row = 1; row <= 40; ++row) {
    char line[64];
    std::snprintf(line, sizeof line, "\x1b[1;31m\xdb\x1b[0;44mR%02d\x1b[0m\r\n", row);
    art += line;
  }
  return art;
}

// 2000 frames, each "F" and its number at the top left held by colour
// resets: about 40 seconds at 14400 bits a second.
std::string longAnimation() {
  std::string art;
  for (int frame = 0; frame < 2000; ++frame) {
    char text[16];
    std::snprintf(text, sizeof text, "F%05d", frame);
    art += std::string("\x1b[H") + text + "\x1b[0m\x1b[0m\x1b[0m\x1b[0m\x1b[0m";
  }
  return art;
}

// Fewer frames than any playback of the rest would draw.
constexpr std::size_t kFewFrames = 10;

// How many frames the output holds: each is one synchronized update.
std::size_t framesIn(std::string_view output) {
  std::size_t frames = 0;
  for (auto at = output.find("\x1b[?2026h"); at != std::string_view::npos;
       at = output.find("\x1b[?2026h", at + 1)) {
    ++frames;
  }
  return frames;
}

const ScreenFact kMainScreen{"the main screen",
                             [](const VtermScreen& s) { return !s.altScreen(); }};
const ScreenFact kCaretC{"^C shown", [](const VtermScreen& s) { return s.contains("^C"); }};

// The number of the "Rnn" a screen row shows whole, 0 when it shows none.
int rowNumberIn(const std::string& text) {
  const std::size_t at = text.find('R');
  if (at == std::string::npos || at + 2 >= text.size()) return 0;
  const char tens = text[at + 1];
  const char ones = text[at + 2];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  return (tens - '0') * 10 + (ones - '0');
}

// The row of the screen's first "Rnn", 0 when none shows.
int firstRowShown(const VtermScreen& s) {
  for (int row = 1; row <= s.rows(); ++row) {
    if (const int n = rowNumberIn(s.rowText(row)); n > 0) return n;
  }
  return 0;
}

// The largest "Rnn" on the screen, 0 when none shows.
int lastRowShown(const VtermScreen& s) {
  int last = 0;
  for (int row = 1; row <= s.rows(); ++row) last = std::max(last, rowNumberIn(s.rowText(row)));
  return last;
}

ScreenFact rowsUpTo(int last) {
  return {"rows up to R" + std::to_string(last) + " shown",
          [last](const VtermScreen& s) { return lastRowShown(s) >= last; }};
}

class PlaybackE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.file("art.ans", fortyRows());
    tree_.file("anim.ans", longAnimation());
  }

  SessionOptions options(std::vector<std::string> arguments, int columns = 80,
                         int rows = 25) const {
    SessionOptions o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "cd \"$0\" && exec \"$@\"", tree_.root().string(), HB_PROGRAM};
    o.arguments.insert(o.arguments.end(), arguments.begin(), arguments.end());
    o.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    o.columns = columns;
    o.rows = rows;
    return o;
  }

  testing_support::TempTree tree_;
};

// A playback under way, and a way out of it.
struct WayOut {
  const char* name;
  std::vector<std::string> arguments;
  bool replay;  // p pressed in a view that loaded at once
  void (*end)(VtermSession&);
  int code;    // the exit code, when it exits
  int signal;  // else the signal that ends it
};

void typeCtrlC(VtermSession& s) {
  s.send("\x03");
}
void sendSigint(VtermSession& s) {
  s.sendSignal(SIGINT);
}
void sendSigterm(VtermSession& s) {
  s.sendSignal(SIGTERM);
}
void sendSighup(VtermSession& s) {
  s.sendSignal(SIGHUP);
}

const std::vector<std::string> kAt300 = {"--baud", "300", "anim.ans"};
const std::vector<std::string> kViewed = {"anim.ans"};

class PlaybackWayOutE2eTest : public PlaybackE2eTest,
                              public ::testing::WithParamInterface<WayOut> {};

// Ctrl-C and SIGINT leave at once with ^C and 255, as anywhere else; the
// ending signals end the program the same way they always do.
TEST_P(PlaybackWayOutE2eTest, EndsAPlaybackAtOnceWithTheTerminalGivenBack) {
  const WayOut& w = GetParam();
  VtermSession session(options(w.arguments));
  if (w.replay) {
    ASSERT_TRUE(session.waitForText("F01999"));  // the whole file, loaded at once
    session.send("p");
  }
  ASSERT_TRUE(session.waitUntil([](const VtermScreen& s) {
    return s.rowText(1).starts_with("F0000") && !s.contains("F01999");
  })) << "not playing";
  const std::size_t ended = session.output().size();
  w.end(session);
  const auto status = session.waitForExit(kSoon);
  ASSERT_TRUE(status.has_value()) << "still playing";
  // Left at the next frame, not after rushing through the rest.
  EXPECT_LT(framesIn(std::string_view(session.output()).substr(ended)), kFewFrames) << "played on";
  EXPECT_EQ(status->exited, w.signal == 0);
  EXPECT_EQ(status->code, w.code);
  EXPECT_EQ(status->signal, w.signal);
  EXPECT_EQ(session.waitForFacts({kMainScreen, cursorShown(true)}), "");
  if (w.code == kBreakCode) {
    EXPECT_EQ(session.waitForFacts({kCaretC}), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Playback, PlaybackWayOutE2eTest,
    ::testing::Values(WayOut{"CtrlCAt300", kAt300, false, typeCtrlC, kBreakCode, 0},
                      WayOut{"SigintAt300", kAt300, false, sendSigint, kBreakCode, 0},
                      WayOut{"SigtermAt300", kAt300, false, sendSigterm, 0, SIGTERM},
                      WayOut{"SighupAt300", kAt300, false, sendSighup, 0, SIGHUP},
                      WayOut{"CtrlCReplayed", kViewed, true, typeCtrlC, kBreakCode, 0},
                      WayOut{"SigintReplayed", kViewed, true, sendSigint, kBreakCode, 0},
                      WayOut{"SigtermReplayed", kViewed, true, sendSigterm, 0, SIGTERM},
                      WayOut{"SighupReplayed", kViewed, true, sendSighup, 0, SIGHUP}),
    [](const ::testing::TestParamInfo<WayOut>& c) { return std::string(c.param.name); });

TEST_F(PlaybackE2eTest, PlusStepsTheRateUpToTheFastestAndPlaybackRunsToItsEnd) {
  VtermSession session(options({"--baud", "300", "art.ans"}));
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01")}), "");
  session.send("++++++++++++");  // twelve steps: 300 to 115200
  // Played to its end, the view stays on the rows shown last, not row 1.
  EXPECT_EQ(session.waitForFacts({rowHas(1, "R17"), rowHas(24, "R40")}, kSoon), "");
}

TEST_F(PlaybackE2eTest, MinusStepsTheRateDown) {
  VtermSession session(options({"--baud", "2400", "art.ans"}));
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01")}), "");
  session.send("---");  // 2400 to 300: a row in 0.8 seconds instead of 0.1
  std::this_thread::sleep_for(kWhile);
  session.pump();
  // At 2400 the forty rows would all be in by now.
  EXPECT_LT(lastRowShown(session.screen()), 12) << session.screen().rowText(1);
  EXPECT_EQ(firstRowShown(session.screen()), 1);
}

TEST_F(PlaybackE2eTest, SpacePausesAndResumesWhereItWas) {
  VtermSession session(options({"--baud", "300", "art.ans"}));
  ASSERT_EQ(session.waitForFacts({rowHas(2, "R02")}), "");
  session.send(" ");
  session.pump();
  std::this_thread::sleep_for(kWhile);
  session.pump();
  const int paused = lastRowShown(session.screen());
  std::this_thread::sleep_for(kWhile);
  session.pump();
  EXPECT_EQ(lastRowShown(session.screen()), paused) << "rows came while paused";
  EXPECT_LT(paused, 6);
  session.send(" ");
  // Playing again, from where it was: row 1 still at the top.
  EXPECT_EQ(session.waitForFacts({rowsUpTo(paused + 2), rowHas(1, "R01")}, kSoon), "");
  EXPECT_LT(lastRowShown(session.screen()), 25);
}

TEST_F(PlaybackE2eTest, PlaybackWaitsWhileTheTerminalIsTooSmall) {
  VtermSession session(options({"--baud", "300", "art.ans"}));
  ASSERT_EQ(session.waitForFacts({rowHas(2, "R02")}), "");
  session.resize(79, 24);
  ASSERT_TRUE(session.waitForText("It is 79"));
  std::this_thread::sleep_for(2 * kWhile);
  session.resize(80, 25);
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01")}), "");
  // Eight seconds behind the notice would have brought ten rows more.
  EXPECT_LT(lastRowShown(session.screen()), 7) << session.screen().rowText(1);
}

TEST_F(PlaybackE2eTest, TheStartUpFadesWaitWhileTheTerminalIsTooSmall) {
  VtermSession session(options({}, 79, 24));
  ASSERT_TRUE(session.waitForText("It is 79"));
  std::this_thread::sleep_for(kWhile);  // far longer than the fades and the splash
  const std::size_t grown = session.output().size();
  session.resize(80, 25);
  ASSERT_TRUE(session.waitForText("ART.ANS"));
  // The splash was drawn once the screen fitted: it had waited.
  EXPECT_NE(session.output().find("starting", grown), std::string::npos);
}

}  // namespace
}  // namespace halfblock::e2e
