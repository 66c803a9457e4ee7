// The catalogue of an archive's folder: its files, the drives, its folders
// with "." and "..", named by the directory's 8.3 rule; records read from
// the unpacked entries, and what unpacking said.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/entry_name.h"
#include "catalogue_fixture.h"
#include "sources/archive/archive_maker.h"
#include "sources/archive/open_archive.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::ArchiveForm;
using testing_support::bytesOf;
using testing_support::caseName;
using testing_support::CatalogueOnDisk;
using testing_support::folderEntry;
using testing_support::MadeEntry;
using testing_support::makeArchive;
using testing_support::padded;
using testing_support::sauceRecord;

// Archives are made in memory, opened through OpenArchive and handed to buildArchiveCatalogue with
// a folder of their tree, and the tests read the result back by index. The folder tests compare
// whole listings. The record tests check that a build reads no metadata and that metadataOf then
// unpacks the entry and fills in its title and unpacking note. The last test turns the same
// catalogue back to a disk directory, as both kinds of build share one Catalogue object.
MadeEntry file(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), 0, 'A', MadeEntry::Kind::kFile};
}

// The archive never touches the disk: its bytes are copied into a vector that HeldArchiveBytes
// takes over, so the local string may go when this returns.
std::unique_ptr<OpenArchive> openMade(ArchiveForm form, const std::vector<MadeEntry>& made) {
  const std::string bytes = makeArchive(form, made);
  return OpenArchive::open(
      std::make_unique<HeldArchiveBytes>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

// The order is deliberately not the listed one, so the sort has work to do. Two names test the
// path rules: "../UP.ANS" appears in the top folder as UP.ANS, and the last name's accented letter
// is two UTF-8 bytes, which become the two underscores of CAF__~1.ANS.
const std::vector<MadeEntry> kPack = {file("zed.ans", "z"),        file("Long Name.ans", "l"),
                                      folderEntry("GROUP/"),       file("GROUP/INNER.ANS", "i"),
                                      file("alpha.asc", "a"),      file("../UP.ANS", "u"),
                                      file("caf\xc3\xa9.ans", "c")};

struct FolderCase {
  std::string name;
  std::vector<std::string> path;  // folder names from the top
  std::vector<std::string> entries;
  // GoogleTest finds this by argument lookup and prints the row's name on failure instead of the
  // object's raw bytes.
  friend void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }
};

const std::vector<FolderCase> kFolderCases = {
    {"Top",
     {},
     {"file ALPHA.ASC", "file CAF__~1.ANS", "file LONGNA~1.ANS", "file UP.ANS", "file ZED.ANS",
      "drive A:", "drive C:", "drive D:", "dir .", "dir ..", "dir GROUP"}},
    {"Folder",
     {"GROUP"},
     {"file INNER.ANS", "drive A:", "drive C:", "drive D:", "dir .", "dir .."}},
};

// CatalogueOnDisk already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ArchiveFolders : public CatalogueOnDisk, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ArchiveFolders, ListAsADirectoryDoes) {
  const std::unique_ptr<OpenArchive> archive = openMade(ArchiveForm::kZipDeflated, kPack);
  ASSERT_NE(archive, nullptr);
  std::size_t folder = ArchiveTree::kTop;
  // An empty path leaves folder at kTop. A row may name only folders that kPack holds, because the
  // result of the lookup is dereferenced at once.
  for (const std::string& name : GetParam().path)
    folder = *archive->tree().childFolder(folder, name);
  // The archive supplies files and folders, but the drive entries between them come from this
  // disk's map.
  Disk disk = diskIn();
  catalogue.buildArchiveCatalogue(*archive, folder, disk);
  EXPECT_EQ(entries(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ArchiveFolders, ::testing::ValuesIn(kFolderCases),
                         caseName<FolderCase>);

TEST_F(CatalogueOnDisk, AnArchivesFilesKeepTheirEntryAndRealName) {
  const std::unique_ptr<OpenArchive> archive = openMade(ArchiveForm::kZipDeflated, kPack);
  Disk disk = diskIn();
  catalogue.buildArchiveCatalogue(*archive, ArchiveTree::kTop, disk);
  // CAF__~1.ANS: the stored name's UTF-8 letter, as the border shows it.
  EXPECT_EQ(fullName(catalogue, 2), "caf\xc3\xa9.ans");
  // archiveEntry indexes the archive's own listing, so it still leads to the stored path after
  // sorting and shortening.
  EXPECT_EQ(archive->listing().entries[catalogue.fileEntry(2).archiveEntry].path,
            "caf\xc3\xa9.ans");
  EXPECT_EQ(fullName(catalogue, 3), "Long Name.ans");
  EXPECT_EQ(archive->listing().entries[catalogue.fileEntry(4).archiveEntry].path, "../UP.ANS");
  const int group = catalogue.entryCount;
  // Directory numbers start again at 1 behind files and drives. GROUP is the last entry, so 11 - 5
  // files - 3 drives gives directory 3, after "." and "..".
  EXPECT_EQ(catalogue.dirEntry(group - catalogue.fileCount() - catalogue.driveCount).archiveFolder,
            *archive->tree().childFolder(ArchiveTree::kTop, "GROUP"));
}

const std::string kArt = "\x1b[1;31mArt\r\n\x1a";

struct RecordCase {
  std::string name;
  ArchiveForm form;
  MadeEntry entry;
  std::string title;
  UnpackProblem problem;
  bool cut;
  friend void PrintTo(const RecordCase& row, std::ostream* out) { *out << row.name; }
};

// The fill alone is as long as the unpack limit, so with art and record added the entry must
// exceed it.
MadeEntry bombOf(std::string path) {
  MadeEntry bomb = file(std::move(path), kArt + sauceRecord({"Lost", "A", "G"}));
  bomb.fillCount = kUnpackLimit;
  return bomb;
}

// An empty title can have three causes here, and the other two columns tell them apart: no record
// sets neither, encryption sets problem, and a cut entry sets only cut.
const std::vector<RecordCase> kRecordCases = {
    {"RecordOfAStoredEntry", ArchiveForm::kZipStored,
     file("ART.ANS", kArt + sauceRecord({"Stored", "Ice", "Blocktronics"})), "Stored",
     UnpackProblem::kNone, false},
    {"RecordOfACompressedEntry", ArchiveForm::k7z,
     file("ART.ANS", kArt + sauceRecord({"Packed", "Ice", "Blocktronics"})), "Packed",
     UnpackProblem::kNone, false},
    {"NoRecord", ArchiveForm::kTar, file("ART.ANS", kArt), "", UnpackProblem::kNone, false},
    {"EncryptedEntry", ArchiveForm::kZipEncrypted,
     file("ART.ANS", kArt + sauceRecord({"Hidden", "Ice", "Blocktronics"})), "",
     UnpackProblem::kEncrypted, false},
    // The record stood at the end, which the limit cut away.
    {"EntryCutAtTheLimit", ArchiveForm::kZipDeflated, bombOf("BOMB.ANS"), "", UnpackProblem::kNone,
     true},
};

class ArchiveRecords : public CatalogueOnDisk, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ArchiveRecords, AreReadFromTheUnpackedEntryWhenFirstAskedFor) {
  const std::unique_ptr<OpenArchive> archive = openMade(GetParam().form, {GetParam().entry});
  ASSERT_NE(archive, nullptr);
  Disk disk = diskIn();
  catalogue.buildArchiveCatalogue(*archive, ArchiveTree::kTop, disk);
  // This has to be checked before metadataOf, the call that does the reading.
  EXPECT_FALSE(catalogue.fileEntry(1).metadataRead);
  const FileEntry& entry = catalogue.metadataOf(1, disk);
  // Titles are kept at full width, so a row with an empty title expects kTitleChars blanks.
  EXPECT_EQ(entry.title, padded(GetParam().title, kTitleChars));
  EXPECT_EQ(entry.note.problem, GetParam().problem);
  EXPECT_EQ(entry.note.cut, GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ArchiveRecords, ::testing::ValuesIn(kRecordCases),
                         caseName<RecordCase>);

TEST_F(CatalogueOnDisk, ADirectoryBuiltAfterAnArchiveReadsItsFilesFromTheDisk) {
  // The file on disk and the archive entry share a name but not a title, so the title shows which
  // source was read.
  writeFile("ART.ANS", kArt + sauceRecord({"On disk", "Ice", "Blocktronics"}));
  const std::unique_ptr<OpenArchive> archive =
      openMade(ArchiveForm::kZipStored, {file("ART.ANS", kArt + sauceRecord({"In pack", "", ""}))});
  Disk disk = diskIn();
  catalogue.buildArchiveCatalogue(*archive, ArchiveTree::kTop, disk);
  build(disk);
  // With the pointer left set, metadataOf could still go to the archive for entry 1.
  EXPECT_EQ(catalogue.archive, nullptr);
  EXPECT_EQ(catalogue.metadataOf(1, disk).title, padded("On disk", kTitleChars));
}

}  // namespace
}  // namespace halfblock
