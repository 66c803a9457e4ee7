// The program on an art pack in a pseudo-terminal: into the pack, an entry
// viewed, Esc back to it, and ..\ out of the pack with the pack highlighted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_facts.h"
#include "sources/archive/archive_maker.h"
#include "support/sauce_record.h"
#include "support/temp_tree.h"
#include "vterm_session.h"

namespace halfblock::e2e {
namespace {

constexpr CellRgb kDarkGrey{85, 85, 85};
constexpr CellRgb kWhite{255, 255, 255};
constexpr CellRgb kYellow{255, 255, 85};
// The 44 in the test piece selects this background, and 1;33 the bright yellow above.
constexpr CellRgb kBlue{0, 0, 170};

using testing_support::ArchiveForm;
using testing_support::folderEntry;
using testing_support::MadeEntry;
using testing_support::makeArchive;

MadeEntry file(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), 0, 'A', MadeEntry::Kind::kFile};
}

class ArchiveE2eTest : public ::testing::Test {
 protected:
  // ONE.ANS carries a SAUCE record after a byte 26, which supplies the title and artist that the
  // list shows. The folder entry comes after the files inside it, so the list cannot rely on
  // folders being stored first.
  void SetUp() override {
    tree_.file("art.ans", "ART\r\n");
    tree_.file("pack.zip",
               makeArchive(ArchiveForm::kZipDeflated,
                           {file("GROUP/ONE.ANS", "\x1b[1;33;44mYELLOW ON BLUE\x1b[0m\r\n\x1a" +
                                                      testing_support::sauceRecord(
                                                          {"Packed Piece", "pack artist", "crew"})),
                            file("GROUP/TWO.ANS", "TWO\r\n"), folderEntry("GROUP/"),
                            file("README.TXT", "read me\r\n")}));
  }

  // The shell receives the tree's root as $0 and the program with its arguments as $@. It changes
  // into the root, so relative names such as pack.zip resolve there, and exec replaces the shell,
  // so the exit status is the program's own.
  SessionOptions options(std::vector<std::string> arguments = {}) const {
    SessionOptions o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "cd \"$0\" && exec \"$@\"", tree_.root().string(), HB_PROGRAM};
    o.arguments.insert(o.arguments.end(), arguments.begin(), arguments.end());
    o.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    return o;
  }

  // Holds when the first 13 characters of the row, without trailing blanks, equal the name and the
  // first cell is dark grey. Checking the text alone would not tell which row is selected.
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

// Each step waits for facts about the new screen before more keys go out, so no key reaches a
// screen that is not yet drawn. An empty string from waitForFacts means that all of them held.
TEST_F(ArchiveE2eTest, IntoAPackViewAnEntryAndBackOutWithThePackHighlighted) {
  VtermSession session(options());
  // ART.ANS PACK.ZIP C: .\ ..\ ...
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ART.ANS"), textIs(1, 8, "PACK.ZIP")}), "");
  // Down moves from ART.ANS to PACK.ZIP, and Enter opens it.
  session.send("\x1b[B\r");
  // README.TXT C: .\ ..\ GROUP\ (the top of the pack).
  ASSERT_EQ(
      session.waitForFacts({highlighted(7, "README.TXT"), textIs(1, 8, "C:"), textIs(1, 10, "..\\"),
                            textIs(1, 11, "GROUP\\"), foregroundIs(1, 11, kWhite)}),
      "");
  session.send("\x1b[F\r");  // End, Enter: into GROUP
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ONE.ANS"), textIs(1, 8, "TWO.ANS"),
                                  textIs(10, 21, "pack artist"), textIs(15, 22, "Packed Piece")}),
            "");
  session.send("\r");
  ASSERT_EQ(session.waitForFacts({textIs(1, 1, "YELLOW ON BLUE"), foregroundIs(1, 1, kYellow),
                                  backgroundIs(1, 1, kBlue)}),
            "");
  // A lone Esc is also the first byte of the arrow and End keys; the wait after it keeps it apart
  // from the next sequence.
  session.send("\x1b");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "ONE.ANS"), foregroundIs(1, 8, kWhite),
                                  textIs(15, 22, "Packed Piece")}),
            "");
  // ONE.ANS TWO.ANS C: .\ ..\: up to the pack's top, then out of it.
  session.send("\x1b[F\r");
  ASSERT_EQ(session.waitForFacts({highlighted(7, "README.TXT"), textIs(1, 11, "GROUP\\")}), "");
  session.send("\x1b[F\x1b[A\r");
  ASSERT_EQ(session.waitForFacts(
                {highlighted(8, "PACK.ZIP"), textIs(1, 7, "ART.ANS"), foregroundIs(1, 7, kWhite)}),
            "");
  session.send("\x1b");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

// Esc in the pack's list ends the program with code 0, without first going out to the folder that
// holds the pack.
TEST_F(ArchiveE2eTest, APackOnTheCommandLineStartsInItsList) {
  VtermSession session(options({"pack.zip"}));
  ASSERT_EQ(session.waitForFacts({highlighted(7, "README.TXT"), textIs(1, 11, "GROUP\\")}), "");
  session.send("\x1b");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace halfblock::e2e
