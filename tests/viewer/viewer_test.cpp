#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/program_exit.h"
#include "decoders/art_files.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga_ports.h"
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
    catalogue_.fileTable.resize(1);
    catalogue_.fileEntry(1).name = "ART.ANS";
    catalogue_.entryCount = 1;
    for (KeyCode k : keys) host_.pushKey(k);
    host_.pushKey(keys::kEsc);
    viewer_().viewArt(1);
  }

  Viewer viewer_(std::optional<int> lineRate = std::nullopt,
                 std::int32_t rowLimit = kDefaultRowLimit) {
    return Viewer(console_, palettePorts_, *disk_, interpreter_, catalogue_, help_,
                  ViewSettings{lineRate, rowLimit});
  }

  // Plays a file at a line rate. The keys come later: whatever the test
  // queued (at its times), then Esc long after any playback ends.
  void play(const std::string& art, int lineRate) {
    tree_.file("ART.ANS", art);
    catalogue_.fileTable.resize(1);
    catalogue_.fileEntry(1).name = "ART.ANS";
    catalogue_.entryCount = 1;
    host_.pushKeyAt(kLongAfter, keys::kEsc);
    viewer_(lineRate).viewArt(1);
  }
  static constexpr std::chrono::hours kLongAfter{1};

  // The shown frames between two key reads (0: from the start to the
  // first), each as the text of its 25 rows, columns 1-4.
  std::vector<std::vector<std::string>> framesBeforeKeyRead(std::size_t read) const {
    std::vector<std::vector<std::string>> shown;
    std::size_t reads = 0;
    for (const HostEvent& e : host_.events()) {
      if (std::holds_alternative<KeyRead>(e) && reads++ == read) break;
      const auto* f = std::get_if<ShownFrame>(&e);
      if (f == nullptr || reads != read) continue;
      std::vector<std::string> rows;
      for (int r = 1; r <= kScreenRows; ++r)
        rows.push_back(testing_support::textAt(f->video, 1, r, 4));
      shown.push_back(rows);
    }
    return shown;
  }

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
  VgaPorts vgaPorts_{vga_, host_};
  PalettePorts palettePorts_{vgaPorts_};
  Interpreter interpreter_{console_};
  Catalogue catalogue_;
  std::optional<Disk> disk_;
  // A screen of keys that cannot be mistaken for a view: "?" on blue.
  std::array<std::uint8_t, kScreenBytes> helpPicture_ = [] {
    std::array<std::uint8_t, kScreenBytes> cells{};
    for (std::size_t i = 0; i < cells.size(); i += kCellBytes) {
      cells[i] = '?';
      cells[i + 1] = 0x1F;
    }
    return cells;
  }();
  KeyHelp help_{console_, helpPicture_};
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
        ScrollCase{"24 rows: nothing scrolls",
                   24,
                   {kDown, kPgDn, kUp, kPgUp, kEnd, kHome},
                   "L001",
                   kNoText,
                   0},
        ScrollCase{"25 rows: Down does nothing", 25, {kDown, kPgDn}, "L001", "L025", 0},
        ScrollCase{"26 rows: Down moves once", 26, {kDown}, "L002", "L026", 0},
        ScrollCase{"26 rows: a second Down does nothing", 26, {kDown, kDown}, "L002", "L026", 0},
        ScrollCase{"26 rows: Up moves back", 26, {kDown, kDown, kUp}, "L001", "L025", 0},
        ScrollCase{"30 rows: PgDn moves 5 rows", 30, {kPgDn}, "L006", "L030", 5},
        ScrollCase{"30 rows: PgUp moves back", 30, {kPgDn, kPgUp}, "L001", "L025", 10},
        ScrollCase{"30 rows: PgUp at the top does nothing", 30, {kPgUp, kUp}, "L001", "L025", 0},
        ScrollCase{"other keys are ignored", 30, {kEnter, 'x', kInsert}, "L001", "L025", 0},
        ScrollCase{"Left and Right do nothing at 80 columns",
                   30,
                   {kRight, kLeft, kRight},
                   "L001",
                   "L025",
                   0},
        ScrollCase{"25 rows: End does nothing", 25, {kEnd}, "L001", "L025", 0},
        ScrollCase{"26 rows: End goes down one row", 26, {kEnd}, "L002", "L026", 0},
        ScrollCase{"30 rows: End goes to the last screen at once", 30, {kEnd}, "L006", "L030", 0},
        ScrollCase{"30 rows: End then Up", 30, {kEnd, kUp}, "L005", "L029", 0},
        ScrollCase{"30 rows: End then Down does nothing", 30, {kEnd, kDown}, "L006", "L030", 0},
        ScrollCase{
            "30 rows: Home goes back to the top at once", 30, {kPgDn, kHome}, "L001", "L025", 5},
        ScrollCase{"120 rows: Home from the middle", 120, {kDown, kDown, kHome}, "L001", "L025", 0},
        ScrollCase{"120 rows: End", 120, {kEnd}, "L096", "L120", 0},
        ScrollCase{"120 rows: two pages down", 120, {kPgDn, kPgDn, kDown}, "L052", "L076", 50},
        ScrollCase{"F1 shows the keys, the next key only puts the view back",
                   30,
                   {kF1, kDown, kDown},
                   "L002",
                   "L026",
                   0},
        ScrollCase{"? shows the keys too", 30, {'?', kPgDn, kDown}, "L002", "L026", 0}),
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
  catalogue_.fileTable.resize(1);
  catalogue_.fileEntry(1).name = "ART.ANS";
  catalogue_.entryCount = 1;
  host_.pushKey('x');
  host_.pushBreak();
  EXPECT_THROW(viewer_().viewArt(1), ProgramExit);
  EXPECT_FALSE(host_.lastFrame().blinkEnabled);
  EXPECT_TRUE(vga_.blinkEnabled());
}

