// Listing an archive's entries: every shape a pack comes in, names kept
// byte for byte, and damage at several places.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "sources/archive/archive.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::ArchiveForm;
using testing_support::bytesOf;
using testing_support::caseName;
using testing_support::folderEntry;
using testing_support::MadeEntry;
using testing_support::makeArchive;

// The parts of an ArchiveEntry that the tests compare. The defaults describe a plain file without
// a problem, so most rows give only a path and a size.
struct Listed {
  std::string path;
  std::uint64_t size = 0;
  bool folder = false;
  UnpackProblem problem = UnpackProblem::kNone;
  // Compares all four fields. Vectors of these also compare their order, so an entry listed at the
  // wrong place fails a test.
  bool operator==(const Listed&) const = default;
};

// GoogleTest prints entries with this when a comparison fails; the problem appears as its number.
std::ostream& operator<<(std::ostream& out, const Listed& entry) {
  return out << '"' << entry.path << "\" " << entry.size << (entry.folder ? " folder" : "")
             << " problem " << static_cast<int>(entry.problem);
}

std::vector<Listed> listedOf(const ArchiveListing& listing) {
  std::vector<Listed> out;
  for (const ArchiveEntry& entry : listing.entries)
    out.push_back({entry.path, entry.size, entry.isFolder, entry.problem});
  return out;
}

// Fills in the fields that are the same for every plain file here, so that the tables show only
// names and contents.
MadeEntry file(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), 0, 'A', MadeEntry::Kind::kFile};
}

const std::vector<MadeEntry> kFlat = {file("ONE.ANS", "\x1b[31mone"), file("TWO.ASC", "two"),
                                      file("THREE.BIN", std::string(160, '\x07'))};
// The sizes are those of the unpacked contents, whatever the form: ONE.ANS has 8 bytes, the escape
// byte, the four of "[31m" and the three of "one".
const std::vector<Listed> kFlatListed = {{"ONE.ANS", 8}, {"TWO.ASC", 3}, {"THREE.BIN", 160}};

const std::vector<MadeEntry> kNested = {folderEntry("GROUP/"), file("GROUP/A.ANS", "a"),
                                        folderEntry("GROUP/1994/"), file("GROUP/1994/B.ANS", "bb"),
                                        file("TOP.NFO", "ccc")};
// Zip and tar list the entries in the order they were added. A folder keeps its closing slash and
// has size 0.
const std::vector<Listed> kNestedListed = {{"GROUP/", 0, true},
                                           {"GROUP/A.ANS", 1},
                                           {"GROUP/1994/", 0, true},
                                           {"GROUP/1994/B.ANS", 2},
                                           {"TOP.NFO", 3}};

// libarchive's 7z writer stores the files first, then the folders, the
// deepest first.
const std::vector<Listed> kNested7zListed = {{"GROUP/A.ANS", 1},
                                             {"GROUP/1994/B.ANS", 2},
                                             {"TOP.NFO", 3},
                                             {"GROUP/1994/", 0, true},
                                             {"GROUP/", 0, true}};

// Names are data: control bytes, UTF-8 and paths that climb out stay as
// they were stored.
const std::vector<MadeEntry> kOddNames = {file("\x01\x1b[2J.ANS", "x"),
                                          file("caf\xc3\xa9.ans", "y"), file("../UP.ANS", "z"),
                                          file("/ROOT.ANS", "w")};
const std::vector<Listed> kOddNamesListed = {
    {"\x01\x1b[2J.ANS", 1}, {"caf\xc3\xa9.ans", 1}, {"../UP.ANS", 1}, {"/ROOT.ANS", 1}};

struct ShapeCase {
  std::string name;
  ArchiveForm form;
  std::vector<MadeEntry> made;
  std::vector<Listed> listed;
  friend void PrintTo(const ShapeCase& row, std::ostream* out) { *out << row.name; }
};

