// Reading author, title and group from the SAUCE records of real files, and
// going on past files that cannot be read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue_fixture.h"
#include "core/program_exit.h"
#include "platform/disk/disk.h"
#include "support/unprivileged.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

using testing_support::blanks;
using testing_support::CatalogueOnDisk;
using testing_support::padded;
using testing_support::runUnprivileged;
using testing_support::sauceRecord;
using testing_support::UnprivilegedRun;
using testing_support::UnprivilegedUser;
using testing_support::unprivilegedUser;

// Files with whole, damaged or missing SAUCE records are written to the temporary C: drive, the
// directory is built, and author, title and group are compared at their fixed widths. Because the
// build only lists names, the reading happens in metadataOf, called directly or through findFile.
// Later tests change, remove or lock files around that moment to show when a record is read and
// that one bad file does not stop the others. The locked file is read under another user, whose
// result comes back as text.
const std::string kArt = "\x1b[1;31mHello\x1b[0m\r\n\x1a";
// Longer than the 21 characters the catalogue keeps, so the expected title ends at U.
const std::string kLongTitle = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";  // all 35 bytes

struct Fields {
  std::string author;
  std::string title;
  std::string group;
};

// These are the widths of the three fields in a FileEntry, and what an entry holds before its
// record is read or when it has none.
const Fields kBlank{blanks(20), blanks(21), blanks(20)};

struct RecordCase {
  std::string name;
  std::string file;
  std::string bytes;
  Fields expected;
};

// In a record the title starts at byte 7, the author at 42 and the group at 62. A cut at 58
// therefore leaves 16 author bytes and no group, a cut at 80 leaves 18 group bytes, and a cut at
// 20 leaves 13 title bytes, "A longer cut ". The x bytes in front matter: art and 58 record bytes
// alone make 77, and a file under 128 bytes is expected to stay blank.
const std::vector<RecordCase> kRecordCases = {
    {"Bytes127BeginningLikeARecord", "S127.ANS",
     sauceRecord({"Title", "Author", "Group"}).substr(0, 127), kBlank},
    {"Bytes128AreTheRecord",
     "S128.ANS",
     sauceRecord({"Title", "Author", "Group"}),
     {padded("Author", 20), padded("Title", 21), padded("Group", 20)}},
    {"ArtFollowedByARecord",
     "ART.ANS",
     kArt + sauceRecord({"Dawn", "Ice", "Blocktronics"}),
     {padded("Ice", 20), padded("Dawn", 21), padded("Blocktronics", 20)}},
    {"LowerCaseId", "LOWER.ANS", kArt + sauceRecord({"T", "A", "G", ' ', "sauce"}), kBlank},
    {"OtherId", "OTHER.ANS", kArt + sauceRecord({"T", "A", "G", ' ', "SAUCX"}), kBlank},
    {"RecordAtTheStartOnly", "FIRST.ANS", sauceRecord({"T", "A", "G"}) + std::string(200, 'x'),
     kBlank},
    {"ZeroPaddingIsPartOfTheFields",
     "ZERO.ANS",
     kArt + sauceRecord({"Zt", "Zed", "Zg", '\0'}),
     {padded("Zed", 20, '\0'), padded("Zt", 21, '\0'), padded("Zg", 20, '\0')}},
    {"TitleOf35KeepsTheFirst21",
     "LONG.ANS",
     kArt + sauceRecord({kLongTitle, "A", "G"}),
     {padded("A", 20), kLongTitle.substr(0, 21), padded("G", 20)}},
    {"BytesCopiedAsTheyStand",
     "CP437.ANS",
     kArt + sauceRecord({"\xB0\xB1\xB2\xDB", " lead", "\x1b[0m"}),
     {padded(" lead", 20), padded("\xB0\xB1\xB2\xDB", 21), padded("\x1b[0m", 20)}},
    {"EmptyFile", "EMPTY.ANS", "", kBlank},
    // Records cut short: the fields as far as their bytes go, blank after.
    {"RecordCutInsideTheAuthor",
     "CUT58.ANS",
     kArt + std::string(100, 'x') +
         sauceRecord({"Cut title", "Cut author", "Cut group"}).substr(0, 58),
     {padded("Cut author", 20), padded("Cut title", 21), blanks(20)}},
    {"RecordCutInsideTheGroup",
     "CUT80.ANS",
     kArt + std::string(100, 'x') +
         sauceRecord({"Cut title", "Cut author", "Cut group"}).substr(0, 80),
     {padded("Cut author", 20), padded("Cut title", 21), padded("Cut group", 20)}},
    {"RecordCutInsideTheTitle",
     "CUT20.ANS",
     kArt + std::string(150, 'x') + sauceRecord({"A longer cut title", "A", "G"}).substr(0, 20),
     {blanks(20), padded("A longer cut ", 21), blanks(20)}},
};

