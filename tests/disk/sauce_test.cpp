/*
 * Checks where the text of an art file ends when a SAUCE record, with or without a comment block,
 * follows it, and when the record turns on iCE colours. Test files are strings put together from
 * art, comment block and record; FileBytes hands them to textLayoutOf through a read callback and
 * logs each offset asked for. The expected ends are byte counts from the start of the string.
 */
#include "platform/disk/sauce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/sauce_record.h"

namespace halfblock {
namespace {

using testing_support::commentBlock;
using testing_support::SauceFields;
using testing_support::sauceRecord;

// A file's bytes, read where the rule asks; the offsets it read are kept.
struct FileBytes {
  std::string bytes;
  std::vector<std::int32_t> reads;

  // The callback captures this, so the object must outlive the call. The start is clamped to the
  // size, so a read at or past the end returns 0 and one that runs over it returns a short count.
  // Offsets pile up in reads over repeated calls.
  TextLayout layout() {
    auto readAt = [this](std::int32_t offset, std::span<std::uint8_t> out) {
      reads.push_back(offset);
      const auto start = std::min<std::size_t>(static_cast<std::size_t>(offset), bytes.size());
      const std::size_t count = std::min(out.size(), bytes.size() - start);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
      return static_cast<std::int32_t>(count);
    };
    return textLayoutOf(static_cast<std::int32_t>(bytes.size()), readAt);
  }
};

const std::string kArt = "\x1b[1;31mART!\r\n";  // 13 bytes
const std::string kRecord = sauceRecord(SauceFields{"Title", "Author", "Group"});

// Sets only the comment count in the record. The block itself is added by the caller, which lets a
// test make the two disagree.
std::string recordWithComments(unsigned char lines) {
  SauceFields fields{"Title", "Author", "Group"};
  fields.comments = lines;
  return sauceRecord(fields);
}

struct LayoutCase {
  std::string name;
  std::string bytes;
  std::int32_t textEnd = 0;
};

class TextEndTest : public testing::TestWithParam<LayoutCase> {};

// A record takes 128 bytes and a comment block 5 for its id plus 64 a line, so two lines make 133.
// If the id is not found where the count points, the block stays in the text: one line with a
// count of 2 ends at 13 + 69 = 82. A byte 26 before the record also counts as text.
TEST_P(TextEndTest, EndsBeforeTheRecordAndItsComments) {
  FileBytes file{GetParam().bytes, {}};
  EXPECT_EQ(file.layout().textEnd, GetParam().textEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TextEndTest,
    testing::Values(
        LayoutCase{"no record", kArt + std::string(200, 'x'), 213}, LayoutCase{"empty", "", 0},
        LayoutCase{"too short for a record", "SAUCE00" + std::string(100, ' '), 107},
        LayoutCase{"a lower-case id is no record", kArt + "sauce" + kRecord.substr(5), 141},
        LayoutCase{"the record alone", kRecord, 0},
        LayoutCase{"art and a record", kArt + kRecord, 13},
        LayoutCase{"a byte 26 before the record is text", kArt + "\x1a" + kRecord, 14},
        LayoutCase{"a lone ESC before the record is text", kArt + "\x1b" + kRecord, 14},
        LayoutCase{"a comment block", kArt + commentBlock(2) + recordWithComments(2), 13},
        LayoutCase{"a comment block after a byte 26",
                   kArt + "\x1a" + commentBlock(1) + recordWithComments(1), 14},
        LayoutCase{"a block without its id is text",
                   kArt + commentBlock(2, "XXXXX") + recordWithComments(2), 13 + 133},
        LayoutCase{"a count larger than the block", kArt + commentBlock(1) + recordWithComments(2),
                   13 + 69},
        LayoutCase{"a count larger than the file", kArt + recordWithComments(5), 13}),
    [](const testing::TestParamInfo<LayoutCase>& param) {
      // Googletest allows only letters, digits and underscores in these names, so blanks and
      // hyphens are replaced.
      std::string name = param.param.name;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST(TextEndTest, ReadsTheRecordThenTheCommentIdOnly) {
  FileBytes file{kArt + commentBlock(3) + recordWithComments(3), {}};
  file.layout();
  // Three lines make a block of 5 + 3 * 64 = 197 bytes, so the record starts at 210 and the
  // comment id is looked for at 210 - 197 = 13.
  EXPECT_EQ(file.reads, (std::vector<std::int32_t>{13 + 197, 13}));
}

struct IceCase {
  unsigned char dataType = 0;
  unsigned char fileType = 0;
  unsigned char flags = 0;
  bool iceColours = false;
};

class IceFlagTest : public testing::TestWithParam<IceCase> {};

// The flag is the lowest bit: 0x13 has it and 2 does not. It counts only for data type 1 with file
// types 0 to 2. The text end stays 13 in every row, whatever the types say.
TEST_P(IceFlagTest, OnlyCharacterTextWithTheNonBlinkFlag) {
  const IceCase& c = GetParam();
  SauceFields fields{"Title", "Author", "Group"};
  fields.dataType = c.dataType;
  fields.fileType = c.fileType;
  fields.flags = c.flags;
  FileBytes file{kArt + sauceRecord(fields), {}};
  const TextLayout layout = file.layout();
  EXPECT_EQ(layout.iceColours, c.iceColours);
  EXPECT_EQ(layout.textEnd, 13);
}

INSTANTIATE_TEST_SUITE_P(Flags, IceFlagTest,
                         testing::Values(IceCase{1, 0, 1, true}, IceCase{1, 1, 1, true},
                                         IceCase{1, 2, 1, true}, IceCase{1, 1, 0x13, true},
                                         IceCase{1, 1, 0, false}, IceCase{1, 1, 2, false},
                                         IceCase{1, 3, 1, false}, IceCase{1, 8, 1, false},
                                         IceCase{0, 1, 1, false}, IceCase{2, 1, 1, false},
                                         IceCase{5, 1, 1, false}));

TEST(IceFlagTest, AFileWithoutARecordHasNone) {
  FileBytes file{kArt, {}};
  EXPECT_FALSE(file.layout().iceColours);
}

}  // namespace
}  // namespace halfblock
