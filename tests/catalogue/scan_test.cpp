// Emptying the catalogue and scanning real directory trees: which entries
// are listed, their numbering, and the table bounds.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/entry_name.h"
#include "catalogue_fixture.h"
#include "platform/disk/disk.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

using testing_support::blanks;
using testing_support::CatalogueOnDisk;
using testing_support::kDriveD;
using testing_support::kDrivesMapped;

// Directory trees are laid out on the temporary drives, scanned with build, and read back through
// the catalogue's numbering. That numbering starts at 1 and runs through files, drives and
// directories; files and drives share fileTable, while directories have a table of their own. The
// tests check order, counters, attributes and real names, then a large directory, a reset and
// searches that fail. Expected listings are put together around the three drives that the fixture
// maps.
const std::vector<std::string> kDriveEntries = {"drive A:", "drive C:", "drive D:"};

// The callers give only files and directories, each already in the expected order; nothing is
// sorted here, so a wrong order in the catalogue shows up.
std::vector<std::string> joined(std::vector<std::string> files, std::vector<std::string> dirs) {
  std::vector<std::string> all = std::move(files);
  all.insert(all.end(), kDriveEntries.begin(), kDriveEntries.end());
  all.insert(all.end(), dirs.begin(), dirs.end());
  return all;
}

// What every build leaves: counters that add up to the tables, drive
// entries marked, and no record read yet.
void expectTablesInShape(const Catalogue& catalogue) {
  // Call this straight after a build. findFile and metadataOf read records, after which the checks
  // for unread entries no longer hold.
  EXPECT_EQ(catalogue.driveCount, kDrivesMapped);
  // Subtracting the directories leaves files plus drives, which is the size of fileTable and the
  // index of the last drive.
  const int tableEntries = catalogue.entryCount - catalogue.dirCount;
  EXPECT_EQ(catalogue.fileTable.size(), static_cast<std::size_t>(tableEntries));
  EXPECT_EQ(catalogue.dirTable.size(), static_cast<std::size_t>(catalogue.dirCount));
  for (int k = 1; k <= catalogue.fileCount(); ++k) {
    // ASSERT stops at the first bad entry, so a large table does not print thousands of failures.
    ASSERT_FALSE(catalogue.fileEntry(k).metadataRead) << "entry " << k;
    ASSERT_EQ(catalogue.fileEntry(k).author, blanks(20)) << "entry " << k;
  }
  for (int k = catalogue.fileCount() + 1; k <= tableEntries; ++k) {
    EXPECT_EQ(catalogue.fileEntry(k).attribute, kDriveEntryAttribute) << "entry " << k;
  }
}

struct ScanCase {
  std::string name;
  std::vector<std::string> files;        // relative to C:'s root
  std::vector<std::string> directories;  // relative to C:'s root
  std::string start;                     // C:'s current directory
  std::vector<std::string> expected;     // by CatalogueIndex after the build
};

void PrintTo(const ScanCase& row, std::ostream* out) {
  *out << row.name;
}

class ScanTree : public CatalogueOnDisk, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTree, ListsFilesDrivesAndDirectoriesInIndexOrder) {
  const ScanCase& c = GetParam();
  for (const std::string& d : c.directories) makeDirectory(d);
  for (const std::string& f : c.files) writeFile(f, "\x1b[0mart\r\n");
  Disk disk = diskIn(c.start);

  build(disk);

  EXPECT_EQ(entries(), c.expected);
  // The kinds include their trailing space and match the prefixes that entries() writes, so the
  // counters are checked against the expected rows and not against the catalogue itself.
  const auto rowsOfKind = [&](std::string_view kind) {
    return std::count_if(c.expected.begin(), c.expected.end(),
                         [&](const std::string& row) { return row.starts_with(kind); });
  };
  EXPECT_EQ(catalogue.entryCount, static_cast<int>(c.expected.size()));
  EXPECT_EQ(catalogue.fileCount(), rowsOfKind("file "));
  EXPECT_EQ(catalogue.dirCount, rowsOfKind("dir "));
  // The catalogue lists other drives as well, but building it must not leave one of them current.
  EXPECT_EQ(disk.currentDrive(), kDriveC);
  expectTablesInShape(catalogue);
}

