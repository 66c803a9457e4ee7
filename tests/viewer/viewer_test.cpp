#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_exit.h"
#include "platform/host/scripted_host.h"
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
    drives.roots[2] = tree_.root();
    disk_.emplace(drives, 2, tree_.root());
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
    std::string s;
    for (int c = 1; c <= 4; ++c) s += static_cast<char>(vga_.videoMemory()[cellOffset(c, r)]);
    return s;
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

TEST_F(ViewerTest, ScrollingByExtent) {
  using namespace keys;
  struct Row {
    const char* name;
    int lines;
    std::vector<KeyCode> keys;
    std::string top;     // screen row 1 afterwards
    std::string bottom;  // screen row 25 afterwards
    int pauses;
  };
  const std::string none(4, '\0');
  const std::vector<Row> rows = {
      {"24 rows: nothing scrolls", 24, {kDown, kPgDn, kUp, kPgUp}, "L001", none, 0},
      {"25 rows: Down does nothing", 25, {kDown, kPgDn}, "L001", "L025", 0},
      {"26 rows: Down moves once", 26, {kDown}, "L002", "L026", 0},
      {"26 rows: a second Down does nothing", 26, {kDown, kDown}, "L002", "L026", 0},
      {"26 rows: Up moves back", 26, {kDown, kDown, kUp}, "L001", "L025", 0},
      {"30 rows: PgDn moves 5 rows", 30, {kPgDn}, "L006", "L030", 5},
      {"30 rows: PgUp moves back", 30, {kPgDn, kPgUp}, "L001", "L025", 10},
      {"30 rows: PgUp at the top does nothing", 30, {kPgUp, kUp}, "L001", "L025", 0},
      {"other keys are ignored", 30, {kEnter, kHome, kEnd, 'x', kLeft}, "L001", "L025", 0},
      {"120 rows: two pages down", 120, {kPgDn, kPgDn, kDown}, "L052", "L076", 50},
  };
  for (const Row& r : rows) {
    host_.clearEvents();
    view(numberedLines(r.lines), r.keys);
    EXPECT_EQ(screenRow(1), r.top) << r.name;
    EXPECT_EQ(screenRow(25), r.bottom) << r.name;
    EXPECT_EQ(pauses(), r.pauses) << r.name;
  }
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
