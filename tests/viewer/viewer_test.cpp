#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/program_exit.h"
#include "platform/host/scripted_host.h"
#include "support/case_name.h"
#include "support/screen_picture.h"
#include "support/temp_tree.h"
#include "viewer/viewer.h"

namespace halfblock {
namespace {

// Lines "L001" ... each ended by CR LF: n lines load to an extent of n * 160.
std::string numberedLines(int n) {
  std::string art;
  for (int i = 1; i <= n; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "L%03d\r\n", i);
    art += line;
  }
  return art;
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DriveMap drives;
    drives.roots[kDriveC] = tree_.root();
    disk_.emplace(drives, kDriveC, tree_.root());
  }

  // Puts a file in the directory as catalogue entry 1 and views it with keys.
  void view(const std::string& art, const std::vector<KeyCode>& keys) {
    tree_.file("ART.ANS", art);
    catalogue_.fileEntry(1).name = "ART.ANS";
    catalogue_.entryCount = 1;
    for (KeyCode k : keys) host_.pushKey(k);
    host_.pushKey(keys::kEsc);
    viewer_().viewArt(1);
  }

  Viewer viewer_() { return Viewer(console_, *disk_, interpreter_, catalogue_); }

  // The text of screen row r, columns 1-4.
  std::string screenRow(int r) const {
    return testing_support::textAt(vga_.videoMemory(), 1, r, 4);
  }
  int pauses() const {
    int n = 0;
    for (const HostEvent& e : host_.events()) {
      if (const auto* p = std::get_if<Paused>(&e)) {
        EXPECT_EQ(p->duration, std::chrono::milliseconds(10));
        ++n;
      }
    }
    return n;
  }

  testing_support::TempTree tree_;
  Vga vga_;
  ScriptedHost host_{vga_};
  Console console_{vga_, host_};
  Interpreter interpreter_{console_};
  Catalogue catalogue_;
  std::optional<Disk> disk_;
};

struct ScrollCase {
  const char* name;
  int lines;
  std::vector<KeyCode> keys;
  std::string top;     // screen row 1 afterwards
  std::string bottom;  // screen row 25 afterwards
  int pauses;
  friend void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }
};

class ScrollingByExtent : public ViewerTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollingByExtent, MovesAsFarAsTheArtReaches) {
  const ScrollCase& c = GetParam();
  view(numberedLines(c.lines), c.keys);
  EXPECT_EQ(screenRow(1), c.top);
  EXPECT_EQ(screenRow(25), c.bottom);
  EXPECT_EQ(pauses(), c.pauses);
}

const std::string kNoText(4, '\0');
using namespace keys;
INSTANTIATE_TEST_SUITE_P(
    Viewer, ScrollingByExtent,
    ::testing::Values(
        ScrollCase{"24 rows: nothing scrolls", 24, {kDown, kPgDn, kUp, kPgUp}, "L001", kNoText, 0},
        ScrollCase{"25 rows: Down does nothing", 25, {kDown, kPgDn}, "L001", "L025", 0},
        ScrollCase{"26 rows: Down moves once", 26, {kDown}, "L002", "L026", 0},
        ScrollCase{"26 rows: a second Down does nothing", 26, {kDown, kDown}, "L002", "L026", 0},
        ScrollCase{"26 rows: Up moves back", 26, {kDown, kDown, kUp}, "L001", "L025", 0},
        ScrollCase{"30 rows: PgDn moves 5 rows", 30, {kPgDn}, "L006", "L030", 5},
        ScrollCase{"30 rows: PgUp moves back", 30, {kPgDn, kPgUp}, "L001", "L025", 10},
        ScrollCase{"30 rows: PgUp at the top does nothing", 30, {kPgUp, kUp}, "L001", "L025", 0},
        ScrollCase{
            "other keys are ignored", 30, {kEnter, kHome, kEnd, 'x', kLeft}, "L001", "L025", 0},
        ScrollCase{"120 rows: two pages down", 120, {kPgDn, kPgDn, kDown}, "L052", "L076", 50}),
    testing_support::caseName<ScrollCase>);

// A view of colourful art, a line of box glyphs, bright backgrounds and
// blinking cells, as the screen shows it after one step down.
TEST_F(ViewerTest, AViewMatchesItsPicture) {
  std::string art = "\x1b[1;33;44m\xC9\xCD\xCD\xBB halfblock \x1b[0;5;31;47m blinks \x1b[0m\r\n";
  art += "\x1b[32m\xB0\xB1\xB2\xDB\x1b[1m\xDB\xB2\xB1\xB0\x1b[0m plain\r\n";
  art += numberedLines(30);
  view(art, {keys::kDown});
  EXPECT_TRUE(testing_support::matchesGolden(
      testing_support::screenPicture(host_.framesAtKeyReads().back()->video),
      "viewer/golden/view.txt"));
}

TEST_F(ViewerTest, EmptyFileLeavesABlankScreen) {
  view("", {keys::kDown, keys::kPgDn});
  for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(vga_.videoMemory()[i], 0) << i;
}

TEST_F(ViewerTest, NothingBehindAByte26IsShown) {
  view("SEEN\r\n\x1aHIDDEN\r\n" + numberedLines(40), {keys::kPgDn});
  EXPECT_EQ(screenRow(1), "SEEN");
  EXPECT_EQ(screenRow(2), std::string(4, '\0'));
}

TEST_F(ViewerTest, FinalCursorHomeLimitsScrolling) {
  // 40 rows of content, but the art ends with its cursor at the top.
  view(numberedLines(40) + "\x1b[H", {keys::kPgDn, keys::kDown});
  EXPECT_EQ(screenRow(1), "L001");
}

TEST_F(ViewerTest, ArtPastRow400NeverShowsBeyondIt) {
  view(numberedLines(450), {});
  for (int i = 0; i < 20; ++i) {
    host_.pushKey(keys::kPgDn);
  }
  host_.pushKey(keys::kDown);
  host_.pushKey(keys::kEsc);
  viewer_().viewArt(1);
  EXPECT_EQ(screenRow(1), "L376");
  EXPECT_EQ(screenRow(25), "L400");
}

TEST_F(ViewerTest, EveryViewStartsLightGreyOnBlackWithBoldOff) {
  view("\x1b[1;33;44mX", {});
  EXPECT_EQ(vga_.videoMemory()[1], 0x1E);
  EXPECT_EQ(console_.textAttribute() & 0x70, 0x10);  // the art's colours stay after the view
  view("Y", {});
  EXPECT_EQ(vga_.videoMemory()[0], 'Y');
  EXPECT_EQ(vga_.videoMemory()[1], 0x07);
}

TEST_F(ViewerTest, ScreenIsClearedBeforeTheFileIsRead) {
  host_.pushKey(keys::kEsc);
  catalogue_.fileEntry(1).name = "MISSING.ANS";
  catalogue_.entryCount = 1;
  try {
    viewer_().viewArt(1);
    FAIL() << "a missing file was viewed";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.report, "Runtime error 002 at 0001:0001.\r\n");
  }
  EXPECT_EQ(vga_.videoMemory()[0], ' ');
}

}  // namespace
}  // namespace halfblock