Fields fieldsOf(const FileEntry& entry) {
  return {std::string(entry.author.view()), std::string(entry.title.view()),
          std::string(entry.group.view())};
}

// ASSERT_NE leaves only this helper, which must return void for it. A missing file is reported
// without dereferencing null, and the caller goes on with its next file.
void expectFields(const FileEntry* entry, const Fields& expected, const std::string& what) {
  ASSERT_NE(entry, nullptr) << what << " is not listed";
  const Fields got = fieldsOf(*entry);
  EXPECT_EQ(got.author, expected.author) << what;
  EXPECT_EQ(got.title, expected.title) << what;
  EXPECT_EQ(got.group, expected.group) << what;
}

TEST_F(CatalogueOnDisk, RecordFieldsAreTakenFromARecordWithTheIdAsFarAsItGoes) {
  for (const RecordCase& c : kRecordCases) writeFile("ART/" + c.file, c.bytes);
  makeDirectory("ART/SUB");
  Disk disk = diskIn("ART");

  build(disk);

  // findFile reads through the Disk whose address build kept, so disk has to outlive these calls.
  for (const RecordCase& c : kRecordCases) expectFields(findFile(c.file), c.expected, c.name);
}

TEST_F(CatalogueOnDisk, AShortFileRightBehindARecordStaysBlank) {
  writeFile("A.ANS", kArt + sauceRecord({"First", "Alpha", "One"}));
  // The 100 bytes hold the id and all three fields whole, so only the file's length makes it
  // blank. Standing between two full records, it would also show fields left over from A.ANS.
  writeFile("B.ANS", sauceRecord({"Cut", "Beta", "Two"}).substr(0, 100));
  writeFile("C.ANS", kArt + sauceRecord({"Third", "Gamma", "Three"}));
  Disk disk = diskIn();

  build(disk);

  ASSERT_EQ(fileNames(), (std::vector<std::string>{"A.ANS", "B.ANS", "C.ANS"}));
  expectFields(findFile("A.ANS"), {padded("Alpha", 20), padded("First", 21), padded("One", 20)},
               "A.ANS");
  expectFields(findFile("B.ANS"), kBlank, "B.ANS");
  expectFields(findFile("C.ANS"), {padded("Gamma", 20), padded("Third", 21), padded("Three", 20)},
               "C.ANS");
}

// The build opens no file: a record is read the first time it is asked
// for, and what was read then is kept while the catalogue stands.
TEST_F(CatalogueOnDisk, ARecordIsReadWhenFirstAskedForAndKept) {
  for (const char* name : {"R1.ANS", "R2.ANS"}) {
    writeFile(name, kArt + sauceRecord({"Before", name, "G"}));
  }
  Disk disk = diskIn();
  build(disk);
  // Both files change after the build and before anything is asked for. "Later" in an entry thus
  // proves a late read, and "Before" would mean the build had opened the file.
  writeFile("R1.ANS", kArt + sauceRecord({"Later", "R1.ANS", "G"}));
  writeFile("R2.ANS", kArt + sauceRecord({"Later", "R2.ANS", "G"}));

  const FileEntry& first = catalogue.metadataOf(1, disk);
  ASSERT_EQ(first.title, padded("Later", 21)) << "the record was read during the build";
  // A third version on disk tells a kept record from a second read: the next call must still give
  // "Later".
  writeFile("R1.ANS", kArt + sauceRecord({"Again", "R1.ANS", "G"}));

  EXPECT_EQ(catalogue.metadataOf(1, disk).title, padded("Later", 21));
  // fileEntry returns the entry as it stands and, unlike metadataOf, does not trigger a read, so
  // it can be used to look at entry 2.
  EXPECT_EQ(catalogue.fileEntry(2).title, kBlank.title) << "entry 2 was read unasked";
  EXPECT_FALSE(catalogue.fileEntry(2).metadataRead);
}

