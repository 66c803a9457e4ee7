#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/program_exit.h"
#include "platform/host/scripted_host.h"
#include "support/case_name.h"
#include "support/sauce_record.h"
#include "support/screen_picture.h"
#include "support/temp_tree.h"
#include "viewer/viewer.h"

namespace halfblock {
namespace {

using namespace std::string_literals;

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

// The screen as text: rows 1 and 2, columns 1-4, and where a record's
// bytes would have shown.
struct RecordCase {
  const char* name;
  std::string file;
  std::string row1;
  std::string row2;
};

TEST_F(ViewerTest, TheTextEndsAtTheRecord) {
  using testing_support::commentBlock;
  using testing_support::SauceFields;
  using testing_support::sauceRecord;
  const std::string record = sauceRecord(SauceFields{"Title", "Author", "Group"});
  SauceFields commented{"Title", "Author", "Group"};
  commented.comments = 2;
  const std::string none(4, '\0');
  const std::vector<RecordCase> rows = {
      {"a record right after the art", "ART1\r\nART2" + record, "ART1", "ART2"},
      {"a byte 26 before the record", "ART1\r\n\x1a" + record, "ART1", none},
      {"a comment block before the record",
       "ART1\r\nART2" + commentBlock(2) + sauceRecord(commented), "ART1", "ART2"},
      {"a comment block after a byte 26", "ART1\r\n\x1a" + commentBlock(2) + sauceRecord(commented),
       "ART1", none},
      {"a lone ESC before the record", "ART1\r\nART2\x1b" + record, "ART1", "ART2"},
      {"an unfinished sequence before the record", "ART1\r\nAR\x1b[1;3" + record, "ART1",
       "AR\0\0"s},
      {"a block the record does not count is art", "ART1\r\n" + commentBlock(1) + record, "ART1",
       "COMN"},
  };
  for (const RecordCase& r : rows) {
    view(r.file, {});
    EXPECT_EQ(screenRow(1), r.row1) << r.name;
    EXPECT_EQ(screenRow(2), r.row2) << r.name;
    for (int i = 0; i < kScreenBytes; i += kCellBytes) {
      ASSERT_NE(vga_.videoMemory()[i], 'S') << r.name << ": the record is drawn at cell " << i / 2;
    }
  }
}

TEST_F(ViewerTest, IceColoursTurnBlinkingOffForTheView) {
  using testing_support::SauceFields;
  using testing_support::sauceRecord;
  SauceFields ice{"Title", "Author", "Group"};
  ice.dataType = 1;
  ice.fileType = 1;
  ice.flags = 1;
  struct Row {
    const char* name;
    std::string file;
    TextAttribute attribute;  // of the first cell
    bool blinkDuringView;
  };
  const std::vector<Row> rows = {
      {"the record asks", "\x1b[5;44mX" + sauceRecord(ice), 0x97, false},
      {"the text asks", "\x1b[?33h\x1b[5;44mX", 0x97, false},
      {"the text asks late", "\x1b[5;44mX\x1b[?33h\x1b[?33l", 0x17, false},
      {"a file that does not ask", "\x1b[5;44mX" + sauceRecord({"T", "A", "G"}), 0x17, true},
  };
  for (const Row& r : rows) {
    host_.clearEvents();
    view(r.file, {'x'});
    const auto frames = host_.framesAtKeyReads();
    ASSERT_EQ(frames.size(), 2u) << r.name;
    for (const ShownFrame* frame : frames) {
      EXPECT_EQ(frame->blinkEnabled, r.blinkDuringView) << r.name;
      EXPECT_EQ(frame->video[1], r.attribute) << r.name;
    }
    EXPECT_TRUE(vga_.blinkEnabled()) << r.name << ": blinking is back on after the view";
  }
}

TEST_F(ViewerTest, BlinkingIsBackOnWhenAViewEndsEarly) {
  tree_.file("ART.ANS", "\x1b[?33hX");
  catalogue_.fileEntry(1).name = "ART.ANS";
  catalogue_.entryCount = 1;
  host_.pushKey('x');
  host_.pushBreak();
  EXPECT_THROW(viewer_().viewArt(1), ProgramExit);
  EXPECT_FALSE(host_.lastFrame().blinkEnabled);
  EXPECT_TRUE(vga_.blinkEnabled());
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
