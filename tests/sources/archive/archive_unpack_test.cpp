// Unpacking one entry into memory: its bytes, the limit a bomb stops at,
// archives inside archives, and the reasons an entry cannot be unpacked.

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
using testing_support::textOf;

// The whole content is `bytes`; a test that wants generated content sets fillCount on the result.
MadeEntry file(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), 0, 'A', MadeEntry::Kind::kFile};
}

// Unpacks the entry stored under `path` of an archive's bytes.
UnpackedEntry unpackPath(const std::string& archive, const std::string& path,
                         std::uint64_t limit = kUnpackLimit) {
  // bytesOf copies nothing, so `archive` has to live until the unpacking below is done.
  MemoryArchiveBytes bytes(bytesOf(archive));
  const std::optional<ArchiveListing> listing = listArchive(bytes);
  // Thrown, not returned as a problem, so that a mistake in a test's setup is not taken for an
  // entry that cannot be unpacked.
  if (!listing) throw std::runtime_error("no archive");
  const std::optional<std::size_t> index = findEntry(*listing, path);
  if (!index) throw std::runtime_error("no entry " + path);
  return unpackEntry(bytes, *listing, *index, limit);
}

// Holds escape bytes, a CR LF pair and a closing byte 26, so a reader that treated the data as
// text, or stopped at byte 26, would not give it back whole.
const std::string kArt = "\x1b[0;1;31mRed\x1b[44m on blue\r\n\x1a";

struct FormCase {
  std::string name;
  ArchiveForm form;
  friend void PrintTo(const FormCase& row, std::ostream* out) { *out << row.name; }
};

// Encrypted ZIP is left out because its entries are expected to fail; problemCases has it.
const std::vector<FormCase> kFormCases = {{"ZipStored", ArchiveForm::kZipStored},
                                          {"ZipDeflated", ArchiveForm::kZipDeflated},
                                          {"Tar", ArchiveForm::kTar},
                                          {"TarGz", ArchiveForm::kTarGz},
                                          {"SevenZip", ArchiveForm::k7z}};

// Two parameterised tests share this fixture, so each of the five forms runs both.
class EveryForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(EveryForm, UnpacksEachEntryWhole) {
  // The folder stands between files and the last file is empty, so the entries after a folder and
  // an entry of zero bytes are covered as well.
  const std::vector<MadeEntry> made = {file("FIRST.ANS", kArt), folderEntry("SUB/"),
                                       file("SUB/SECOND.BIN", std::string(4000, '\xdb')),
                                       file("EMPTY.TXT", "")};
  const std::string archive = makeArchive(GetParam().form, made);
  // made[1] is the folder, which has no bytes to compare.
  for (const MadeEntry& entry : {made[0], made[2], made[3]}) {
    const UnpackedEntry unpacked = unpackPath(archive, entry.path);
    EXPECT_EQ(unpacked.problem, UnpackProblem::kNone) << entry.path << ": " << unpacked.detail;
    EXPECT_FALSE(unpacked.cut);
    EXPECT_EQ(textOf(unpacked.bytes), entry.bytes) << entry.path;
  }
}

TEST_P(EveryForm, OpensAnArchiveInsideAnArchiveToAnyDepth) {
  // Built from the inside out and then opened from the outside in: what one step unpacks is the
  // archive of the next.
  const std::string innermost = makeArchive(ArchiveForm::kZipDeflated, {file("DEEP.ANS", kArt)});
  const std::string middle = makeArchive(ArchiveForm::kTar, {file("INNER.ZIP", innermost)});
  const std::string outer = makeArchive(GetParam().form, {file("PACKS/MIDDLE.TAR", middle)});

  const UnpackedEntry middleBytes = unpackPath(outer, "PACKS/MIDDLE.TAR");
  // Reads the bytes held by middleBytes, which therefore has to stay alive beside it.
  MemoryArchiveBytes middleArchive(middleBytes.bytes);
  ASSERT_TRUE(isArchive(middleArchive));
  const UnpackedEntry innerBytes = unpackPath(textOf(middleBytes.bytes), "INNER.ZIP");
  const UnpackedEntry deep = unpackPath(textOf(innerBytes.bytes), "DEEP.ANS");
  EXPECT_EQ(textOf(deep.bytes), kArt);
}

INSTANTIATE_TEST_SUITE_P(Archive, EveryForm, ::testing::ValuesIn(kFormCases), caseName<FormCase>);

// `kept` is the smaller of `size` and `limit`, and `cut` is true only when `size` is the larger.
struct LimitCase {
  std::string name;
  std::size_t size;
  std::uint64_t limit;
  std::size_t kept;
  bool cut;
  friend void PrintTo(const LimitCase& row, std::ostream* out) { *out << row.name; }
};

// An entry of exactly the limit loses nothing and is not cut; one byte more, 101 against 100,
// keeps 100 and is.
const std::vector<LimitCase> kLimitCases = {
    {"UnderTheLimit", 99, 100, 99, false},
    {"AtTheLimit", 100, 100, 100, false},
    {"OneByteOver", 101, 100, 100, true},
    {"FarOver", 300000, 100, 100, true},
    {"OverInLaterReads", 300000, 200000, 200000, true},
};