// A drive's root has no dot entries, so the rows starting in "" expect no directories, while those
// in ART expect "." and "..". Names compare byte by byte: "-" (0x2D) sorts before "." (0x2E), and
// "." before "1" (0x31). That puts -X ahead of the dot entries and ABC.ANS ahead of ABC1.ANS, and
// a name that is the beginning of another comes first.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ScanTree,
    ::testing::Values(ScanCase{"EmptyRootHoldsOnlyDriveEntries", {}, {}, "", kDriveEntries},
                      ScanCase{"FilesComeBeforeDrivesWhateverTheirLetters",
                               {"ZZZ", "B.ANS"},
                               {},
                               "",
                               joined({"file B.ANS", "file ZZZ"}, {})},
                      ScanCase{"SubdirectoryHoldsDotEntries",
                               {"ART/X.ANS"},
                               {"ART/SUB"},
                               "ART",
                               joined({"file X.ANS"}, {"dir .", "dir ..", "dir SUB"})},
                      ScanCase{"SevenFilesThreeDrivesFourDirectoriesNumberedFourteen",
                               {"ART/G.ANS", "ART/F.ANS", "ART/E.ANS", "ART/D.ANS", "ART/C.ANS",
                                "ART/B.ANS", "ART/A.ANS"},
                               {"ART/ONE", "ART/TWO"},
                               "ART",
                               joined({"file A.ANS", "file B.ANS", "file C.ANS", "file D.ANS",
                                       "file E.ANS", "file F.ANS", "file G.ANS"},
                                      {"dir .", "dir ..", "dir ONE", "dir TWO"})},
                      ScanCase{
                          "NamesInByteOrderDotBeforeDigitsAndLetters",
                          {"ART/ABCD.ANS", "ART/ABC1.ANS", "ART/ABC.ANS", "ART/ABC"},
                          {"ART/ZED", "ART/1ST", "ART/-X"},
                          "ART",
                          joined({"file ABC", "file ABC.ANS", "file ABC1.ANS", "file ABCD.ANS"},
                                 {"dir -X", "dir .", "dir ..", "dir 1ST", "dir ZED"})}),
    [](const ::testing::TestParamInfo<ScanCase>& row) { return row.param.name; });

TEST_F(CatalogueOnDisk, HiddenAndReadOnlyEntriesAreListed) {
  writeFile("PLAIN.ANS", "plain");
  writeFile(".HIDDEN", "hidden");
  writeFile("RO.ANS", "read-only");
  makeDirectory(".HIDDIR");
  fs::permissions(driveC() / "RO.ANS", fs::perms::owner_read | fs::perms::group_read);
  Disk disk = diskIn();

  build(disk);

  EXPECT_EQ(catalogue.fileCount(), 3);
  // The root adds no dot entries, so .HIDDIR is the only directory and must be number 1 below.
  EXPECT_EQ(catalogue.dirCount, 1);
  EXPECT_NE(findFile("PLAIN.ANS"), nullptr);
  EXPECT_NE(findFile("RO.ANS"), nullptr);
  // The hidden file is counted by its attribute, so the test does not depend on the short name
  // made from .HIDDEN.
  int hidden = 0;
  for (int k = 1; k <= catalogue.fileCount(); ++k) {
    if (catalogue.fileEntry(k).attribute & file_attribute::kHidden) ++hidden;
  }
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(catalogue.dirEntry(1).attribute & file_attribute::kHidden);
}

TEST_F(CatalogueOnDisk, TheStartingDriveIsSearchedAndCurrentAgain) {
  // The fixture put ON_D.TXT on this drive and ON_A.TXT on A:, so a scan of the wrong drive gives
  // a different listing.
  Disk disk(driveMap(), kDriveD, root() / "d");

  build(disk);

  EXPECT_EQ(entries(), joined({"file ON_D.TXT"}, {}));
  EXPECT_EQ(disk.currentDrive(), kDriveD);
}

TEST_F(CatalogueOnDisk, ResetEmptiesTheTables) {
  writeFile("ART/A.ANS", testing_support::sauceRecord({"Title", "Author", "Group"}));
  makeDirectory("ART/SUB");
  Disk disk = diskIn("ART");
  build(disk);
  // Reading one record first makes sure that reset also clears a catalogue already in use, not
  // just a freshly built one.
  ASSERT_EQ(findFile("A.ANS")->author, testing_support::padded("Author", 20));

  catalogue.resetCatalogue();

  EXPECT_EQ(catalogue.entryCount, 0);
  EXPECT_EQ(catalogue.driveCount, 0);
  EXPECT_EQ(catalogue.dirCount, 0);
  EXPECT_TRUE(catalogue.fileTable.empty());
  EXPECT_TRUE(catalogue.dirTable.empty());
}