// The extent in the middle of row 31: the last screen is rows 7 to 31, as
// the Down steps find it.
TEST_F(ViewerTest, EndShowsTheRowOfAnExtentWithinARow) {
  view(numberedLines(30) + "X", {keys::kEnd});
  EXPECT_EQ(screenRow(1), "L007");
  EXPECT_EQ(screenRow(25), std::string("X\0\0\0", 4));
  view(numberedLines(30) + "X", {keys::kPgDn, keys::kDown});
  EXPECT_EQ(screenRow(1), "L007");
}

// An XBIN of one row with its own palette: colour k is (k, 2k, 63 - k).
std::string xbinWithPalette() {
  using namespace testing_support;
  return xbinHeader(80, 1, xbin_flag::kPalette) + rampPalette() + cellsOf("XB", 0x1E);
}

struct PaletteEnd {
  std::string name;
  std::string keys;  // as the terminal sends them, after one key in the view
  bool endsTheProgram = false;
  friend void PrintTo(const PaletteEnd& e, std::ostream* os) { *os << e.name; }
};

class FilePaletteTest : public ViewerTest, public testing::WithParamInterface<PaletteEnd> {};

TEST_P(FilePaletteTest, TheFilesColoursAreShownAndTheListsComeBack) {
  const PaletteEnd& e = GetParam();
  tree_.file("ART.XB", xbinWithPalette());
  catalogue_.fileTable.resize(1);
  catalogue_.fileEntry(1).name = "ART.XB";
  catalogue_.entryCount = 1;
  const Dac before = vga_.dac();
  host_.pushKey('x');
  host_.pushBytes(e.keys);
  if (e.endsTheProgram) {
    EXPECT_THROW(viewer_().viewArt(1), ProgramExit);
  } else {
    viewer_().viewArt(1);
  }
  const ShownFrame& shown = host_.lastFrame();
  EXPECT_EQ(shown.video[0], 'X');
  for (int colour = 0; colour < kTextColours; ++colour) {
    const auto k = static_cast<std::uint8_t>(colour);
    EXPECT_EQ(shown.dac[vga_.dacIndexOfColour(colour)],
              (DacColour{k, static_cast<std::uint8_t>(2 * k), static_cast<std::uint8_t>(63 - k)}))
        << "colour " << colour << " while the view is up";
  }
  EXPECT_EQ(vga_.dac(), before) << "the colours the view found are back";
}

INSTANTIATE_TEST_SUITE_P(Ends, FilePaletteTest,
                         testing::Values(PaletteEnd{"Esc", "\x1b", false},
                                         PaletteEnd{"Ctrl-C", "\x03", true}),
                         testing_support::caseName<PaletteEnd>);

TEST_F(ViewerTest, AFileWithoutAPaletteLeavesTheColoursAsTheyAre) {
  vga_.dacEntry(20) = DacColour{1, 2, 3};  // as if a fade were half-way
  view("X", {});
  EXPECT_EQ(host_.lastFrame().dac[20], (DacColour{1, 2, 3}));
}

