// Loading a picture from its source: where the text ends, iCE colours, the
// record the picture carries, pacing, and the disk's checks and their order.

#include "picture/load_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/program_exit.h"
#include "platform/console/console.h"
#include "platform/disk/disk.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga.h"
#include "sources/disk_source.h"
#include "sources/memory_source.h"
#include "support/case_name.h"
#include "support/sauce_record.h"
#include "support/temp_tree.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

// The page of old: 400 rows of the 80 columns a file without a width has.
constexpr std::int32_t kClassicRows = kClassicPage.rowLimit;

using testing_support::commentBlock;
using testing_support::SauceFields;
using testing_support::sauceRecord;

// The span only points into the string, so the string must be a named one that outlives the source
// built on it; a temporary would leave the span dangling.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The characters of row 1 up to the first empty cell.
std::string firstRow(const Page& page) {
  // A cell is a character byte followed by its attribute byte, so stepping by kCellBytes reads
  // characters alone. A character of 0 marks a cell nothing was put in; a full row ends the loop
  // by its size instead.
  const std::span<const std::uint8_t> cells = page.row(1);
  std::string row;
  for (std::size_t i = 0; i < cells.size() && cells[i] != 0; i += kCellBytes) {
    row += static_cast<char>(cells[i]);
  }
  return row;
}

// Data type 1 with file type 1 is ANSi text in a SAUCE record, and bit 0 of the flags asks for
// bright backgrounds in place of blinking.
SauceFields iceFields() {
  SauceFields fields{"Ice", "Author", "Group"};
  fields.dataType = 1;
  fields.fileType = 1;
  fields.flags = 1;
  return fields;
}

// The record only counts one comment line. The block itself has to be put in front of it by the
// caller with commentBlock(1).
std::string commentedRecord() {
  SauceFields fields{"Commented", "Author", "Group"};
  fields.comments = 1;
  return sauceRecord(fields);
}

// Each member is built from those above it, so the order of declaration matters. A Machine made
// inside a test starts with an interpreter that no other picture has touched.
struct Machine {
  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};
  Interpreter interpreter{console};
};

struct LoadCase {
  std::string name;
  std::string file;
  std::string row;  // row 1 as loaded
  // The extent is a byte position in the page, two bytes for each cell passed: "HELLO" gives 10.
  std::int32_t extent = 0;
  bool brightBackgrounds = false;
  std::string title;  // of the record the picture carries, "" for none
  // Makes a failing case print its name rather than its raw bytes, which hold escapes and whole
  // records.
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class LoadPictureTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadPictureTest, LoadsTheTextBeforeTheRecord) {
  const LoadCase& c = GetParam();
  Machine machine;
  MemorySource source(bytesOf(c.file));
  const std::optional<Picture> picture = loadPicture(source, "", machine.interpreter, kClassicRows);
  // The lines below dereference the optional, so an empty one has to end the test here.
  ASSERT_TRUE(picture);
  EXPECT_EQ(firstRow(picture->page), c.row);
  EXPECT_EQ(picture->extent, c.extent);
  EXPECT_EQ(picture->brightBackgrounds, c.brightBackgrounds);
  // The record's text fields are padded to a fixed width, so only as many characters as the
  // expected title has are compared.
  EXPECT_EQ(picture->sauce ? std::string(picture->sauce->title.view().substr(0, c.title.size()))
                           : std::string(),
            c.title);
}

// Extents follow the cursor. In the cut record's case 100 x's fill row 1 and 20 cells of row 2,
// the carriage return goes to row 3, and AB ends at 2 * 160 + 4 = 324. In the last case the cursor
// goes to row 255 and down 255 to row 510, position 509 * 160 = 81440; that is past 400 * 160 =
// 64000, so "gone" is not fed. The literal with byte 26 is split because C and D would otherwise
// be read as more hex digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadPictureTest,
    testing::Values(
        LoadCase{"plain text", "HELLO", "HELLO", 10, false, ""},
        LoadCase{"the record is not drawn", "AB" + sauceRecord({"Plain", "A", "G"}), "AB", 4, false,
                 "Plain"},
        LoadCase{"the comment block is not drawn", "AB" + commentBlock(1) + commentedRecord(), "AB",
                 4, false, "Commented"},
        LoadCase{"a record cut short is not drawn",
                 std::string(100, 'x') + "\r\nAB" + sauceRecord({"Cut", "A", "G"}).substr(0, 58),
                 std::string(80, 'x'), 2 * 160 + 4, false, "Cut"},
        LoadCase{"a byte 26 ends the text",
                 "AB\x1a"
                 "CD",
                 "AB", 4, false, ""},
        LoadCase{"iCE colours from the record", ESC "[5;44mAB" + sauceRecord(iceFields()), "AB", 4,
                 true, "Ice"},
        LoadCase{"iCE colours from the text", ESC "[?33h" ESC "[5;44mAB", "AB", 4, true, ""},
        LoadCase{"the load stops past the page", ESC "[255;1H" ESC "[255Bgone", "", 81440, false,
                 ""}),
    testing_support::caseName<LoadCase>);