// Every entry keeps the real name the search reported beside its short
// name, through both sorts; the list shows the one, the border the other.
TEST_F(CatalogueOnDisk, EveryEntryKeepsItsRealNameThroughTheSort) {
  // The files are written out of order, and so are the two directories below, so both sorts have
  // to move entries together with their real names.
  for (const char* name : {"Zebra Stripes.ans", "apple.ANS", "LOGO.ANS"}) {
    writeFile(fs::path("ART") / name, "art");
  }
  makeDirectory("ART/Block Team Pack 2");
  makeDirectory("ART/Block Team Pack 1");
  Disk disk = diskIn("ART");

  build(disk);

  std::vector<std::string> names;
  for (int k = 1; k <= catalogue.entryCount; ++k) {
    const int tableEntries = catalogue.entryCount - catalogue.dirCount;
    // An entry's longName field is not the text itself; the catalogue turns it into the name. If a
    // sort separated the two, a row would pair a short name with another entry's real name.
    const auto [shortName, longName] =
        k <= tableEntries
            ? std::pair(catalogue.fileEntry(k).name.view(),
                        catalogue.longName(catalogue.fileEntry(k).longName))
            : std::pair(catalogue.dirEntry(k - tableEntries).name.view(),
                        catalogue.longName(catalogue.dirEntry(k - tableEntries).longName));
    names.push_back(std::string(shortName) + "=" + std::string(longName) + " shows \"" +
                    std::string(fullName(catalogue, static_cast<CatalogueIndex>(k))) + "\"");
  }
  // fullName is empty where the real name equals the short one, as for LOGO.ANS, and for drives,
  // which have no real name. A difference in case is enough to show it, as with apple.ANS. Pack 2
  // was created first, yet Pack 1 gets ~1, so the number does not follow the order of creation.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "APPLE.ANS=apple.ANS shows \"apple.ANS\"",
                       "LOGO.ANS=LOGO.ANS shows \"\"",
                       "ZEBRAS~1.ANS=Zebra Stripes.ans shows \"Zebra Stripes.ans\"",
                       "A:= shows \"\"",
                       "C:= shows \"\"",
                       "D:= shows \"\"",
                       ".=. shows \"\"",
                       "..=.. shows \"\"",
                       "BLOCKT~1=Block Team Pack 1 shows \"Block Team Pack 1\"",
                       "BLOCKT~2=Block Team Pack 2 shows \"Block Team Pack 2\"",
                   }));
  // Valid indices here run from 1 to 10. The numbers just outside, 0 and 11, must give an empty
  // name and not reach past a table.
  EXPECT_EQ(fullName(catalogue, 0), "");
  EXPECT_EQ(fullName(catalogue, static_cast<CatalogueIndex>(catalogue.entryCount + 1)), "");
}

// Four digits with leading zeros make byte order agree with number order: F0002 sorts before
// F0010, whereas F2 would sort after F10. The buffer holds a stem of up to 11 characters with four
// digits.
std::string numberedName(const char* stem, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%04d", stem, n);
  return name;
}

// However many there are, every file and directory the search reports is
// listed, in name order, with the drives between them.
TEST_F(CatalogueOnDisk, EveryFileAndDirectoryIsListed) {
  constexpr int kFiles = 2000;
  constexpr int kDirectories = 200;
  std::vector<std::string> files;
  // The dot entries lead the expected list because "." is below "D" in byte order.
  std::vector<std::string> directories = {".", ".."};
  for (int n = 0; n < kFiles; ++n) files.push_back(numberedName("F", n) + ".ANS");
  for (int n = 0; n < kDirectories; ++n) {
    makeDirectory("ART/" + numberedName("D", n));
    directories.push_back(numberedName("D", n));
  }
  makeDirectory("ART");
  for (const std::string& name : files) writeFile("ART/" + name, "x");
  Disk disk = diskIn("ART");

  build(disk);

  EXPECT_EQ(fileNames(), files);
  EXPECT_EQ(catalogue.dirCount, kDirectories + 2);
  // 2000 files, 3 drives, 200 directories and the two dot entries make 2205.
  EXPECT_EQ(catalogue.entryCount, kFiles + kDrivesMapped + kDirectories + 2);
  for (int k = 1; k <= catalogue.dirCount; ++k) {
    // Directory numbers start at 1 and the vector at 0, hence the shift by one.
    ASSERT_EQ(catalogue.dirEntry(k).name, directories[k - 1]) << "directory " << k;
  }
  // The drives follow the last file directly, A: at 2001 and D: at 2003.
  EXPECT_EQ(catalogue.fileEntry(kFiles + 1).name, "A:");
  EXPECT_EQ(catalogue.fileEntry(kFiles + kDrivesMapped).name, "D:");
  EXPECT_EQ(disk.currentDrive(), kDriveC);
  expectTablesInShape(catalogue);
}

// A directory whose search fails still offers the way up, unless it is the
// drive's root, which has none.
TEST_F(CatalogueOnDisk, AFailedSearchBelowTheRootStillListsTheParent) {
  struct Row {
    const char* name;
    fs::path start;  // removed after the disk starts in it
    std::vector<std::string> listed;
  };
  const std::vector<Row> rows = {
      {"a removed subdirectory", "gone", {"drive A:", "drive C:", "drive D:", "dir .."}},
      {"a removed nested one", "deep/gone", {"drive A:", "drive C:", "drive D:", "dir .."}},
      {"the drive's root removed", "", {"drive A:", "drive C:", "drive D:"}},
  };
  for (const Row& r : rows) {
    makeDirectory(r.start);
    Disk disk = diskIn(r.start);
    // The disk already has this directory as its current one, so the search in build meets a path
    // that is gone. With an empty start the path is C:'s root itself, and no ".." is expected.
    fs::remove_all(driveC() / r.start);
    build(disk);
    EXPECT_EQ(entries(), r.listed) << r.name;
    // The row that removes the root takes the whole drive directory with it; making it again lets
    // another row follow.
    makeDirectory("");
  }
}

}  // namespace
}  // namespace halfblock