TEST_F(ViewerTest, FinalCursorHomeLimitsScrolling) {
  // 40 rows of content, but the art ends with its cursor at the top.
  view(numberedLines(40) + "\x1b[H", {keys::kPgDn, keys::kDown});
  EXPECT_EQ(screenRow(1), "L001");
}

// The page of old, 400 rows: what --max-rows 400 gives.
TEST_F(ViewerTest, ArtPastTheRowLimitNeverShowsBeyondIt) {
  view(numberedLines(450), {});
  for (int i = 0; i < 20; ++i) {
    host_.pushKey(keys::kPgDn);
  }
  host_.pushKey(keys::kDown);
  host_.pushKey(keys::kEsc);
  viewer_(std::nullopt, 400).viewArt(1);
  EXPECT_EQ(screenRow(1), "L376");
  EXPECT_EQ(screenRow(25), "L400");

  for (const KeyCode key : {keys::kHome, keys::kEnd, keys::kEsc}) host_.pushKey(key);
  viewer_(std::nullopt, 400).viewArt(1);
  EXPECT_EQ(screenRow(1), "L376");
  EXPECT_EQ(screenRow(25), "L400");
}

TEST_F(ViewerTest, EveryViewStartsLightGreyOnBlackWithBoldOff) {
  view("\x1b[1;33;44mX", {});
  EXPECT_EQ(vga_.videoMemory()[1], 0x1E);
  EXPECT_EQ(console_.textAttribute() & kBackgroundMask,
            0x10);  // the art's colours stay after the view
  view("Y", {});
  EXPECT_EQ(vga_.videoMemory()[0], 'Y');
  EXPECT_EQ(vga_.videoMemory()[1], 0x07);
}

TEST_F(ViewerTest, ScreenIsClearedBeforeTheFileIsRead) {
  host_.pushKey(keys::kEsc);
  catalogue_.fileTable.resize(1);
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

// Pictures wider than the screen. Each row of W columns is made of blocks
// of 40: block k of row r begins with the letter 'A' + k and r in four
// digits ("B0002"), then dots. The rows are written without line ends, so
// the fold at W makes them.
std::string wideRows(int rows, int columns) {
  std::string art;
  for (int r = 1; r <= rows; ++r) {
    for (int block = 0; block < columns / 40; ++block) {
      char start[16];
      std::snprintf(start, sizeof start, "%c%04d", 'A' + block, r);
      art += start + std::string(40 - 5, '.');
    }
  }
  return art;
}

std::string widthRecord(unsigned short columns, unsigned char fileType = 1) {
  testing_support::SauceFields fields{"Wide", "Author", "Group"};
  fields.dataType = 1;
  fields.fileType = fileType;
  fields.typeInfo1 = columns;
  return testing_support::sauceRecord(fields);
}

const std::string kNoCells(5, '\0');

struct WideCase {
  const char* name;
  int rows;
  std::vector<KeyCode> keys;
  std::string topLeft;     // screen row 1, columns 1-5, afterwards
  std::string bottomLeft;  // screen row 25
  friend void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }
};

class WidePicture : public ViewerTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WidePicture, ShowsEightyColumnsFromL) {
  const WideCase& c = GetParam();
  view(wideRows(c.rows, 160) + widthRecord(160), c.keys);
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 1, 5), c.topLeft);
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 25, 5), c.bottomLeft);
  EXPECT_EQ(pauses(), 0) << "moves across and jumps redraw at once";
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, WidePicture,
    ::testing::Values(
        WideCase{"a view starts at column 1", 30, {}, "A0001", "A0025"},
        WideCase{"Right moves 40 columns", 30, {kRight}, "B0001", "B0025"},
        WideCase{"Right twice shows the last 80 columns", 30, {kRight, kRight}, "C0001", "C0025"},
        WideCase{"Right stops at W - 80", 30, {kRight, kRight, kRight}, "C0001", "C0025"},
        WideCase{"Left moves back", 30, {kRight, kRight, kLeft}, "B0001", "B0025"},
        WideCase{"Left stops at column 1", 30, {kRight, kLeft, kLeft}, "A0001", "A0025"},
        WideCase{"Down keeps the columns", 30, {kRight, kDown}, "B0002", "B0026"},
        WideCase{"Up keeps the columns", 30, {kRight, kDown, kRight, kUp}, "C0001", "C0025"},
        WideCase{"End keeps the columns", 30, {kRight, kEnd}, "B0006", "B0030"},
        WideCase{"Home keeps the columns", 30, {kEnd, kRight, kRight, kHome}, "C0001", "C0025"},
        WideCase{"a picture of 10 rows moves across too", 10, {kRight}, "B0001", kNoCells},
        WideCase{"End of 5000 rows shows the last row", 5000, {kEnd}, "A4976", "A5000"},
        WideCase{"Right at the last row of 5000", 5000, {kEnd, kRight}, "B4976", "B5000"},
        WideCase{"Home from the last row of 5000", 5000, {kEnd, kHome}, "A0001", "A0025"},
        WideCase{"Down does not pass the last row of 5000",
                 5000,
                 {kEnd, kDown, kDown},
                 "A4976",
                 "A5000"}),
    testing_support::caseName<WideCase>);

