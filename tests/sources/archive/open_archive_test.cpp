// An archive being browsed: opened from a picture's source in blocks, and
// the entry unpacked last kept for the view that follows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "sources/archive/open_archive.h"
#include "sources/memory_source.h"

namespace halfblock {
namespace {

using testing_support::ArchiveForm;
using testing_support::bytesOf;
using testing_support::MadeEntry;
using testing_support::makeArchive;
using testing_support::textOf;

MadeEntry file(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), 0, 'A', MadeEntry::Kind::kFile};
}

// Entries larger than a block, stored, so the archive spans many blocks.
std::string bigPack() {
  std::vector<MadeEntry> made;
  for (char c = 'A'; c <= 'E'; ++c)
    made.push_back(file(std::string(1, c) + ".ANS", std::string(100000, c)));
  return makeArchive(ArchiveForm::kZipStored, made);
}

std::unique_ptr<OpenArchive> openFromSource(const std::string& archive) {
  return OpenArchive::open(std::make_unique<SourceArchiveBytes>(
      std::make_unique<MemorySource>(std::vector<std::uint8_t>(archive.begin(), archive.end()))));
}

TEST(OpenArchive, ReadsASourceInBlocks) {
  const std::unique_ptr<OpenArchive> archive = openFromSource(bigPack());
  ASSERT_NE(archive, nullptr);
  ASSERT_EQ(archive->listing().entries.size(), 5U);
  EXPECT_EQ(textOf(archive->unpacked(3).bytes), std::string(100000, 'D'));
  EXPECT_EQ(textOf(archive->unpacked(0).bytes), std::string(100000, 'A'));
}

TEST(OpenArchive, IsNothingForBytesThatAreNoArchive) {
  EXPECT_EQ(openFromSource("\x1b[31mplain art\r\n"), nullptr);
}

TEST(OpenArchive, KeepsTheEntryUnpackedLastUntilAnotherIsAskedFor) {
  const std::unique_ptr<OpenArchive> archive = openFromSource(bigPack());
  ASSERT_NE(archive, nullptr);
  const std::uint8_t* first = archive->unpacked(1).bytes.data();
  EXPECT_EQ(archive->unpacked(1).bytes.data(), first);  // the same bytes, not unpacked again
  EXPECT_EQ(textOf(archive->unpacked(2).bytes), std::string(100000, 'C'));
  const UnpackedEntry taken = archive->takeUnpacked(2);
  EXPECT_EQ(textOf(taken.bytes), std::string(100000, 'C'));
  EXPECT_EQ(textOf(archive->unpacked(2).bytes), std::string(100000, 'C'));  // unpacked anew
}

}  // namespace
}  // namespace halfblock
