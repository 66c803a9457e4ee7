// Which bytes are taken for an archive: every form a pack comes in, by its
// content alone, and never a piece of art.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_maker.h"
#include "sources/archive/archive.h"
#include "support/case_name.h"
#include "support/sauce_record.h"

namespace halfblock {
namespace {

using testing_support::ArchiveForm;
using testing_support::bytesOf;
using testing_support::caseName;
using testing_support::MadeEntry;
using testing_support::makeArchive;

// `archive` is the one answer expected of both isArchive and listArchive, so the two cannot
// disagree on a row and still pass.
struct RecognitionCase {
  std::string name;
  std::string bytes;
  bool archive;
  friend void PrintTo(const RecognitionCase& row, std::ostream* out) { *out << row.name; }
};

// The last {} value-initialises the kind to zero, which is kFile, the first enumerator.
const std::vector<MadeEntry> kOneFile = {{"ART.ANS", "\x1b[1;31mHi", 0, 'A', {}}};

// The two empty forms differ on purpose. An empty ZIP still has its end record, which begins with
// PK\x05\x06, while an empty tar is nothing but zero bytes and cannot be told from a picture of
// zeros, so it is expected to be refused.
std::vector<RecognitionCase> recognitionCases() {
  // PkInText begins with PK and later holds the first three bytes of a ZIP local header's
  // signature without the fourth. The XBin and Idf rows give their lengths, 11 and 12, because a
  // literal turned into a string without one would end at its first zero byte.
  return {
      {"ZipStored", makeArchive(ArchiveForm::kZipStored, kOneFile), true},
      {"ZipDeflated", makeArchive(ArchiveForm::kZipDeflated, kOneFile), true},
      {"ZipEncrypted", makeArchive(ArchiveForm::kZipEncrypted, kOneFile), true},
      {"EmptyZipIsItsEndRecord", makeArchive(ArchiveForm::kZipDeflated, {}), true},
      {"Tar", makeArchive(ArchiveForm::kTar, kOneFile), true},
      {"GzippedTar", makeArchive(ArchiveForm::kTarGz, kOneFile), true},
      {"SevenZip", makeArchive(ArchiveForm::k7z, kOneFile), true},
      {"EmptySevenZip", makeArchive(ArchiveForm::k7z, {}), true},
      {"EmptyTarIsNoArchive", makeArchive(ArchiveForm::kTar, {}), false},
      {"AnsiText", "\x1b[0;1;33mHello \x1b[44mworld\x1b[0m\r\n\x1a", false},
      {"AnsiWithSauce",
       "\x1b[1;31mArt\r\n\x1a" + testing_support::sauceRecord({"Title", "Author", "Group"}), false},
      {"EmptyFile", "", false},
      {"OneByte", "P", false},
      {"PkInText", "PK is what ZIP files start with, PK\x03 and PK\x05.", false},
      {"BinOfZeroBytes", std::string(4096, '\0'), false},
      {"BinOfBlanks", std::string(4000, '\x20') + std::string(4000, '\x07'), false},
      {"XBin", std::string("XBIN\x1a\x50\x00\x19\x00\x10\x00", 11) + std::string(4000, '\x01'),
       false},
      {"Idf",
       std::string("\x04\x31\x2e\x34\x00\x00\x00\x00\x4f\x00\x18\x00", 12) +
           std::string(2000, '\x41'),
       false},
      {"PcBoard", "@X1FHello@X07 world\r\n", false},
      {"Avatar", "\x16\x01\x1fHello\x19 \x05\r\n", false},
      {"TextOf512Bytes", std::string(512, 'x'), false},
      {"GzippedAnsiIsCompressedArtNoArchive", makeArchive(ArchiveForm::kGzipOnly, kOneFile), false},
  };
}

class Recognition : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(Recognition, TakesArchivesAndOnlyArchives) {
  // Both calls below read through this one object, so listing also has to work after recognition
  // has read from it.
  MemoryArchiveBytes bytes(bytesOf(GetParam().bytes));
  EXPECT_EQ(isArchive(bytes), GetParam().archive);
  EXPECT_EQ(listArchive(bytes).has_value(), GetParam().archive);
}

INSTANTIATE_TEST_SUITE_P(Archive, Recognition, ::testing::ValuesIn(recognitionCases()),
                         caseName<RecognitionCase>);

}  // namespace
}  // namespace halfblock