TEST_F(ViewerTest, PageDownsReachTheLastRowOfAPictureOf5000Rows) {
  std::vector<KeyCode> keys(200, keys::kPgDn);
  keys.push_back(keys::kRight);
  view(wideRows(5000, 160) + widthRecord(160), keys);
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 1, 5), "B4976");
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 25, 5), "B5000");
  EXPECT_EQ(pauses(), 4975) << "a pause before each row that moved";
}

TEST_F(ViewerTest, RightRedrawsTheWholeScreenAtOnce) {
  view(wideRows(30, 160) + widthRecord(160), {keys::kRight});
  const auto frames = host_.framesAtKeyReads();
  ASSERT_EQ(frames.size(), 2u);
  for (int row = 1; row <= kScreenRows; ++row) {
    char left[16];
    char right[16];
    std::snprintf(left, sizeof left, "B%04d", row);
    std::snprintf(right, sizeof right, "C%04d", row);
    EXPECT_EQ(testing_support::textAt(frames[1]->video, 1, row, 5), left);
    EXPECT_EQ(testing_support::textAt(frames[1]->video, 41, row, 5), right);
  }
}

// Screen row 1, columns 1-5, as the frames of a playback showed it: each
// text once as it changes, blank rows left out.
std::vector<std::string> firstCellsShown(const ScriptedHost& host) {
  std::vector<std::string> shown;
  for (const HostEvent& e : host.events()) {
    if (std::holds_alternative<KeyRead>(e)) break;
    const auto* f = std::get_if<ShownFrame>(&e);
    if (f == nullptr) continue;
    const std::string cells = testing_support::textAt(f->video, 1, 1, 5);
    if (cells[0] != ' ' && cells[0] != '\0' && (shown.empty() || shown.back() != cells)) {
      shown.push_back(cells);
    }
  }
  return shown;
}

TEST_F(ViewerTest, APlayedWidePictureMovesAcrossToFollowTheCursor) {
  play(wideRows(2, 160) + widthRecord(160), 9600);
  // Row 1 fills from the left; once the cursor passes column 80 the screen
  // moves 40 columns, again past column 120, and back to column 1 when the
  // cursor comes to the next row, which moves the screen across as it fills.
  EXPECT_EQ(firstCellsShown(host_), (std::vector<std::string>{"A0001", "B0001", "C0001", "A0001",
                                                              "B0001", "C0001", "A0001"}));
}

TEST_F(ViewerTest, AKeyDuringAWidePlaybackStartsTheViewAtColumn1) {
  host_.pushKeyAt(std::chrono::milliseconds(100), 'x');
  play(wideRows(30, 160) + widthRecord(160), 9600);
  const auto beforeKey = framesBeforeKeyRead(0);
  ASSERT_FALSE(beforeKey.empty());
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 1, 5), "A0001");
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 25, 5), "A0025");
}

struct AnimationCase {
  const char* name;
  unsigned char fileType;
  std::optional<int> lineRate;
  int frames;  // playback frames for 700 bytes; 0 when the file loads at once
  friend void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.name; }
};