TEST_F(CatalogueOnDisk, AFileRemovedAfterTheScanIsReadAsWithoutRecord) {
  for (const char* name : {"A.ANS", "GONE.ANS", "Z.ANS"}) {
    writeFile(name, kArt + sauceRecord({"T", name, "G"}));
  }
  Disk disk = diskIn();
  build(disk);
  // The entry stays in the table, so its metadata is asked for when there is no file left to open.
  fs::remove(driveC() / "GONE.ANS");

  expectFields(findFile("A.ANS"), {padded("A.ANS", 20), padded("T", 21), padded("G", 20)}, "A.ANS");
  expectFields(findFile("GONE.ANS"), kBlank, "GONE.ANS");
  expectFields(findFile("Z.ANS"), {padded("Z.ANS", 20), padded("T", 21), padded("G", 20)}, "Z.ANS");
}

// The build runs as a user without the rights to read LOCKED.ANS and reports
// one line per file, "NAME=author", or "exit N" when the build ended the
// program.
class UnreadableFile : public CatalogueOnDisk {
 protected:
  // Report lines contain "=" or begin with "exit ", so this word cannot be mistaken for one.
  static constexpr char kUnreachable[] = "unreachable";

  std::string buildReport() {
    // This runs as the other user. A parent of the temporary directory may shut that user out,
    // which says nothing about the catalogue and must not count as a failure.
    if (access(driveC().c_str(), R_OK | X_OK) != 0) return kUnreachable;
    std::string report;
    try {
      Disk disk = diskIn();
      build(disk);
      // The records are asked for inside the try block, since reading LOCKED.ANS happens here and
      // not in build.
      for (int k = 1; k <= catalogue.fileCount(); ++k) {
        const FileEntry& entry = catalogue.metadataOf(k, disk);
        report += std::string(entry.name.view()) + "=" + std::string(entry.author.view()) + "\n";
      }
    } catch (const ProgramExit& exit) {
      // Lines gathered before the exit are kept, so the report shows how far the reading got.
      report += "exit " + std::to_string(exit.code) + "\n";
    }
    return report;
  }
};

TEST_F(UnreadableFile, IsReadAsWithoutRecordAndTheBuildGoesOn) {
  const std::optional<UnprivilegedUser> user = unprivilegedUser();
  // Root can read a file whatever its permission bits say, so without another user to switch to
  // the test would prove nothing.
  if (!user) GTEST_SKIP() << "running as root and no user 'nobody' to read as";
  for (const char* name : {"A.ANS", "LOCKED.ANS", "Z.ANS"}) {
    writeFile(name, kArt + sauceRecord({"T", name, "G"}));
  }
  // The other user needs read and search rights on the top of the tree to get as far as the locked
  // file.
  fs::permissions(root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  // The rights are taken away only after the file has been written with a valid record, so a blank
  // author can only come from the failed read.
  fs::permissions(driveC() / "LOCKED.ANS", fs::perms::none);

  const UnprivilegedRun run = runUnprivileged(*user, [this] { return buildReport(); });

  if (run.outcome == UnprivilegedRun::Outcome::kCannotBecomeUser || run.output == kUnreachable) {
    GTEST_SKIP() << "the temporary directory cannot be reached as user " << user->uid;
  }
  ASSERT_EQ(run.outcome, UnprivilegedRun::Outcome::kFinished)
      << "the build did not run to its end in the child";
  // A.ANS and Z.ANS carry their own names as author. Z.ANS shows that reading continued after the
  // locked file.
  EXPECT_EQ(run.output, "A.ANS=" + padded("A.ANS", 20) + "\nLOCKED.ANS=" + blanks(20) +
                            "\nZ.ANS=" + padded("Z.ANS", 20) + "\n");
}

}  // namespace
}  // namespace halfblock
