/*
 * Checks what the file selector draws and finds: the list page, the information box, the real name
 * in the box's border and the search by initial. The fixture supplies the catalogue, console,
 * video memory and a scripted keyboard. Some tests call one selector method and read video memory
 * straight away. Others queue keys ending in Esc, call runSelector and look at the frames kept at
 * each key read, so the keys have to be queued before the call. Frame 0 precedes the first key,
 * and frame n shows the effect of the first n keys.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/entry_name.h"
#include "selector_fixture.h"
#include "shell/screens/screens.h"
#include "support/case_name.h"
#include "support/screen_picture.h"

namespace halfblock {
namespace {

using namespace testing_support;

TEST(BlankText, IsNBlanksAndNothingBelowOne) {
  struct Row {
    std::int16_t n;
    std::size_t length;
  };
  // The length is held between 0 and 255: -5 gives an empty text and 300 gives 255 blanks.
  for (const Row& r : std::vector<Row>{{-5, 0}, {0, 0}, {1, 1}, {12, 12}, {255, 255}, {300, 255}}) {
    const DisplayText t = blankText(r.n);
    EXPECT_EQ(t.view(), std::string(r.length, ' ')) << r.n;
  }
}

// Indices start at 1 and run through files, then drives, then directories: here files are 1 to 3,
// the drive is 4 and directories are 5 to 8. Texts are padded to 12 characters and a directory
// gains a backslash, so a 12-character directory name takes 13. An index outside the catalogue
// gives 12 blanks.
TEST(EntryName, DisplayTexts) {
  Catalogue catalogue;
  fillCatalogue(
      catalogue,
      {{"WAVE.ANS", "LABYRINT.ANS", "LOGO"}, {"C:"}, {"..", "ART", "ZINE", "OLDSKOOL.ART"}});
  struct Row {
    const char* name;
    CatalogueIndex a;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"8-character file name", 1, "WAVE.ANS    "},
      {"12-character file name", 2, "LABYRINT.ANS"},
      {"file without extension", 3, "LOGO        "},
      {"drive entry", 4, "C:          "},
      {"parent directory", 5, "..\\         "},
      {"4-character directory", 7, "ZINE\\       "},
      {"12-character directory takes 13", 8, "OLDSKOOL.ART\\"},
      {"index 0", 0, "            "},
      {"negative index", -3, "            "},
      {"past the last entry", 9, "            "},
      {"far past the last entry", 700, "            "},
  };
  for (const Row& r : rows) EXPECT_EQ(entryName(catalogue, r.a).view(), r.text) << r.name;
}

// drawPage takes the wanted first entry in anchor and leaves it ten past the entry it really
// started from. With 30 entries, asking for 25 would run off the end, so the page starts at 20 and
// anchor becomes 30. With 12 entries the last possible start is 2. With 5 the page starts at 1
// whatever was asked.
TEST_F(SelectorFixture, DrawPageKeepsThePageInsideTheCatalogue) {
  struct Row {
    int entries;
    std::int32_t anchor;
    int first;
    std::int32_t anchorAfter;
  };
  const std::vector<Row> rows = {
      {30, 5, 5, 15}, {30, 25, 20, 30}, {30, 20, 20, 30}, {30, 1, 1, 11},
      {5, 1, 1, 11},  {5, 3, 1, 11},    {12, 1, 1, 11},   {12, 5, 2, 12},
  };
  for (const Row& r : rows) {
    use(listingOf(r.entries));
    console.setForeground(3);  // drawPage keeps whatever colour it finds
    std::int32_t anchor = r.anchor;
    selector.drawPage(anchor);
    EXPECT_EQ(anchor, r.anchorAfter) << r.entries << " from " << r.anchor;
    // Each list row is compared, including those beyond the last entry when the catalogue is
    // shorter than the page.
    for (int k = 1; k <= kListRows; ++k) {
      const int row = k + kListTop - 1;
      EXPECT_EQ(textAt(vga.videoMemory(), 1, row, kListWidth),
                padded(listing.shown(r.first + k - 1), kListWidth))
          << r.entries << " from " << r.anchor << ", row " << k;
      // The last list column must carry the colour too, which shows that a row is written to its
      // full width and not just as far as its name.
      EXPECT_EQ(cellAt(vga.videoMemory(), kListWidth, row).attribute, 0x03);
    }
    EXPECT_EQ(cellAt(vga.videoMemory(), kListWidth + 1, kListTop).attribute, 0x07)
        << "column 14 is not the list's";
  }
}

// Files take indices 1 to 536, drives 537 and 538, directories 539 to 545. An entry that is not a
// file has to blank the fields, whether or not its index would also fit a slot of the file table.
TEST_F(SelectorFixture, ShowInfoOverwritesTheBoxForEveryKindOfEntry) {
  Listing big = fullListing();
  // 536 files, 2 drives, 7 directories: the last directories have indices
  // past the 540 slots of the FileTable.
  big.files.clear();
  for (int i = 1; i <= 536; ++i) big.files.push_back("F" + std::to_string(i) + ".ANS");
  big.directories = {"..", "A", "B", "C", "D", "E", "F"};
  use(big);
  // File 2 gets fields of blanks at full width, so it should look the same as an entry that has no
  // record at all.
  FileEntry& noSauce = catalogue.fileEntry(2);
  noSauce.author.assign(std::string(20, ' '));
  noSauce.title.assign(std::string(21, ' '));
  noSauce.group.assign(std::string(20, ' '));

  // Index 0 names no entry, so its box is the blank one expected for the other kinds.
  const InfoBox blank = infoOf(big, 0);
  struct Row {
    const char* name;
    CatalogueIndex a;
    InfoBox shown;
  };
  const std::vector<Row> rows = {
      {"file with metadata", 1, infoOf(big, 1)},
      {"file without metadata", 2, blank},
      {"drive entry", 537, blank},
      {"directory with a slot", 539, blank},
      {"directory in the last slot", 540, blank},
      {"directory past the slots", 541, blank},
      {"last directory", 545, blank},
  };
  console.setBackground(1);
  for (const Row& r : rows) {
    selector.showInfo(1);  // something to cover
    // White is set again before each call because the previous showInfo leaves colour 8 behind;
    // without it the check below could not tell whether this call set the colour itself.
    console.setForeground(15);
    selector.showInfo(r.a);
    EXPECT_EQ(infoIn(vga.videoMemory()), r.shown) << r.name;
    EXPECT_EQ(cellAt(vga.videoMemory(), kTitleField.column, kTitleField.row).attribute, 0x18)
        << r.name;
    // The background set before the loop is kept and the foreground becomes 8: 1 * 16 + 8 is 0x18.
    EXPECT_EQ(console.textAttribute(), 0x18) << r.name;
  }
  // Nothing around the fields is touched.
  EXPECT_EQ(cellAt(vga.videoMemory(), kAuthorField.column - 1, kAuthorField.row).attribute, 0x07);
  EXPECT_EQ(cellAt(vga.videoMemory(), kAuthorField.column + kAuthorField.width, kAuthorField.row)
                .attribute,
            0x07);
}

TEST_F(SelectorFixture, FindByInitialSearchesFilesOnly) {
  use(fullListing());
  struct Row {
    char c;
    CatalogueIndex found;
  };
  // The result is the index of a file with that initial, or 0 when there is none. Z gives 0
  // although the full listing has a directory ZINES.
  const std::vector<Row> rows = {
      {'A', 1}, {'L', 11}, {'M', 17}, {'W', 25}, {'m', 0},   // names are compared as stored
      {'C', 0}, {'D', 0},  {'Z', 0},  {'.', 0},  {'O', 20},  // ONYX, not the OLDSKOOL.ART directory
      {' ', 0}, {'1', 0},  {'\0', 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(selector.findByInitial(static_cast<std::uint8_t>(r.c)), r.found) << r.c;
  }
}

// The whole selector screen as the shell shows it: the list page, with the
// highlight moved down three rows and a page on.
TEST_F(SelectorFixture, ListPageMatchesItsPicture) {
  use(fullListing());
  // The screen is copied in first because the picture covers all of it, while the selector draws
  // its own parts over it.
  console.copyToVideo(0, kSelectorScreen);
  host.pushKeys({keys::kDown, keys::kDown, keys::kDown, keys::kPgDn, keys::kEsc});
  selector.runSelector(true);
  // The last frame is the one taken when Esc was read, so it shows the four keys before it.
  EXPECT_TRUE(matchesGolden(screenPicture(host.framesAtKeyReads().back()->video),
                            "selector/golden/list.txt"));
}

// The information box alone for a file, then for a directory entry, whose
// fields are blank.
TEST_F(SelectorFixture, InfoBoxMatchesItsPicture) {
  use(fullListing());
  console.copyToVideo(0, kSelectorScreen);
  host.pushKeys({keys::kDown, keys::kEnd, keys::kEsc});
  selector.runSelector(true);
  const auto reads = host.framesAtKeyReads();
  constexpr int kBoxTop = 20;
  constexpr int kBoxBottom = 24;
  // Read 1 follows the Down key and shows a file; the last read follows End and shows the final
  // entry, a directory.
  const std::string pictures = screenPicture(reads.at(1)->video, kBoxTop, kBoxBottom) +
                               screenPicture(reads.back()->video, kBoxTop, kBoxBottom);
  EXPECT_TRUE(matchesGolden(pictures, "selector/golden/info_box.txt"));
}

// A built catalogue reads each file's record from the disk the first time
// the highlight lands on it; a file gone since the scan shows blank fields.
TEST_F(SelectorFixture, TheInfoBoxReadsARecordWhenTheHighlightFirstReachesIt) {
  for (const char* name : {"A.ANS", "B.ANS", "GONE.ANS"}) {
    tree.file(name, "art" + sauceRecord(
                                {"Title " + std::string(name), "By " + std::string(name), "Crew"}));
  }
  catalogue.buildCatalogue(disk);
  // Both changes come after the scan, so new text for B.ANS and blanks for GONE.ANS can only
  // appear if the records are read when the highlight arrives. Had the scan read them, the old
  // titles would show.
  tree.file("B.ANS", "art" + sauceRecord({"Changed", "Since the scan", "Crew"}));
  std::filesystem::remove(tree.path("GONE.ANS"));
  host.pushKeys({keys::kDown, keys::kDown, keys::kEsc});

  selector.runSelector(true);

  // Before each key.
  const auto reads = host.framesAtKeyReads();
  // Stops here on a wrong count, since the lines below index three frames.
  ASSERT_EQ(reads.size(), 3u);
  const std::vector<InfoBox> shown = {infoIn(reads[0]->video), infoIn(reads[1]->video),
                                      infoIn(reads[2]->video)};
  // An InfoBox lists author, title and group, while sauceRecord is given the title first, so the
  // two orders differ on purpose.
  EXPECT_EQ(shown, (std::vector<InfoBox>{
                       {padded("By A.ANS", 20), padded("Title A.ANS", 21), padded("Crew", 20)},
                       {padded("Since the scan", 20), padded("Changed", 21), padded("Crew", 20)},
                       {std::string(20, ' '), std::string(21, ' '), std::string(20, ' ')}}));
  EXPECT_TRUE(catalogue.fileEntry(2).metadataRead);
}

// The top border of the information box, row 20 from column 1 to 36, as
// the selector leaves it with entry a highlighted.
struct BorderCase {
  const char* name;
  CatalogueIndex a;
  std::string text;  // glyph bytes; "" for the border as the screen drew it
  friend void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }
};

// SelectorFixture already brings testing::Test with it, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class BorderNames : public SelectorFixture, public testing::WithParamInterface<BorderCase> {};

// Long real names for the full listing: files 1 to 4 and the directory ZINES.
void giveRealNames(Catalogue& catalogue) {
  // Entries are written by index, so the full listing has to be loaded before this runs.
  catalogue.fileEntry(1).longName = catalogue.keepLongName("acid.ans");
  catalogue.fileEntry(2).longName = catalogue.keepLongName("ANGEL.ANS");  // as the list shows it
  catalogue.fileEntry(3).longName =
      catalogue.keepLongName("Blocktronics - Block Party Pack 1998.ans");
  catalogue.fileEntry(4).longName =
      catalogue.keepLongName("Ember \xe2\x98\x83 \xc3\xa9t\xc3\xa9.ans");
  catalogue.dirEntry(2).longName = catalogue.keepLongName("Zines and Packs");
  catalogue.dirEntry(1).longName = catalogue.keepLongName("..");
}

// Two corners and 34 line glyphs in code page 437 bytes, 36 columns in all.
const std::string kPlainBorder = "\xda" + std::string(34, '\xc4') + "\xbf";

// The border with a name written in from column 3.
std::string namedBorder(const std::string& shown) {
  std::string border = kPlainBorder;
  // Offset 2 is column 3, and the name has a blank on each side: "acid.ans" covers columns 3 to
  // 12. A name of 30 glyphs ends with its blank at column 34, which leaves one line glyph before
  // the right corner.
  return border.replace(2, shown.size() + 2, " " + shown + " ");
}

TEST_P(BorderNames, ShowTheRealNameWhenItDiffers) {
  const BorderCase& c = GetParam();
  use(fullListing());
  giveRealNames(catalogue);
  console.copyToVideo(0, kSelectorScreen);
  selector.highlightEntry(c.a);
  // Drawing a page leaves the anchor a step beyond its start, so it is taken back before the
  // selector runs on from the entry just highlighted.
  selector.state().pageAnchor -= kPageStep;
  host.pushKey(keys::kEsc);
  // False keeps the entry chosen above; the tests that pass true start from the first one.
  selector.runSelector(false);

  const VideoMemory& shown = host.lastFrame().video;
  constexpr int kRow = 20;
  const std::string want = c.text.empty() ? kPlainBorder : namedBorder(c.text);
  EXPECT_EQ(textAt(shown, 1, kRow, 36), want);
  for (int column = 1; column <= 36; ++column) {
    // The name's colour also covers the two blanks around it, hence the 2 added to the length.
    const bool name =
        !c.text.empty() && column >= 3 && column < 3 + 2 + static_cast<int>(c.text.size());
    // Elsewhere the colour must be that of the same cell in the untouched screen, because the
    // border has several colours and no single value would do.
    const TextAttribute plain = cellAt(kSelectorScreen, column, kRow).attribute;
    EXPECT_EQ(cellAt(shown, column, kRow).attribute, name ? 0x0F : plain) << "column " << column;
  }
}

// The full listing has 25 files, so 26 is a drive and 28 is the first directory. The name of file
// 3 is 40 characters long and keeps 29 of them before the mark.
INSTANTIATE_TEST_SUITE_P(
    Selector, BorderNames,
    testing::Values(BorderCase{"a lower-case name", 1, "acid.ans"},
                    BorderCase{"the same name as the list's", 2, ""},
                    BorderCase{"a name cut to 30 glyphs", 3, "Blocktronics - Block Party Pa\xaf"},
                    BorderCase{"glyphs and a character the code page lacks", 4,
                               "Ember ? \x82t\x82.ans"},
                    BorderCase{"a file without a real name", 5, ""}, BorderCase{"a drive", 26, ""},
                    BorderCase{"the parent directory", 28, ""},
                    BorderCase{"a directory's real name", 29, "Zines and Packs"},
                    BorderCase{"a directory named as the list names it", 30, ""}),
    caseName<BorderCase>);

// Moving on from a long name leaves the border exactly as the screen drew it.
TEST_F(SelectorFixture, TheBorderComesBackWhenTheNextEntryHasNoOtherName) {
  use(fullListing());
  giveRealNames(catalogue);
  console.copyToVideo(0, kSelectorScreen);
  host.pushKeys({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEsc});
  selector.runSelector(true);
  // Each read shows the next entry.
  const auto reads = host.framesAtKeyReads();
  ASSERT_EQ(reads.size(), 5u);
  EXPECT_EQ(textAt(reads[2]->video, 1, 20, 36), namedBorder("Blocktronics - Block Party Pa\xaf"));
  // Four steps down lead to file 5, which has no real name, by way of file 4, whose shorter name
  // must not leave part of the longer one behind. The whole row is compared, not just the columns
  // a name can use.
  EXPECT_EQ(rowPicture(reads[4]->video, 20), rowPicture(kSelectorScreen, 20));
}

// The cut name and the name with glyphs, with the box below them.
TEST_F(SelectorFixture, BorderNamesMatchTheirPicture) {
  use(fullListing());
  giveRealNames(catalogue);
  console.copyToVideo(0, kSelectorScreen);
  host.pushKeys({keys::kDown, keys::kDown, keys::kDown, keys::kEsc});
  selector.runSelector(true);
  const auto reads = host.framesAtKeyReads();
  constexpr int kBoxTop = 20;
  constexpr int kBoxBottom = 23;
  // Files 3 and 4 are up at reads 2 and 3.
  EXPECT_TRUE(matchesGolden(screenPicture(reads.at(2)->video, kBoxTop, kBoxBottom) +
                                screenPicture(reads.at(3)->video, kBoxTop, kBoxBottom),
                            "selector/golden/border_name.txt"));
}

}  // namespace
}  // namespace halfblock