class Animation : public ViewerTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(Animation, OpensPlaying) {
  const AnimationCase& c = GetParam();
  tree_.file("ART.ANS", std::string(700, 'x') + widthRecord(0, c.fileType));
  catalogue_.fileTable.resize(1);
  catalogue_.fileEntry(1).name = "ART.ANS";
  catalogue_.entryCount = 1;
  host_.pushKeyAt(kLongAfter, keys::kEsc);
  viewer_(c.lineRate).viewArt(1);
  // The cleared screen, one frame each, and the finished screen at the key read.
  EXPECT_EQ(framesBeforeKeyRead(0).size(), static_cast<std::size_t>(c.frames + 2));
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 9, 60), std::string(60, 'x'));
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, Animation,
    ::testing::Values(AnimationCase{"an ANSiMation plays at 14400", 2, std::nullopt, 35},
                      AnimationCase{"an ANSiMation plays at the line rate", 2, 115200, 5},
                      AnimationCase{"an ANSi loads at once", 1, std::nullopt, 0},
                      AnimationCase{"an ANSi plays at the line rate", 1, 115200, 5}),
    testing_support::caseName<AnimationCase>);

// Played views, under the virtual clock.

// The line number a screen row shows ("L017" is 17), 0 for anything else.
int lineShown(const std::string& row) {
  if (row.size() != 4 || row[0] != 'L') return 0;
  for (int i = 1; i < 4; ++i) {
    if (std::isdigit(static_cast<unsigned char>(row[i])) == 0) return 0;
  }
  return std::atoi(row.c_str() + 1);
}

TEST_F(ViewerTest, APlayedViewShowsRow25AtTheBottomThenFollowsTheCursor) {
  play(numberedLines(40), 2400);
  const auto frames = framesBeforeKeyRead(0);
  bool fullFirstScreen = false;
  int lastBottom = 0;
  for (const auto& rows : frames) {
    int bottom = 0;  // the last complete line shown, and its screen row
    int bottomRow = 0;
    for (int r = 0; r < kScreenRows; ++r) {
      if (lineShown(rows[r]) != 0) {
        bottom = lineShown(rows[r]);
        bottomRow = r + 1;
      }
    }
    if (bottom == 0) continue;
    // Line n is whole and the cursor after it on row n or n + 1.
    EXPECT_TRUE(lineShown(rows[0]) == std::max(1, bottom - 24) ||
                lineShown(rows[0]) == std::max(1, bottom - 23))
        << "row 1 shows " << rows[0] << " with line " << bottom << " shown";
    EXPECT_GE(bottom, lastBottom);
    if (bottom < kScreenRows) {
      EXPECT_EQ(bottomRow, bottom);
    }
    // Row 25 arriving at the bottom of rows 1 to 25.
    if (lineShown(rows[0]) == 1 && rows[24].starts_with("L02")) fullFirstScreen = true;
    lastBottom = bottom;
  }
  EXPECT_TRUE(fullFirstScreen) << "no frame showed row 25 arriving at the bottom";
  // At the end the cursor stands on row 41, the bottom row.
  EXPECT_EQ(screenRow(1), "L017");
  EXPECT_EQ(screenRow(24), "L040");
  EXPECT_EQ(screenRow(25), std::string(4, '\0'));
}

TEST_F(ViewerTest, AnAnimationShowsEachOfItsFramesInTurn) {
  play("\x1b[2JAAAA\x1b[2JBBBB\x1b[HCCCC", 300);
  std::vector<std::string> seen;
  for (const auto& rows : framesBeforeKeyRead(0)) {
    if (seen.empty() || seen.back() != rows[0]) seen.push_back(rows[0]);
  }
  const std::vector<std::string> whole = {"AAAA", "BBBB", "CCCC"};
  std::vector<std::string> wholeSeen;
  for (const std::string& s : seen) {
    if (s == "AAAA" || s == "BBBB" || s == "CCCC") wholeSeen.push_back(s);
  }
  EXPECT_EQ(wholeSeen, whole);
  // Erase page clears the screen at once: B's frames never show an A.
  for (const std::string& s : seen) {
    if (s.starts_with("B")) {
      EXPECT_EQ(s.find('A'), std::string::npos) << s;
    }
  }
}

struct FrameCountCase {
  const char* name;
  int bytes;
  int lineRate;
  int frames;  // playback frames, each shown once at its time
  friend void PrintTo(const FrameCountCase& c, std::ostream* os) { *os << c.name; }
};

class PlaybackFrameCount : public ViewerTest,
                           public ::testing::WithParamInterface<FrameCountCase> {};

TEST_P(PlaybackFrameCount, MatchesTheBytesAndTheRate) {
  const FrameCountCase& c = GetParam();
  play(std::string(static_cast<std::size_t>(c.bytes), 'x'), c.lineRate);
  // The cleared screen, one frame each, and the finished screen at the key read.
  EXPECT_EQ(framesBeforeKeyRead(0).size(), static_cast<std::size_t>(c.frames + 2));
}

