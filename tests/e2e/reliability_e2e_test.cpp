// The whole program where things go wrong around it: a slow or stalled
// terminal, metadata full of control bytes, files that never end, a start
// directory that is gone and a flood of typed keys.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/sauce_record.h"
#include "support/temp_tree.h"
#include "vterm_session.h"

namespace halfblock::e2e {
namespace {

namespace fs = std::filesystem;

constexpr CellRgb kDarkGrey{85, 85, 85};
constexpr int kSlowTerminalBytesPerSecond = 5'000;
// Longer than the way to the list (where Ctrl-C is read), shorter than the
// program's patience with a stalled terminal.
constexpr std::chrono::milliseconds kStall{5'000};
constexpr std::chrono::milliseconds kSlowExit{120'000};
// The exit screen's four fades of 65 frames at 70 Hz take 3.7 seconds; a
// terminal that stalls from Esc for this long keeps the give-back after them
// waiting nearly three seconds, well within the program's patience.
constexpr std::chrono::milliseconds kExitStall{6'500};

// CP437's glyphs for the control bytes 7, 8, 10 and 13.
constexpr char32_t kBellGlyph = U'\u2022';
constexpr char32_t kBackspaceGlyph = U'\u25D8';
constexpr char32_t kLineFeedGlyph = U'\u25D9';
constexpr char32_t kCarriageReturnGlyph = U'\u266A';

// A lone ESC opens a sequence that zero bytes never finish: the cursor
// stays put, so nothing but the end of the file ends the load.
constexpr std::string_view kEndlessSequence = "\x1b";
constexpr std::uintmax_t kHugeSparseBytes = std::uintmax_t{256} << 30;
constexpr std::uintmax_t kGrowStartBytes = std::uintmax_t{1} << 20;
constexpr std::uintmax_t kGrowStepBytes = std::uintmax_t{64} << 20;
constexpr std::uintmax_t kGrowLimitBytes = std::uintmax_t{1} << 40;
constexpr std::chrono::milliseconds kGrowInterval{10};

constexpr int kFloodKeys = 3000;
constexpr int kEscTries = 20;
constexpr std::chrono::milliseconds kEscInterval{1'000};
constexpr int kMostBellsForAFlood = 200;

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The list row's text (columns 1-13, blanks dropped) is shown highlighted.
VtermSession::Condition highlighted(int row, std::string name) {
  return [row, name](const VtermScreen& s) {
    return trimmed(s.rowText(row).substr(0, 13)) == name &&
           s.cell(1, row).foreground.rgb == kDarkGrey;
  };
}

// The view of an art file that shows nothing: every row blank.
bool cleared(const VtermScreen& s) {
  for (int row = 1; row <= s.rows(); ++row) {
    if (!trimmed(s.rowText(row)).empty()) return false;
  }
  return true;
}

// The give-back's modes are all in force after the last CAN: synchronized
// output ended, autowrap on (libvterm shows the rest on its screen).
void expectGivenBack(const VtermSession& session) {
  const VtermScreen& s = session.screen();
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.cursor().visible);
  const std::string& out = session.output();
  const std::size_t cancel = out.rfind('\x18');
  ASSERT_NE(cancel, std::string::npos);
  const std::string_view tail = std::string_view(out).substr(cancel);
  EXPECT_NE(tail.find("\x1b[?2026l"), std::string_view::npos);
  EXPECT_NE(tail.find("\x1b[?7h"), std::string_view::npos);
}

class ReliabilityE2eTest : public ::testing::Test {
 protected:
  // The program started in directory `start` of the tree, after the shell
  // has run `before` there.
  SessionOptions options(const std::string& start = ".", const std::string& before = "true") const {
    SessionOptions o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "cd \"$0\" && " + before + " && exec \"$1\"", tree_.path(start).string(),
                   HB_PROGRAM};
    o.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    return o;
  }

  // Makes a file of `bytes` bytes that starts with `head`; the rest is a hole.
  fs::path sparseFile(const fs::path& relative, std::string_view head, std::uintmax_t bytes) const {
    tree_.file(relative, head);
    fs::resize_file(tree_.path(relative), bytes);
    return tree_.path(relative);
  }

  testing_support::TempTree tree_;
};

TEST_F(ReliabilityE2eTest, ASlowTerminalGetsEverythingBackOnANormalExit) {
  tree_.file("art.ans", "ART\r\n");
  SessionOptions o = options();
  o.readBytesPerSecond = kSlowTerminalBytesPerSecond;
  VtermSession session(o);
  ASSERT_TRUE(session.waitUntil(highlighted(7, "ART.ANS"), kSlowExit));
  // From Esc on the terminal takes nothing for a while: the exit screen's
  // fades fill its buffer, and the give-back after them must wait for room
  // for longer than a short deadline would.
  const auto esc = std::chrono::steady_clock::now();
  session.send("\x1b");
  ASSERT_TRUE(session.waitUntilOutputBlocked());
  std::this_thread::sleep_until(esc + kExitStall);
  const auto status = session.waitForExit(kSlowExit);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  expectGivenBack(session);
}

// How a stalled terminal's program is ended.
struct StallCase {
  const char* name;
  bool ctrlC;  // Ctrl-C typed, else SIGTERM sent
};

class StalledTerminalE2eTest : public ReliabilityE2eTest,
                               public ::testing::WithParamInterface<StallCase> {
 protected:
  // Once the program has the terminal, nothing more is read: the fades fill
  // the terminal's buffer and leave a frame half sent; only then it is
  // ended, so the give-back has to wait for room.
  void endUnread(VtermSession& session) const {
    ASSERT_TRUE(session.waitUntil([](const VtermScreen& s) { return s.altScreen(); }));
    ASSERT_TRUE(session.waitUntilOutputBlocked());
    if (GetParam().ctrlC) {
      session.send("\x03");
    } else {
      session.sendSignal(SIGTERM);
    }
  }
  void expectEnded(const std::optional<ExitStatus>& status) const {
    ASSERT_TRUE(status.has_value());
    if (GetParam().ctrlC) {
      EXPECT_TRUE(status->exited);
      EXPECT_EQ(status->code, 255);
    } else {
      EXPECT_FALSE(status->exited);
      EXPECT_EQ(status->signal, SIGTERM);
    }
  }
};

TEST_P(StalledTerminalE2eTest, AReaderThatResumesGetsTheTerminalBackAndThenTheReport) {
  tree_.file("art.ans", "ART\r\n");
  VtermSession session(options());
  endUnread(session);
  std::this_thread::sleep_for(kStall);
  session.drainOutput();
  expectEnded(session.waitForExit());
  expectGivenBack(session);
  // The report stands on its own line of the shell's screen.
  if (GetParam().ctrlC) {
    EXPECT_EQ(trimmed(session.screen().rowText(1)), "^C");
  }
}

TEST_P(StalledTerminalE2eTest, AReaderThatNeverResumesDoesNotHoldTheEndUp) {
  tree_.file("art.ans", "ART\r\n");
  VtermSession session(options());
  endUnread(session);
  expectEnded(session.waitForExitUnread());
}

INSTANTIATE_TEST_SUITE_P(Ends, StalledTerminalE2eTest,
                         ::testing::Values(StallCase{"CtrlC", true}, StallCase{"Sigterm", false}),
                         [](const ::testing::TestParamInfo<StallCase>& c) {
                           return std::string(c.param.name);
                         });

TEST_F(ReliabilityE2eTest, MetadataControlBytesShowAsGlyphsAndNeverAct) {
  tree_.file("ctl.ans",
             "CTL\r\n\x1a" + testing_support::sauceRecord({"\a\a", "a\bb\rc", "x\n\n\n\ny"}));
  VtermSession session(options());
  const auto boxShown = [](const VtermScreen& s) {
    return highlighted(7, "CTL.ANS")(s) && s.cell(15, 22).character == kBellGlyph &&
           s.cell(14, 23).character == U'y';
  };
  ASSERT_TRUE(session.waitUntil(boxShown)) << session.screen().rowText(23);
  const VtermScreen& s = session.screen();
  EXPECT_EQ(s.cell(16, 22).character, kBellGlyph);
  EXPECT_EQ(s.cell(10, 21).character, U'a');
  EXPECT_EQ(s.cell(11, 21).character, kBackspaceGlyph);
  EXPECT_EQ(s.cell(13, 21).character, kCarriageReturnGlyph);
  EXPECT_EQ(s.cell(9, 23).character, U'x');
  for (int column = 10; column <= 13; ++column) {
    EXPECT_EQ(s.cell(column, 23).character, kLineFeedGlyph) << column;
  }
  EXPECT_EQ(s.bells(), 0);
  session.send("\x1b");
  ASSERT_TRUE(session.waitForExit().has_value());
}

TEST_F(ReliabilityE2eTest, CtrlCStopsTheLoadOfAFileWithoutEnd) {
  sparseFile("huge.ans", kEndlessSequence, kHugeSparseBytes);
  VtermSession session(options());
  ASSERT_TRUE(session.waitUntil(highlighted(7, "HUGE.ANS")));
  session.send("\r");
  // The cleared screen of the view is up while the file loads.
  ASSERT_TRUE(session.waitUntil(cleared));
  session.send("\x03");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 255);
  EXPECT_FALSE(session.screen().altScreen());
}

TEST_F(ReliabilityE2eTest, AFileThatGrowsWhileItLoadsStopsWhereItEndedAtOpen) {
  const fs::path grow = sparseFile("grow.ans", kEndlessSequence, kGrowStartBytes);
  VtermSession session(options());
  ASSERT_TRUE(session.waitUntil(highlighted(7, "GROW.ANS")));
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    // Grows far faster than any load reads, and costs no disk: a hole.
    for (std::uintmax_t size = kGrowStartBytes + kGrowStepBytes; !stop && size < kGrowLimitBytes;
         size += kGrowStepBytes) {
      std::error_code error;
      fs::resize_file(grow, size, error);
      std::this_thread::sleep_for(kGrowInterval);
    }
  });
  session.send("\r");
  const bool viewed = session.waitUntil(cleared);
  if (viewed) session.send("\x1b");  // the load is over: back to the list
  const bool backInList = viewed && session.waitUntil(highlighted(7, "GROW.ANS"));
  stop = true;
  writer.join();
  ASSERT_TRUE(viewed);
  EXPECT_TRUE(backInList);
}

TEST_F(ReliabilityE2eTest, AStartDirectoryRemovedBeforehandListsTheDriveAndTheWayUp) {
  tree_.file("art.ans", "ART\r\n");
  tree_.directory("gone");
  VtermSession session(options("gone", "rmdir \"$0\""));
  ASSERT_TRUE(session.waitUntil([](const VtermScreen& s) {
    return highlighted(7, "C:")(s) && trimmed(s.rowText(8).substr(0, 13)) == "..\\";
  })) << session.screen().rowText(7);
  EXPECT_EQ(trimmed(session.screen().rowText(9).substr(0, 13)), "");
  session.send("\x1b[B\r");  // ".." leads back into the tree
  ASSERT_TRUE(session.waitUntil(highlighted(7, "ART.ANS"))) << session.screen().rowText(7);
  session.send("\x1b");
  ASSERT_TRUE(session.waitForExit().has_value());
}

TEST_F(ReliabilityE2eTest, AFloodOfTypedKeysIsCutToTheKeyboardBuffer) {
  tree_.file("art.ans", "ART\r\n");
  VtermSession session(options());
  ASSERT_TRUE(session.waitUntil(highlighted(7, "ART.ANS")));
  session.send(std::string(kFloodKeys, 'q'));  // no file starts with Q: each beeps
  std::optional<ExitStatus> status;
  for (int i = 0; i < kEscTries && !status; ++i) {
    session.send("\x1b");
    status = session.waitForExit(kEscInterval);
  }
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_LT(session.screen().bells(), kMostBellsForAFlood);
}

}  // namespace
}  // namespace halfblock::e2e