// A record of a given data type, file type and TInfo1.
std::string typedRecord(unsigned char dataType, unsigned char fileType, unsigned short width) {
  // For the character file types that carry a width, TInfo1 is the number of columns. It is an
  // unsigned short, so the cases can ask for more than the widest page.
  SauceFields fields{"Wide", "Author", "Group"};
  fields.dataType = dataType;
  fields.fileType = fileType;
  fields.typeInfo1 = width;
  return sauceRecord(fields);
}

struct WidthCase {
  std::string name;
  std::string record;  // "" for a file without one
  // The width expected of the page, which differs from the record's own when that is out of range
  // or does not apply.
  std::int32_t columns;
  friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }
};

class PageWidthTest : public testing::TestWithParam<WidthCase> {};

// 300 characters in a row: the fold shows the page's width, and the row
// limit is the caller's.
TEST_P(PageWidthTest, ComesFromTheRecordOfATextOfCharacters) {
  const WidthCase& c = GetParam();
  Machine machine;
  // 300 is more than most of the widths tested, so row 1 fills up and its length gives the fold:
  // at 132 columns the rows hold 132, 132 and 36.
  const std::string file = std::string(300, 'w') + c.record;
  MemorySource source(bytesOf(file));
  const std::optional<Picture> picture = loadPicture(source, "", machine.interpreter, 30);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->page.geometry(), (PageGeometry{c.columns, 30}));
  // On the 4096-column pages the text ends before the fold, so row 1 holds just the 300
  // characters.
  EXPECT_EQ(firstRow(picture->page).size(), std::min<std::size_t>(300, c.columns));
  // The position counts cells in reading order, so 300 characters end at byte 600 at whatever
  // width they fold.
  EXPECT_EQ(picture->extent, 600);
}

// With data type 1, file types 0, 1 and 2 take the width from the record; file type 3 and data
// type 0 leave 80. A width taken is held between 80 and 4096, and the pairs 80 and 81, 4096 and
// 4097 test both edges.
INSTANTIATE_TEST_SUITE_P(
    Records, PageWidthTest,
    testing::Values(WidthCase{"no record", "", 80},
                    WidthCase{"ANSi of 160 columns", typedRecord(1, 1, 160), 160},
                    WidthCase{"ASCII of 132 columns", typedRecord(1, 0, 132), 132},
                    WidthCase{"ANSiMation of 200 columns", typedRecord(1, 2, 200), 200},
                    WidthCase{"81 columns", typedRecord(1, 1, 81), 81},
                    WidthCase{"80 columns", typedRecord(1, 1, 80), 80},
                    WidthCase{"fewer than 80 leave 80", typedRecord(1, 1, 40), 80},
                    WidthCase{"0 leaves 80", typedRecord(1, 1, 0), 80},
                    WidthCase{"4096 columns", typedRecord(1, 1, 4096), 4096},
                    WidthCase{"more than 4096 give 4096", typedRecord(1, 1, 4097), 4096},
                    WidthCase{"RIP script is no text of escapes", typedRecord(1, 3, 160), 80},
                    WidthCase{"no data type", typedRecord(0, 1, 160), 80}),
    testing_support::caseName<WidthCase>);

TEST(LoadPictureTest, ThePictureCarriesEveryFieldOfTheRecord) {
  Machine machine;
  SauceFields fields = iceFields();
  fields.comments = 1;
  const std::string file = "AB" + commentBlock(1) + sauceRecord(fields);
  MemorySource source(bytesOf(file));
  const std::optional<Picture> picture = loadPicture(source, "", machine.interpreter, kClassicRows);
  ASSERT_TRUE(picture && picture->sauce);
  // Fields keep their padding when loaded: the author is compared at its full 20 characters.
  EXPECT_EQ(picture->sauce->author, testing_support::padded("Author", 20));
  EXPECT_EQ(picture->sauce->dataType, 1);
  EXPECT_EQ(picture->sauce->fileType, 1);
  ASSERT_EQ(picture->sauce->comments.size(), 1u);
  EXPECT_EQ(picture->sauce->comments[0], std::string(64, 'c'));
}

// A source that says what was asked of it, in order.
class RecordingSource final : public PictureSource {
 public:
  // memory_ looks into bytes_, so bytes_ has to be declared, and thus built, first. The calls go
  // to the caller's vector, where a test can add entries of its own and see how they fall among
  // the source's.
  RecordingSource(std::string bytes, std::vector<std::string>& calls)
      : bytes_(std::move(bytes)), memory_(bytesOf(bytes_)), calls_(calls) {}

  std::int64_t size() override {
    calls_.push_back("size");
    return memory_.size();
  }
  std::int32_t readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    calls_.push_back("readAt " + std::to_string(offset));
    return memory_.readAt(offset, bytes);
  }
  std::span<const std::uint8_t> bytes() override {
    calls_.push_back("bytes");
    return memory_.bytes();
  }
  void skip(std::size_t count) override {
    calls_.push_back("skip " + std::to_string(count));
    memory_.skip(count);
  }
  void close() override { calls_.push_back("close"); }

 private:
  std::string bytes_;
  MemorySource memory_;
  std::vector<std::string>& calls_;
};

