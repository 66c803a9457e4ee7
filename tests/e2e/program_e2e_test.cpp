#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen_facts.h"
#include "support/sauce_record.h"
#include "support/temp_tree.h"
#include "vterm_session.h"

namespace halfblock::e2e {
namespace {

namespace fs = std::filesystem;

// The VGA's colours as a truecolour terminal shows them.
constexpr CellRgb kWhite{255, 255, 255};
constexpr CellRgb kDarkGrey{85, 85, 85};
constexpr CellRgb kLightGrey{170, 170, 170};
constexpr CellRgb kLightRed{255, 85, 85};
constexpr CellRgb kBlue{0, 0, 170};
constexpr CellRgb kBlack{0, 0, 0};

// 40 rows: a light red full block, then "Rnn" on blue.
std::string longArt() {
  std::string art;
  for (int row = 1; row <= 40; ++row) {
    char line[64];
    std::snprintf(line, sizeof line, "\x1b[1;31m\xdb\x1b[0;44mR%02d\x1b[0m\r\n", row);
    art += line;
  }
  return art + "\x1a" + testing_support::sauceRecord({"Forty Rows", "e2e artist", "e2e group"});
}

// 30 rows of 160 columns, each in four blocks of 40 that begin with their
// letter and row ("C07"), its record saying it is 160 columns wide.
std::string wideArt() {
  std::string art;
  for (int row = 1; row <= 30; ++row) {
    for (const char block : {'A', 'B', 'C', 'D'}) {
      char start[16];
      std::snprintf(start, sizeof start, "%c%02d", block, row);
      art += start + std::string(37, '.');
    }
  }
  testing_support::SauceFields record{"Wide", "e2e artist", "e2e group"};
  record.dataType = 1;
  record.fileType = 1;
  record.typeInfo1 = 160;
  return art + testing_support::sauceRecord(record);
}

// The screen's columns 1 and 41 show these blocks on its rows 1 and 25.
ScreenFacts blocksShown(char left, int top) {
  const auto block = [](char letter, int row) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d", letter, row);
    return std::string(text);
  };
  const char right = static_cast<char>(left + 1);
  return {textIs(1, 1, block(left, top)), textIs(41, 1, block(right, top)),
          textIs(1, 25, block(left, top + 24)), textIs(41, 25, block(right, top + 24))};
}

class ProgramE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.file("art.ans", longArt());
    tree_.file("zed.ans", "ZED\r\n");
    tree_.file("sub/inner.ans", "INNER\r\n");
  }

  // The program started in a directory, with its own arguments.
  SessionOptions options(const fs::path& from, std::vector<std::string> arguments = {}) const {
    SessionOptions o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "cd \"$0\" && exec \"$@\"", from.string(), HB_PROGRAM};
    o.arguments.insert(o.arguments.end(), arguments.begin(), arguments.end());
    o.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    return o;
  }
  SessionOptions options() const { return options(tree_.root()); }

  // The list row's text (columns 1-13, blanks dropped) is shown highlighted.
  static ScreenFact highlighted(int row, std::string name) {
    return {"row " + std::to_string(row) + " highlights " + name,
            [row, name](const VtermScreen& s) {
              std::string text = s.rowText(row).substr(0, 13);
              while (!text.empty() && text.back() == ' ') text.pop_back();
              return text == name && s.cell(1, row).foreground.rgb == kDarkGrey;
            }};
  }

  testing_support::TempTree tree_;
};

TEST_F(ProgramE2eTest, BrowseViewChangeDirectoryAndLeave) {
  VtermSession session(options());
  const VtermScreen& s = session.screen();

  // The list and the information box, once the fade has brought them up fully.
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS"), textIs(1, 8, "ZED.ANS"),
                                  foregroundIs(1, 8, kWhite), textIs(1, 9, "C:"),
                                  textIs(1, 12, "SUB\\"), textIs(10, 21, "e2e artist          "),
                                  textIs(15, 22, "Forty Rows           "),
                                  foregroundIs(10, 21, kDarkGrey), backgroundIs(10, 21, kBlack)}),
            "");

  // View it: the first screen's glyphs and colours.
  session.send("\r");
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01"), solidIs(1, 1, kLightRed),
                                  characterIs(2, 1, U'R'), foregroundIs(2, 1, kLightGrey),
                                  backgroundIs(2, 1, kBlue), textIs(1, 25, " R25")}),
            "");

  // PgDn: the art has 40 rows, so 15 move.
  session.send("\x1b[6~");
  ASSERT_EQ(session.waitForFacts({rowHas(25, "R40"), rowHas(1, "R16")}), "");

  // Esc: back to the same highlighted entry.
  session.send("\x1b");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS"), foregroundIs(1, 8, kWhite)}), "");

  // End puts the highlight on the last entry, SUB\; Enter goes into it.
  session.send("\x1b[F");
  ASSERT_EQ(session.waitForFacts({highlighted(12, "SUB\\")}), "");
  session.send("\r");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "INNER.ANS"), textIs(1, 10, "..\\")}), "");

  // Down three times to "..", and back.
  session.send("\x1b[B\x1b[B\x1b[B");
  ASSERT_EQ(session.waitForFacts({highlighted(10, "..\\")}), "");
  session.send("\r");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS")}), "");

  // Esc leaves through the exit screen, with the terminal given back.
  session.send("\x1b");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.cursor().visible);
  const std::string& out = session.output();
  EXPECT_NE(out.rfind("\x1b[?7h"), std::string::npos);  // autowrap back on
}