// The same entries go through several forms, so a difference points at the form. An archive
// without entries is still an archive: its listing is empty but present. Encrypted entries and
// links are listed too, with their problem set; the encrypted one still shows 6 bytes, the length
// of "hidden". This table copies the vectors above, so it must stay below them.
const std::vector<ShapeCase> kShapeCases = {
    {"FlatZipStored", ArchiveForm::kZipStored, kFlat, kFlatListed},
    {"FlatZipDeflated", ArchiveForm::kZipDeflated, kFlat, kFlatListed},
    {"FlatTar", ArchiveForm::kTar, kFlat, kFlatListed},
    {"FlatTarGz", ArchiveForm::kTarGz, kFlat, kFlatListed},
    {"Flat7z", ArchiveForm::k7z, kFlat, kFlatListed},
    {"NestedZip", ArchiveForm::kZipDeflated, kNested, kNestedListed},
    {"NestedTar", ArchiveForm::kTar, kNested, kNestedListed},
    {"Nested7z", ArchiveForm::k7z, kNested, kNested7zListed},
    {"EmptyZip", ArchiveForm::kZipDeflated, {}, {}},
    {"Empty7z", ArchiveForm::k7z, {}, {}},
    {"OddNamesZip", ArchiveForm::kZipDeflated, kOddNames, kOddNamesListed},
    {"OddNamesTar", ArchiveForm::kTar, kOddNames, kOddNamesListed},
    {"OddNames7z", ArchiveForm::k7z, kOddNames, kOddNamesListed},
    // A DOS packer's name: CP437 bytes, no UTF-8 flag; kept as stored.
    {"Cp437NameZip", ArchiveForm::kZipCp437, {file("caf\xc3\xa9.ans", "y")}, {{"caf\x82.ans", 1}}},
    {"EncryptedEntryZip",
     ArchiveForm::kZipEncrypted,
     {file("SECRET.ANS", "hidden")},
     {{"SECRET.ANS", 6, false, UnpackProblem::kEncrypted}}},
    {"SymlinkTar",
     ArchiveForm::kTar,
     {{"LINK.ANS", "TARGET.ANS", 0, 'A', MadeEntry::Kind::kSymlink}},
     {{"LINK.ANS", 0, false, UnpackProblem::kLink}}},
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, ListsEveryEntryAsStored) {
  const std::string archive = makeArchive(GetParam().form, GetParam().made);
  MemoryArchiveBytes bytes(bytesOf(archive));
  const std::optional<ArchiveListing> listing = listArchive(bytes);
  // The listing is read through the optional below, so the test has to stop here if there is none.
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(listedOf(*listing), GetParam().listed);
  // An empty text means that the listing met no damage.
  EXPECT_EQ(listing->damage, "");
}

// The last argument takes each test's name from its row.
INSTANTIATE_TEST_SUITE_P(Archive, Shapes, ::testing::ValuesIn(kShapeCases), caseName<ShapeCase>);

// Three entries of distinct bytes, so that each stands at its own place.
const std::vector<MadeEntry> kThree = {file("A.ANS", std::string(700, 'a')),
                                       file("B.ANS", std::string(700, 'b')),
                                       file("C.ANS", std::string(700, 'c'))};

using Names = std::vector<std::string>;
const Names kAll = {"A.ANS", "B.ANS", "C.ANS"};

// Where an archive is cut (or 4 bytes of it overwritten), from the start of
// a marker found in it (or the archive's start), and the entries still
// listed; nothing when no archive is left.
struct DamageCase {
  std::string name;
  ArchiveForm form;
  // Empty for the archive's start.
  std::string marker;
  // Counted from 0, so 2 means the third occurrence.
  int markerIndex;  // which occurrence of the marker
  // Negative to land before the marker, in the bytes that precede it.
  std::ptrdiff_t offset;
  // An empty list and no list differ: with the first the archive is recognised but has no entry to
  // show, with the second listArchive returns nothing.
  std::optional<Names> listed;
  // Whether the listing must report damage; its wording is not compared.
  bool damaged;
  // When set, 4 bytes are replaced and the rest of the archive stays; otherwise everything from
  // the place on is cut off.
  bool overwrite = false;
  friend void PrintTo(const DamageCase& row, std::ostream* out) { *out << row.name; }
};

// In a zip each entry's data follows its own local header, and the central directory after the
// last entry has one record for each. The signatures therefore find the start of an entry or of
// its record.
const std::string kLocalHeader = "PK\x03\x04";
const std::string kCentralHeader = "PK\x01\x02";