INSTANTIATE_TEST_SUITE_P(Viewer, PlaybackFrameCount,
                         ::testing::Values(FrameCountCase{"two seconds at 2400", 480, 2400, 140},
                                           FrameCountCase{"one byte at 300", 1, 300, 3},
                                           FrameCountCase{"a part frame at 14400", 700, 14400, 35},
                                           FrameCountCase{"a screenful at 115200", 3000, 115200,
                                                          19},
                                           FrameCountCase{"an empty file", 0, 2400, 1}),
                         testing_support::caseName<FrameCountCase>);

TEST_F(ViewerTest, AKeyEndsPlaybackAndTheViewStartsAtRow1) {
  host_.pushKeyAt(std::chrono::milliseconds(500), 'x');
  host_.pushKeyAt(std::chrono::milliseconds(500), keys::kDown);
  play(numberedLines(40), 300);
  // The key is seen in the first frame after half a second: 15 bytes at
  // 300 baud, two lines and a half.
  const auto beforeKey = framesBeforeKeyRead(0);
  ASSERT_FALSE(beforeKey.empty());
  EXPECT_EQ(beforeKey.back()[1], "L002");
  EXPECT_EQ(beforeKey.back()[2], std::string("L00\0", 4));
  // The rest loaded at once: the view starts at row 1 and scrolls to row 40.
  const auto afterKey = framesBeforeKeyRead(1);
  ASSERT_FALSE(afterKey.empty());
  EXPECT_EQ(afterKey.back()[0], "L001");
  EXPECT_EQ(afterKey.back()[24], "L025");
  EXPECT_EQ(screenRow(1), "L002");
  EXPECT_EQ(screenRow(25), "L026");
  EXPECT_LT(host_.now(), kLongAfter + std::chrono::seconds(1));
}

TEST_F(ViewerTest, EscDuringPlaybackReturnsAtOnce) {
  tree_.file("ART.ANS", numberedLines(40));
  catalogue_.fileTable.resize(1);
  catalogue_.fileEntry(1).name = "ART.ANS";
  catalogue_.entryCount = 1;
  host_.pushKeyAt(std::chrono::milliseconds(500), keys::kEsc);
  host_.pushKeyAt(kLongAfter, 'x');  // never read
  viewer_(300).viewArt(1);
  EXPECT_EQ(host_.pendingKeys(), 1U);
  EXPECT_LT(host_.now(), std::chrono::milliseconds(600));
  EXPECT_EQ(screenRow(3), std::string("L00\0", 4));
}

struct ReplayCase {
  const char* name;
  std::optional<int> lineRate;
  int replayFrames;
  friend void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }
};

class ReplayKey : public ViewerTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayKey, PlaysTheFileAgainAtTheLineRate) {
  const ReplayCase& c = GetParam();
  tree_.file("ART.ANS", std::string(480, 'x') + "END");
  catalogue_.fileTable.resize(1);
  catalogue_.fileEntry(1).name = "ART.ANS";
  catalogue_.entryCount = 1;
  host_.pushKeyAt(kLongAfter, 'p');
  host_.pushKeyAt(2 * kLongAfter, keys::kEsc);
  viewer_(c.lineRate).viewArt(1);
  // After p: the cleared screen, the frames, the finished screen.
  const auto replay = framesBeforeKeyRead(1);
  EXPECT_EQ(replay.size(), static_cast<std::size_t>(c.replayFrames + 2));
  EXPECT_EQ(replay.front()[0], "    ");
  EXPECT_EQ(testing_support::textAt(vga_.videoMemory(), 1, 7, 3), "END");
}

INSTANTIATE_TEST_SUITE_P(Viewer, ReplayKey,
                         ::testing::Values(ReplayCase{"at 14400 without a rate", std::nullopt, 24},
                                           ReplayCase{"at the rate given", 2400, 141}),
                         testing_support::caseName<ReplayCase>);

TEST_F(ViewerTest, WithoutARateAViewLoadsAtOnce) {
  view(numberedLines(40), {});
  EXPECT_EQ(host_.now(), std::chrono::nanoseconds{0});
  EXPECT_EQ(framesBeforeKeyRead(0).size(), 2U);  // the cleared screen, then the art
}

}  // namespace
}  // namespace halfblock
