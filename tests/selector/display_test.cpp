#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/entry_name.h"
#include "selector_fixture.h"
#include "shell/screens/screens.h"
#include "support/screen_picture.h"

namespace halfblock {
namespace {

using namespace testing_support;

TEST(BlankText, IsNBlanksAndNothingBelowOne) {
  struct Row {
    std::int16_t n;
    std::size_t length;
  };
  for (const Row& r : std::vector<Row>{{-5, 0}, {0, 0}, {1, 1}, {12, 12}, {255, 255}, {300, 255}}) {
    const DisplayText t = blankText(r.n);
    EXPECT_EQ(t.view(), std::string(r.length, ' ')) << r.n;
  }
}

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
    for (int k = 1; k <= kListRows; ++k) {
      const int row = k + kListTop - 1;
      EXPECT_EQ(textAt(vga.videoMemory(), 1, row, kListWidth),
                padded(listing.shown(r.first + k - 1), kListWidth))
          << r.entries << " from " << r.anchor << ", row " << k;
      EXPECT_EQ(cellAt(vga.videoMemory(), kListWidth, row).attribute, 0x03);
    }
    EXPECT_EQ(cellAt(vga.videoMemory(), kListWidth + 1, kListTop).attribute, 0x07)
        << "column 14 is not the list's";
  }
}

TEST_F(SelectorFixture, ShowInfoOverwritesTheBoxForEveryKindOfEntry) {
  Listing big = fullListing();
  // 536 files, 2 drives, 7 directories: the last directories have indices
  // past the 540 slots of the FileTable.
  big.files.clear();
  for (int i = 1; i <= 536; ++i) big.files.push_back("F" + std::to_string(i) + ".ANS");
  big.directories = {"..", "A", "B", "C", "D", "E", "F"};
  use(big);
  FileEntry& noSauce = catalogue.fileEntry(2);
  noSauce.author.assign(std::string(20, ' '));
  noSauce.title.assign(std::string(21, ' '));
  noSauce.group.assign(std::string(20, ' '));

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
    console.setForeground(15);
    selector.showInfo(r.a);
    EXPECT_EQ(infoIn(vga.videoMemory()), r.shown) << r.name;
    EXPECT_EQ(cellAt(vga.videoMemory(), kTitleField.column, kTitleField.row).attribute, 0x18)
        << r.name;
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
  console.copyToVideo(0, kSelectorScreen);
  host.pushKeys({keys::kDown, keys::kDown, keys::kDown, keys::kPgDn, keys::kEsc});
  selector.runSelector(true);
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
  tree.file("B.ANS", "art" + sauceRecord({"Changed", "Since the scan", "Crew"}));
  std::filesystem::remove(tree.path("GONE.ANS"));
  host.pushKeys({keys::kDown, keys::kDown, keys::kEsc});

  selector.runSelector(true);

  // Before the first key, between the two Downs (whatever a key takes to
  // read), and before Esc.
  const auto reads = host.framesAtKeyReads();
  ASSERT_GE(reads.size(), 3u);
  const std::vector<InfoBox> shown = {infoIn(reads.front()->video),
                                      infoIn(reads[reads.size() / 2]->video),
                                      infoIn(reads.back()->video)};
  EXPECT_EQ(shown, (std::vector<InfoBox>{
                       {padded("By A.ANS", 20), padded("Title A.ANS", 21), padded("Crew", 20)},
                       {padded("Since the scan", 20), padded("Changed", 21), padded("Crew", 20)},
                       {std::string(20, ' '), std::string(21, ' '), std::string(20, ' ')}}));
  EXPECT_TRUE(catalogue.fileEntry(2).metadataRead);
}

}  // namespace
}  // namespace halfblock