class Limit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limit, StopsAtTheLimitAndKeepsWhatCameBefore) {
  std::string bytes(GetParam().size, 'x');
  // The letters repeat every 26 bytes, so bytes that were dropped, doubled or moved show up in the
  // comparison, where a single repeated letter would show only a wrong length.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  const std::string archive = makeArchive(ArchiveForm::kZipDeflated, {file("BOMB.ANS", bytes)});
  const UnpackedEntry unpacked = unpackPath(archive, "BOMB.ANS", GetParam().limit);
  // Reaching the limit is no problem in itself: the bytes before it are good and `cut` alone
  // reports it.
  EXPECT_EQ(unpacked.problem, UnpackProblem::kNone);
  EXPECT_EQ(unpacked.cut, GetParam().cut);
  EXPECT_EQ(textOf(unpacked.bytes), bytes.substr(0, GetParam().kept));
}

INSTANTIATE_TEST_SUITE_P(Archive, Limit, ::testing::ValuesIn(kLimitCases), caseName<LimitCase>);

// The real limit, with entries generated block by block: 64 MiB of the
// same byte deflates to some 64 KiB.
TEST(ArchiveUnpack, CutsABombAt64MiB) {
  // `bytes` is empty, so fillCount is the entry's full size. One entry has exactly the limit and
  // the other a single byte more, which pins the edge from both sides.
  MadeEntry exact = file("EXACT.ANS", "");
  exact.fillCount = kUnpackLimit;
  MadeEntry bomb = file("BOMB.ANS", "");
  bomb.fillCount = kUnpackLimit + 1;
  const std::string archive = makeArchive(ArchiveForm::kZipDeflated, {exact, bomb});

  const UnpackedEntry whole = unpackPath(archive, "EXACT.ANS");
  EXPECT_EQ(whole.bytes.size(), kUnpackLimit);
  EXPECT_FALSE(whole.cut);
  const UnpackedEntry cut = unpackPath(archive, "BOMB.ANS");
  EXPECT_EQ(cut.bytes.size(), kUnpackLimit);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cutText(), "cut at 64 MiB");
}

// A stored ZIP with its first entry's method changed to 6 (implode, which
// PKZIP 1.x wrote and libarchive cannot unpack), in both of its headers.
std::string implodedZip() {
  std::string archive =
      makeArchive(ArchiveForm::kZipStored, {file("OLD.ANS", kArt), file("NEW.ANS", kArt)});
  // Both offsets count from the start of the signature. A local header has 4 bytes of signature, 2
  // of version and 2 of flags before the method, which makes 8; a central header has a second
  // version field, which makes 10.
  constexpr std::size_t kLocalMethod = 8;
  constexpr std::size_t kCentralMethod = 10;
  constexpr char kImplode = 6;
  // find returns the first match, so only OLD.ANS is changed. The method is a two-byte
  // little-endian number that is 0 for stored data, so setting its low byte is enough.
  archive[archive.find("PK\x03\x04") + kLocalMethod] = kImplode;
  archive[archive.find("PK\x01\x02") + kCentralMethod] = kImplode;
  return archive;
}

// A deflated ZIP whose first entry's compressed bytes are overwritten.
std::string damagedDataZip() {
  std::string archive =
      makeArchive(ArchiveForm::kZipDeflated,
                  {file("HURT.ANS", std::string(5000, 'h') + kArt), file("WHOLE.ANS", kArt)});
  // Counted from the first byte of the name: 8 bytes are the name itself, and the rest leads past
  // the header into the compressed data.
  constexpr std::size_t kIntoData = 40;
  constexpr std::size_t kHurtBytes = 8;
  // The first match is the name in the local header, which stands before the data; the central
  // directory repeats the name only at the end.
  const std::size_t data = archive.find("HURT.ANS") + kIntoData;
  // The overwritten stretch has to stay inside this entry's data, as WHOLE.ANS must remain
  // readable.
  for (std::size_t i = 0; i < kHurtBytes; ++i) archive[data + i] = '\xff';
  return archive;
}

struct ProblemCase {
  std::string name;
  std::string archive;
  std::string path;
  UnpackProblem problem;
  std::string line;
  friend void PrintTo(const ProblemCase& row, std::ostream* out) { *out << row.name; }
};

// The folder is asked for as "DIR/", the path it was made with. The link's second value is its
// target, not content, and no data is written for it.
std::vector<ProblemCase> problemCases() {
  return {
      {"Encrypted", makeArchive(ArchiveForm::kZipEncrypted, {file("SECRET.ANS", kArt)}),
       "SECRET.ANS", UnpackProblem::kEncrypted, "cannot unpack: encrypted"},
      {"UnsupportedMethod", implodedZip(), "OLD.ANS", UnpackProblem::kUnsupportedMethod,
       "cannot unpack: unsupported method"},
      {"DamagedData", damagedDataZip(), "HURT.ANS", UnpackProblem::kDamaged,
       "cannot unpack: damaged"},
      {"Folder", makeArchive(ArchiveForm::kZipDeflated, {folderEntry("DIR/")}), "DIR/",
       UnpackProblem::kNotAFile, "cannot unpack: not a file"},
      {"Symlink",
       makeArchive(ArchiveForm::kTar, {{"LINK.ANS", "ART.ANS", 0, 'A', MadeEntry::Kind::kSymlink}}),
       "LINK.ANS", UnpackProblem::kLink, "cannot unpack: a link"},
  };
}