TEST_F(ProgramE2eTest, ADirectoryOnTheCommandLineIsWhereTheListStarts) {
  VtermSession session(options("/", {tree_.path("sub").string()}));
  ASSERT_EQ(session.waitForFacts({highlighted(7, "INNER.ANS"), textIs(1, 10, "..\\")}), "");
  session.send("\x1b[B\x1b[B\x1b[B\r");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS"), textIs(1, 12, "SUB\\")}), "");
}

TEST_F(ProgramE2eTest, AFileOnTheCommandLineIsShownAtOnceThenItsDirectoryListed) {
  VtermSession session(options("/", {tree_.path("zed.ans").string()}));
  ASSERT_EQ(session.waitForFacts(
                {textIs(1, 1, "ZED"), foregroundIs(1, 1, kLightGrey), textIs(1, 2, "   ")}),
            "");
  EXPECT_EQ(session.output().find("starting"), std::string::npos) << "the splash came first";

  session.send("\x1b");
  ASSERT_EQ(session.waitForFacts({highlighted(8, "ZED.ANS"), textIs(1, 7, "ART.ANS"),
                                  foregroundIs(1, 7, kWhite), textIs(1, 12, "SUB\\")}),
            "");
  session.send("\x1b");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

// The screen of keys, with its title, both columns and its way back.
ScreenFacts keyScreenShown() {
  return {rowHas(3, "h a l f b l o c k   k e y s"),
          rowHas(7, "in the list"),
          rowHas(7, "in a view"),
          rowHas(15, "F1 ?       this screen"),
          rowHas(17, "while a view plays"),
          textIs(3, 24, "any key goes back")};
}

TEST_F(ProgramE2eTest, F1OrAQuestionMarkShowsTheKeysAndTheNextKeyGoesBack) {
  VtermSession session(options());
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS"), textIs(10, 21, "e2e artist")}), "");

  session.send("\x1bOP");  // F1
  ASSERT_EQ(session.waitForFacts(keyScreenShown()), "");
  // z would jump to ZED.ANS; under the screen of keys it only goes back.
  session.send("z");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS"), foregroundIs(1, 8, kWhite),
                                  textIs(1, 8, "ZED.ANS"), textIs(10, 21, "e2e artist"),
                                  rowHas(5, "filename:"), textIs(3, 24, "                 ")}),
            "");

  session.send("\r");
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01"), textIs(1, 25, " R25")}), "");
  session.send("?");
  ASSERT_EQ(session.waitForFacts(keyScreenShown()), "");
  // Down only takes the screen of keys away: the view is back at row 1 ...
  session.send("\x1b[B");
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01"), textIs(1, 25, " R25"), solidIs(1, 1, kLightRed),
                                  backgroundIs(2, 1, kBlue)}),
            "");
  // ... and the next Down scrolls it by one row.
  session.send("\x1b[B");
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R02"), textIs(1, 25, " R26")}), "");
  session.send("\x1b[11~");  // F1 as rxvt sends it
  ASSERT_EQ(session.waitForFacts(keyScreenShown()), "");
  session.send("\x1b");
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R02"), textIs(1, 25, " R26")}), "");

  session.send("\x1b");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS")}), "");
  session.send("\x1b");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

// Columns from..to of the box's top border are all the plain line.
ScreenFact borderLineFrom(int from, int to) {
  return {"row 20 columns " + std::to_string(from) + "-" + std::to_string(to) + " are \u2500",
          [from, to](const VtermScreen& s) {
            for (int column = from; column <= to; ++column) {
              if (s.cell(column, 20).character != U'\u2500') return false;
            }
            return true;
          }};
}