const std::vector<DamageCase> kDamageCases = {
    {"ZipInFirstHeader", ArchiveForm::kZipStored, kLocalHeader, 0, 20, Names{}, true},
    {"ZipInSecondHeader", ArchiveForm::kZipStored, kLocalHeader, 1, 10, Names{"A.ANS"}, true},
    {"ZipInSecondData", ArchiveForm::kZipStored, kLocalHeader, 2, -5, Names{"A.ANS", "B.ANS"},
     true},
    {"ZipInThirdData", ArchiveForm::kZipDeflated, kCentralHeader, 0, -3, kAll, true},
    // The entries stand whole before the central directory, and reading
    // them in order ends at its first record.
    {"ZipInCentralDirectory", ArchiveForm::kZipStored, kCentralHeader, 1, 4, kAll, false},
    {"TarInSecondHeader", ArchiveForm::kTar, "B.ANS", 0, 40, Names{"A.ANS"}, true},
    {"TarInThirdData", ArchiveForm::kTar, "ccc", 0, 100, kAll, true},
    {"SevenZipBeforeItsHeader", ArchiveForm::k7z, "", 0, 40, Names{}, true},
    {"TarGzInHeaderOfGzip", ArchiveForm::kTarGz, "", 0, 5, std::nullopt, false},
    // The end record still points at a central directory that is broken:
    // the entries are read again as they stand from the start.
    {"ZipCentralDirectoryOverwritten", ArchiveForm::kZipStored, kCentralHeader, 1, 0, kAll, true,
     true},
    // Read in order, the entry whose header is broken is passed over.
    {"ZipSecondHeaderOverwritten", ArchiveForm::kZipDeflated, kLocalHeader, 1, 0,
     Names{"A.ANS", "C.ANS"}, true, true},
    {"TarSecondHeaderOverwritten", ArchiveForm::kTar, "B.ANS", 0, 0, Names{"A.ANS"}, true, true},
};

// Finds the byte where the damage starts. For markerIndex 2 it takes the first match and moves on
// twice, each time searching from one byte further so as not to find the same match again.
std::size_t damagePlace(const std::string& archive, const DamageCase& shape) {
  std::size_t at = 0;
  if (!shape.marker.empty()) {
    at = archive.find(shape.marker);
    for (int i = 0; i < shape.markerIndex; ++i) at = archive.find(shape.marker, at + 1);
  }
  // An ASSERT cannot be used in a function that returns a value, so a marker that is not found is
  // reported here without stopping the test.
  EXPECT_NE(at, std::string::npos);
  // The sum is done in signed numbers because the offset may be negative: a marker at 1500 with
  // offset -5 gives 1495.
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + shape.offset);
}

Names namesOf(const ArchiveListing& listing) {
  Names names;
  for (const ArchiveEntry& entry : listing.entries) names.push_back(entry.path);
  return names;
}

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, ListsTheEntriesBeforeTheDamage) {
  const std::string whole = makeArchive(GetParam().form, kThree);
  const std::size_t place = damagePlace(whole, GetParam());
  // The four new bytes take the place of four old ones, so everything behind them stays where the
  // archive's own offsets say it is.
  const std::string damaged = GetParam().overwrite
                                  ? whole.substr(0, place) + "XXXX" + whole.substr(place + 4)
                                  : whole.substr(0, place);
  MemoryArchiveBytes bytes(bytesOf(damaged));
  const std::optional<ArchiveListing> listing = listArchive(bytes);
  ASSERT_EQ(listing.has_value(), GetParam().listed.has_value());
  // Both sides have no listing here, which is what the row expects, so nothing is left to compare.
  if (!listing) return;
  EXPECT_EQ(namesOf(*listing), *GetParam().listed);
  EXPECT_EQ(listing->damage.empty(), !GetParam().damaged) << listing->damage;
  // Each entry was made with 700 bytes, so unpacking must give all of them or none. A part, such
  // as the 695 bytes left of B.ANS in ZipInSecondData, would leave a remainder and fail.
  for (std::size_t index = 0; index < listing->entries.size(); ++index)
    EXPECT_EQ(unpackEntry(bytes, *listing, index).bytes.size() % 700, 0U);
}

INSTANTIATE_TEST_SUITE_P(Archive, Damage, ::testing::ValuesIn(kDamageCases), caseName<DamageCase>);

// One entry more than the limit, all empty and with the same name, which shows that repeated names
// are counted one by one. The listing keeps the first kMostEntries and reports the rest as damage.
// The number is written out in the expected text, so changing the limit means changing it there
// too.
TEST(ArchiveListing, StopsAtTheMostEntries) {
  std::vector<MadeEntry> many(kMostEntries + 1, file("E", ""));
  const std::string archive = makeArchive(ArchiveForm::kTar, many);
  MemoryArchiveBytes bytes(bytesOf(archive));
  const std::optional<ArchiveListing> listing = listArchive(bytes);
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(listing->entries.size(), kMostEntries);
  EXPECT_EQ(listing->damage, "more than 65536 entries");
}

}  // namespace
}  // namespace halfblock