class Problems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, GiveNoBytesAndAReason) {
  const UnpackedEntry unpacked = unpackPath(GetParam().archive, GetParam().path);
  EXPECT_EQ(unpacked.problem, GetParam().problem) << unpacked.detail;
  // Holds for the damaged entry too: bytes decoded before the damage was met are not handed out.
  EXPECT_TRUE(unpacked.bytes.empty());
  EXPECT_EQ(cannotUnpackText(unpacked.problem), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Archive, Problems, ::testing::ValuesIn(problemCases()),
                         caseName<ProblemCase>);

// The entries around one that cannot be unpacked still can.
TEST(ArchiveUnpack, AnEntryBesideAProblemStillUnpacks) {
  // Both wanted entries stand second, behind the bad one.
  EXPECT_EQ(textOf(unpackPath(implodedZip(), "NEW.ANS").bytes), kArt);
  EXPECT_EQ(textOf(unpackPath(damagedDataZip(), "WHOLE.ANS").bytes), kArt);
}

TEST(ArchiveUnpack, AnEntryNoLongerWhereTheListingFoundItGivesNothing) {
  const std::string before = makeArchive(ArchiveForm::kZipDeflated, {file("A.ANS", kArt)});
  // Same content and a name of the same length, so sizes and offsets alone would not give the
  // change away; the name has to be compared.
  const std::string after = makeArchive(ArchiveForm::kZipDeflated, {file("B.ANS", kArt)});
  MemoryArchiveBytes beforeBytes(bytesOf(before));
  MemoryArchiveBytes afterBytes(bytesOf(after));
  const std::optional<ArchiveListing> listing = listArchive(beforeBytes);
  ASSERT_TRUE(listing.has_value());
  const UnpackedEntry changed = unpackEntry(afterBytes, *listing, 0);
  EXPECT_EQ(changed.problem, UnpackProblem::kDamaged);
  EXPECT_TRUE(changed.bytes.empty());
  // The listing has one entry, so index 1 is just past its end and has to be answered with a
  // problem, not a read outside the list.
  const UnpackedEntry pastTheEnd = unpackEntry(beforeBytes, *listing, 1);
  EXPECT_EQ(pastTheEnd.problem, UnpackProblem::kDamaged);
}

}  // namespace
}  // namespace halfblock

namespace halfblock {
namespace {

// Bytes whose reads in one stretch throw, as the program's disk ends the
// program when a read fails.
class FailingBytes final : public ArchiveBytes {
 public:
  // Keeps a view of `bytes`, so the string must outlive this object. The failing stretch runs from
  // failFrom up to but not including failTo, and failFrom must not lie past the end.
  FailingBytes(const std::string& bytes, std::uint64_t failFrom, std::uint64_t failTo)
      : bytes_(bytesOf(bytes)), failFrom_(failFrom), failTo_(failTo) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::span<const std::uint8_t> bytesFrom(std::uint64_t offset) override {
    if (offset >= failFrom_ && offset < failTo_) throw std::runtime_error("read failed");
    if (offset >= bytes_.size()) return {};
    // A span that starts before the stretch ends where the stretch begins, so a reader going on
    // from there meets the failure. With 500 bytes and a stretch from 100 to 101, offset 40 gives
    // 60 bytes, 100 throws and 101 gives the last 399.
    const std::uint64_t end = offset < failFrom_ ? failFrom_ : bytes_.size();
    return bytes_.subspan(offset, end - offset);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t failFrom_;
  std::uint64_t failTo_;
};

TEST(ArchiveUnpack, AFailedReadIsThrownFromTheOperationThatRead) {
  constexpr std::size_t kBig = 200000;
  const std::string archive =
      makeArchive(ArchiveForm::kTar, {file("A.ANS", std::string(kBig, 'a')), file("B.ANS", kArt)});
  // The stretch covers the whole archive, so the first read throws; listArchive has to let that
  // through and not answer that this is no archive.
  FailingBytes failingAtOnce(archive, 0, archive.size());
  EXPECT_THROW(listArchive(failingAtOnce), std::runtime_error);
  // A read that starts halfway through A's data fails: the listing passes it by,
  // unpacking A does not.
  const std::size_t data = archive.find("aaaa");
  // One byte is wide enough: a read from before it is cut short there, and the next one starts
  // exactly on it.
  FailingBytes failingInData(archive, data + kBig / 2, data + kBig / 2 + 1);
  const std::optional<ArchiveListing> listing = listArchive(failingInData);
  ASSERT_TRUE(listing.has_value());
  EXPECT_THROW(unpackEntry(failingInData, *listing, 0), std::runtime_error);
}

}  // namespace
}  // namespace halfblock