TEST_F(ProgramE2eTest, TheInfoBoxBorderShowsTheRealNameWhereItDiffers) {
  tree_.file("names/Long Block Team Pack Name Number Two.ans", "LONG\r\n");
  tree_.file("names/PLAIN.ANS", "PLAIN\r\n");
  tree_.file("names/snow \xe2\x98\x83.ans", "SNOW\r\n");
  tree_.file("names/zap\x1b[31mred.ans", "ZAP\r\n");
  VtermSession session(options(tree_.path("names")));

  // Cut to 30 glyphs with a "»", between blanks, in white; the list keeps the short name.
  ASSERT_EQ(session.waitForFacts(
                {highlighted(7, "LONGBL~1.ANS"), characterIs(1, 20, U'\u250c'),
                 characterIs(2, 20, U'\u2500'), textIs(3, 20, " Long Block Team Pack Name Num"),
                 characterIs(33, 20, U'\u00bb'), characterIs(34, 20, U' '), borderLineFrom(35, 35),
                 characterIs(36, 20, U'\u2510'), foregroundIs(4, 20, kWhite)}),
            "");
  // A name that is its own short name leaves the plain border.
  session.send("\x1b[B");
  ASSERT_EQ(session.waitForFacts({highlighted(8, "PLAIN.ANS"), borderLineFrom(2, 35)}), "");
  // What code page 437 lacks shows as "?".
  session.send("\x1b[B");
  ASSERT_EQ(session.waitForFacts({highlighted(9, "SNOW__~1.ANS"), textIs(3, 20, " snow "),
                                  characterIs(9, 20, U'?'), textIs(10, 20, ".ans "),
                                  borderLineFrom(15, 35)}),
            "");
  // A control byte in a name is a glyph on the border, never a control.
  session.send("\x1b[B");
  ASSERT_EQ(session.waitForFacts({highlighted(10, "ZAP__3~1.ANS"),
                                  textIs(3, 20, " zap?[31mred.ans "), characterIs(7, 20, U'?'),
                                  foregroundIs(9, 20, kWhite), borderLineFrom(20, 35)}),
            "");
}

TEST_F(ProgramE2eTest, APlayedViewArrivesRowByRowUntilAKeyShowsTheRest) {
  VtermSession session(options(tree_.root(), {"--baud", "300", "art.ans"}));
  // At 300 baud a row of this art takes half a second: rows 1 and 2 are in
  // long before row 25.
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01"), rowHas(2, "R02"), textIs(1, 25, "    ")}), "");
  session.send("x");
  // The rest at once, from row 1: long before playback could have got there.
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R01"), rowHas(25, "R25")}), "");
  session.send("\x1b[6~");
  ASSERT_EQ(session.waitForFacts({rowHas(1, "R16"), rowHas(25, "R40")}), "");
  session.send("\x1b");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS")}), "");
  session.send("\x1b");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

TEST_F(ProgramE2eTest, LeftAndRightMoveAcrossAWidePictureHomeAndEndJump) {
  tree_.file("wide.ans", wideArt());
  VtermSession session(options(tree_.root(), {"wide.ans"}));
  ASSERT_EQ(session.waitForFacts(blocksShown('A', 1)), "");
  session.send("\x1b[C");  // Right
  ASSERT_EQ(session.waitForFacts(blocksShown('B', 1)), "");
  session.send("\x1b[C");
  ASSERT_EQ(session.waitForFacts(blocksShown('C', 1)), "");
  // The last 80 columns are shown: Right goes no further, End keeps them.
  session.send("\x1b[C\x1b[F");
  ASSERT_EQ(session.waitForFacts(blocksShown('C', 6)), "");
  session.send("\x1b[D");  // Left
  ASSERT_EQ(session.waitForFacts(blocksShown('B', 6)), "");
  session.send("\x1b[H");  // Home
  ASSERT_EQ(session.waitForFacts(blocksShown('B', 1)), "");
  session.send("\x1b[D\x1b[D");
  ASSERT_EQ(session.waitForFacts(blocksShown('A', 1)), "");

  session.send("\x1b");
  ASSERT_EQ(session.waitForFacts({highlighted(8, "WIDE.ANS")}), "");
  session.send("\x1b");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

TEST_F(ProgramE2eTest, CtrlCEndsWithCaretCAndCode255) {
  VtermSession session(options());
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS")}), "");
  session.send("\x03");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 255);
  EXPECT_FALSE(session.screen().altScreen());
  EXPECT_TRUE(session.screen().contains("^C"));
}

TEST_F(ProgramE2eTest, AFailedChangeOfDirectoryReportsTheRuntimeError) {
  VtermSession session(options());
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS")}), "");
  session.send("\x1b[F");
  ASSERT_EQ(session.waitForFacts({highlighted(12, "SUB\\")}), "");
  fs::remove_all(tree_.path("sub"));
  session.send("\r");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 2);
  EXPECT_FALSE(session.screen().altScreen());
  EXPECT_TRUE(session.screen().contains("Runtime error 002 at 0001:0009."));
}

}  // namespace
}  // namespace halfblock::e2e