TEST(PacingTest, RunsOnceThePageIsReadyAndBeforeTheClose) {
  Machine machine;
  std::vector<std::string> calls;
  RecordingSource source("ABCDEFGH" + sauceRecord({"T", "A", "G"}), calls);
  // A value the feed would not report, so that the 0 expected below also proves the pacing ran.
  std::int32_t positionSeen = -1;
  const std::optional<Picture> picture =
      loadPicture(source, "", machine.interpreter, kClassicRows, [&](PictureFeed& feed) {
        calls.push_back("pacing");
        positionSeen = feed.position();
        // The targets count from the start of the text, not from the last feed: 3 and then 5 take
        // three bytes and two more, the "skip 3" and "skip 2" expected below.
        feed.feedUntil(3);
        feed.feedUntil(5);
      });
  ASSERT_TRUE(picture);
  EXPECT_EQ(positionSeen, 0) << "the interpreter was started first";
  // Once the pacing returns, the rest of the text is not fed: FGH stays off the page, and the
  // extent is 5 * 2 = 10.
  EXPECT_EQ(firstRow(picture->page), "ABCDE");
  EXPECT_EQ(picture->extent, 10);
  // The record first, then the first span, whose start holds the format's
  // header, kept for the text.
  EXPECT_EQ(calls, (std::vector<std::string>{"size", "readAt 8", "bytes", "pacing", "bytes",
                                             "skip 3", "skip 2", "close"}));
}

TEST(PacingTest, FeedsPortionsUntilTheTextIsFinished) {
  Machine machine;
  const std::string text = "0123456789";
  MemorySource source(bytesOf(text));
  std::vector<std::int32_t> positions;
  loadPicture(source, "", machine.interpreter, kClassicRows, [&](PictureFeed& feed) {
    // The targets are 4, 8 and 12. The last lies past the ten characters, so the feed stops at the
    // end, at position 20, and finished() ends the loop.
    for (std::int64_t due = 4; !feed.finished(); due += 4) {
      feed.feedUntil(due);
      positions.push_back(feed.position());
    }
  });
  EXPECT_EQ(positions, (std::vector<std::int32_t>{8, 16, 20}));
}

// The disk as the viewer reads it.
class DiskPictureTest : public testing::Test {
 protected:
  // The temporary directory serves as drive C and as the current directory. The Disk sits in an
  // optional because the DriveMap has to be filled in before it can be built.
  DiskPictureTest() {
    DriveMap drives;
    drives.roots[kDriveC] = tree_.root();
    disk_.emplace(drives, kDriveC, tree_.root());
  }

  // Each load opens a new source but shares machine_, so a second picture meets the interpreter
  // the first one used.
  std::optional<Picture> load(const std::string& name) {
    DiskSource source(*disk_, machine_.console, name);
    return loadPicture(source, "", machine_.interpreter, kClassicRows);
  }

  testing_support::TempTree tree_;
  std::optional<Disk> disk_;
  Machine machine_;
};

TEST_F(DiskPictureTest, FindsTheRecordAndReadsTheTextFromTheStart) {
  SauceFields fields = iceFields();
  fields.comments = 1;
  tree_.file("ICE.ANS", ESC "[5;44mART" + commentBlock(1) + sauceRecord(fields));
  tree_.file("TEXT.ANS", "ART" + commentBlock(1) + sauceRecord({"T", "A", "G"}));

  const std::optional<Picture> ice = load("ICE.ANS");
  ASSERT_TRUE(ice);
  EXPECT_EQ(firstRow(ice->page), "ART");
  // Blink 0x80, blue background 0x10 and the default foreground 7 make 0x97. The attribute keeps
  // its blink bit, and brightBackgrounds tells how that bit is to be shown.
  EXPECT_EQ(ice->page.row(1)[1], 0x97);
  EXPECT_TRUE(ice->brightBackgrounds);

  const std::optional<Picture> text = load("TEXT.ANS");
  ASSERT_TRUE(text);
  // ART, COMNT and 64 c's make 72 characters, which fit in row 1 without folding.
  EXPECT_EQ(firstRow(text->page), "ARTCOMNT" + std::string(64, 'c'))
      << "a block the record does not count is text";
  // The bright backgrounds of the picture loaded before on the same interpreter do not carry over.
  EXPECT_FALSE(text->brightBackgrounds);
}

TEST_F(DiskPictureTest, AFileThatCannotBeOpenedEndsTheProgramAtTheOpen) {
  try {
    load("MISSING.ANS");
    // Reached only if nothing was thrown; without it a load that succeeds would pass the test.
    FAIL() << "a missing file was loaded";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 2);
    EXPECT_EQ(exit.report, "Runtime error 002 at 0001:0001.\r\n");
  }
}

TEST_F(DiskPictureTest, CtrlBreakIsLookedForBeforeTheFileIsRead) {
  // The file exists, so the exit can come only from the break and not from a failed open.
  tree_.file("ART.ANS", "ART");
  machine_.host.pushBreak();
  try {
    load("ART.ANS");
    FAIL() << "the load went on past Ctrl-Break";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
}

}  // namespace
}  // namespace halfblock
