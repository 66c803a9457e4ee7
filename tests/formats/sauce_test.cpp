/*
 * Checks where a file's content ends and what its trailing SAUCE record says. Each test joins art
 * bytes, an optional comment block and a record, whole or cut short, into a file in memory, and
 * readSauceLayout reads it through a callback that logs every request. The results are then
 * compared with the content end, the fields and the answer about iCE colours that the bytes call
 * for. The log also lets some tests fix how many reads are made and how large they are.
 */
#include "formats/sauce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/sauce_record.h"

namespace halfblock {
namespace {

using testing_support::commentBlock;
using testing_support::SauceFields;
using testing_support::sauceRecord;

// A file's bytes, read where the rule asks; each read's offset and size are
// kept.
struct FileBytes {
  // What was asked for, not what was delivered: a request that runs past the end is logged at its
  // full size.
  struct Read {
    std::int64_t offset = 0;
    std::size_t bytes = 0;
    bool operator==(const Read&) const = default;
  };
  std::string bytes;
  std::vector<Read> reads;

  // The callback keeps a pointer to this object and adds to its log, so the object must outlive it
  // and layout() cannot be const.
  auto reader() {
    return [this](std::int64_t offset, std::span<std::uint8_t> out) {
      reads.push_back({offset, out.size()});
      // An offset past the end is brought back to the end, since the subtraction on the next line
      // is unsigned and would wrap to a huge count. Such a read then delivers 0 bytes.
      const auto start = std::min<std::size_t>(static_cast<std::size_t>(offset), bytes.size());
      const std::size_t count = std::min(out.size(), bytes.size() - start);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
      return static_cast<std::int32_t>(count);
    };
  }
  std::int64_t size() const { return static_cast<std::int64_t>(bytes.size()); }
  SauceLayout layout() { return readSauceLayout(size(), reader()); }
};

// Bytes written over a record at an offset: the fields the builder leaves 0.
std::string withBytes(std::string record, std::size_t offset, const std::string& bytes) {
  // Replaces as many bytes as it puts in, so the record keeps its 128 bytes and the later fields
  // their offsets.
  record.replace(offset, bytes.size(), bytes);
  return record;
}

const std::string kArt = "\x1b[1;31mART!\r\n";  // 13 bytes
const std::string kRecord = sauceRecord(SauceFields{"Title", "Author", "Group"});

// Sets only the count in the record. The block itself is added by the caller, so a test can make
// the two disagree.
std::string recordWithComments(unsigned char lines) {
  SauceFields fields{"Title", "Author", "Group"};
  fields.comments = lines;
  return sauceRecord(fields);
}

struct LayoutCase {
  std::string name;
  std::string bytes;
  std::int64_t contentEnd = 0;
  // gtest finds this by argument-dependent lookup and prints the name in place of the raw bytes,
  // which hold escape sequences.
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// The parameterised tests are registered under the prefix Records, so the plain tests of the same
// suite name further down do not clash with this fixture.
class ContentEndTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ContentEndTest, EndsBeforeTheRecordAndItsComments) {
  FileBytes file{GetParam().bytes, {}};
  EXPECT_EQ(file.layout().contentEnd, GetParam().contentEnd);
}

// A comment block is 5 bytes of id and 64 for each line: 69 for one line, 133 for two. It is left
// out of the content only when its id stands exactly where the count puts it. With a count of 2
// but a block of one line, the start would lie 133 bytes before the record, where only 82 exist,
// so the end is 13 + 69. A cut record is looked for in the last 128 bytes only: in the file of 187
// bytes these begin at 59, past the id at 50, so the whole file is content.
INSTANTIATE_TEST_SUITE_P(
    Records, ContentEndTest,
    testing::Values(
        LayoutCase{"no record", kArt + std::string(200, 'x'), 213}, LayoutCase{"empty", "", 0},
        LayoutCase{"too short for a record", "SAUCE00" + std::string(100, ' '), 107},
        LayoutCase{"a lower-case id is no record", kArt + "sauce" + kRecord.substr(5), 141},
        LayoutCase{"the record alone", kRecord, 0},
        LayoutCase{"art and a record", kArt + kRecord, 13},
        LayoutCase{"a byte 26 before the record is content", kArt + "\x1a" + kRecord, 14},
        LayoutCase{"a lone ESC before the record is content", kArt + "\x1b" + kRecord, 14},
        LayoutCase{"a comment block", kArt + commentBlock(2) + recordWithComments(2), 13},
        LayoutCase{"a comment block after a byte 26",
                   kArt + "\x1a" + commentBlock(1) + recordWithComments(1), 14},
        LayoutCase{"a block without its id is content",
                   kArt + commentBlock(2, "XXXXX") + recordWithComments(2), 13 + 133},
        LayoutCase{"a count larger than the block", kArt + commentBlock(1) + recordWithComments(2),
                   13 + 69},
        LayoutCase{"a count larger than the file", kArt + recordWithComments(5), 13},
        // Cut short: the last 128 bytes hold "SAUCE00" after their start.
        LayoutCase{"a record cut to 58 bytes", std::string(200, 'x') + kRecord.substr(0, 58), 200},
        LayoutCase{"a record cut to 80 bytes", kArt + std::string(150, 'x') + kRecord.substr(0, 80),
                   163},
        LayoutCase{"a record cut to its id", std::string(200, 'x') + "SAUCE00", 200},
        LayoutCase{"the first of two cut records",
                   std::string(150, 'x') + "SAUCE00" + std::string(30, 'y') + "SAUCE00abc", 150},
        LayoutCase{"a cut record needs its version", std::string(200, 'x') + "SAUCE01" + "abc",
                   210},
        LayoutCase{"a cut record further back is content",
                   std::string(50, 'x') + "SAUCE00" + std::string(130, 'y'), 187},
        LayoutCase{"a cut record's comment count is not looked at",
                   kArt + commentBlock(1) + recordWithComments(1).substr(0, 110), 13 + 69}),
    testing_support::caseName<LayoutCase>);

// Three lines make a block of 5 + 3 * 64 = 197 bytes. The record is read first, at 13 + 197,
// because its count tells how far back the second read must begin.
TEST(ContentEndTest, ReadsTheRecordThenTheWholeCommentBlockInOneRead) {
  FileBytes file{kArt + commentBlock(3) + recordWithComments(3), {}};
  file.layout();
  EXPECT_EQ(file.reads, (std::vector<FileBytes::Read>{{13 + 197, 128}, {13, 197}}));
}

// The file has 243 bytes, so the one read begins at 115 and already holds the cut record's id at
// 163. No second read follows, as a cut record's comment count is not used.
TEST(ContentEndTest, ACutRecordTakesOneRead) {
  FileBytes file{kArt + std::string(150, 'x') + kRecord.substr(0, 80), {}};
  file.layout();
  EXPECT_EQ(file.reads, (std::vector<FileBytes::Read>{{file.size() - 128, 128}}));
}

// Every field of a whole record, from a record with each one set.
TEST(SauceFieldsTest, EveryFieldIsRead) {
  SauceFields fields{"A title", "An author", "A group"};
  fields.dataType = 1;
  fields.fileType = 2;
  fields.comments = 2;
  fields.flags = 0x13;
  std::string record = sauceRecord(fields);
  // The numbers are stored low byte first, so these four bytes are 0x01021234.
  record = withBytes(record, 90, std::string("\x34\x12\x02\x01", 4));
  // Four 16-bit values: A0 00 is 160, 19 00 is 25, then 0x0201 and 0xFFFF. The length is passed
  // because the string would otherwise end at its first zero byte.
  record = withBytes(record, 96, std::string("\xA0\x00\x19\x00\x01\x02\xFF\xFF", 8));
  record = withBytes(record, 106, "IBM VGA");
  // Both lines fill their 64 bytes with a letter of their own, so a split that is off by one byte
  // would show.
  const std::string lines = "COMNT" + std::string(64, 'a') + std::string(64, 'b');
  FileBytes file{kArt + lines + record, {}};

  const SauceLayout layout = file.layout();

  // The record below is a reference into this layout, which must stay alive while the fields are
  // checked.
  ASSERT_TRUE(layout.record);
  const SauceRecord& r = *layout.record;
  EXPECT_EQ(r.length, 128);
  EXPECT_EQ(r.version, std::string_view("00"));
  EXPECT_EQ(r.title, testing_support::padded("A title", 35));
  EXPECT_EQ(r.author, testing_support::padded("An author", 20));
  EXPECT_EQ(r.group, testing_support::padded("A group", 20));
  EXPECT_EQ(r.date, std::string_view("19940615"));
  EXPECT_EQ(r.fileSize, 0x01021234u);
  EXPECT_EQ(r.dataType, 1);
  EXPECT_EQ(r.fileType, 2);
  EXPECT_EQ(r.typeInfo, (std::array<std::uint16_t, 4>{160, 25, 0x0201, 0xFFFF}));
  EXPECT_EQ(r.commentCount, 2);
  EXPECT_EQ(r.flags, 0x13);
  // The font name field is 22 bytes wide and keeps its zero padding: 7 letters and 15 zeros.
  EXPECT_EQ(r.fontName, std::string("IBM VGA") + std::string(15, '\0'));
  ASSERT_EQ(r.comments.size(), 2u);
  EXPECT_EQ(r.comments[0], std::string(64, 'a'));
  EXPECT_EQ(r.comments[1], std::string(64, 'b'));
  EXPECT_EQ(layout.contentEnd, 13);
}

TEST(SauceFieldsTest, ABlockWithoutItsIdGivesNoLines) {
  FileBytes file{kArt + commentBlock(2, "XXXXX") + recordWithComments(2), {}};
  const SauceLayout layout = file.layout();
  ASSERT_TRUE(layout.record);
  // The count is reported as the record gives it, even though no lines could be read.
  EXPECT_EQ(layout.record->commentCount, 2);
  EXPECT_TRUE(layout.record->comments.empty());
}

// A record cut short gives its fields as far as its bytes go.
struct CutCase {
  std::string name;
  // How many of the record's 128 bytes the file still has.
  std::size_t length = 0;
  std::string title;
  std::string author;
  std::string group;
  std::uint8_t dataType = 0;
  std::uint16_t width = 0;  // TInfo1
  std::uint8_t flags = 0;
  friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class CutRecordTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutRecordTest, GivesItsFieldsAsFarAsTheyGo) {
  const CutCase& c = GetParam();
  SauceFields fields{"Cut title", "Cut author", "Cut group"};
  fields.dataType = 1;
  fields.fileType = 1;
  fields.flags = 1;
  const std::string record = withBytes(sauceRecord(fields), 96, std::string("\xA0\x00", 2));
  // The 300 bytes in front make the file long enough to be searched at all, and the content must
  // end right after them.
  FileBytes file{std::string(300, 'x') + record.substr(0, c.length), {}};

  const SauceLayout layout = file.layout();

  ASSERT_TRUE(layout.record);
  const SauceRecord& r = *layout.record;
  EXPECT_EQ(layout.contentEnd, 300);
  EXPECT_EQ(r.length, static_cast<std::int32_t>(c.length));
  EXPECT_EQ(r.title, c.title);
  EXPECT_EQ(r.author, c.author);
  EXPECT_EQ(r.group, c.group);
  EXPECT_EQ(r.dataType, c.dataType);
  EXPECT_EQ(r.typeInfo[0], c.width);
  EXPECT_EQ(r.flags, c.flags);
  // The flag lies behind the data type and file type, so a record cut before it answers no even
  // though the whole record would say yes.
  EXPECT_EQ(asksForIceColours(r), c.flags == 1);
}

// Text fields keep the bytes that are left: the title starts at 7, so a cut at 20 leaves 13
// characters, and the author starts at 42, so a cut at 58 leaves 16. A number needs all its bytes:
// the width lies at 96 and 97, so with 97 bytes only its low byte is there and it reads as 0, not
// 160. The data type at 94 is whole by then. With 110 bytes the flags at 105 are in too.
INSTANTIATE_TEST_SUITE_P(
    Cut, CutRecordTest,
    testing::Values(CutCase{"to its id", 7, "", "", "", 0, 0, 0},
                    CutCase{"inside the title", 20, "Cut title    ", "", "", 0, 0, 0},
                    CutCase{"at 58, inside the author", 58,
                            testing_support::padded("Cut title", 35), "Cut author      ", "", 0, 0,
                            0},
                    CutCase{"at 80, inside the group", 80, testing_support::padded("Cut title", 35),
                            testing_support::padded("Cut author", 20), "Cut group         ", 0, 0,
                            0},
                    CutCase{"inside the width", 97, testing_support::padded("Cut title", 35),
                            testing_support::padded("Cut author", 20),
                            testing_support::padded("Cut group", 20), 1, 0, 0},
                    CutCase{"after the flags", 110, testing_support::padded("Cut title", 35),
                            testing_support::padded("Cut author", 20),
                            testing_support::padded("Cut group", 20), 1, 160, 1}),
    testing_support::caseName<CutCase>);

// With fewer than 128 bytes the size alone decides: the record's id is there, but nothing is read
// and all 100 bytes are content.
TEST(CutRecordTest, AFileShorterThanARecordHasNone) {
  FileBytes file{kRecord.substr(0, 100), {}};
  const SauceLayout layout = file.layout();
  EXPECT_FALSE(layout.record);
  EXPECT_EQ(layout.contentEnd, 100);
  EXPECT_TRUE(file.reads.empty());
}

struct IceCase {
  unsigned char dataType = 0;
  unsigned char fileType = 0;
  unsigned char flags = 0;
  bool iceColours = false;
};

class IceFlagTest : public testing::TestWithParam<IceCase> {};

TEST_P(IceFlagTest, OnlyCharacterTextWithTheNonBlinkFlag) {
  const IceCase& c = GetParam();
  SauceFields fields{"Title", "Author", "Group"};
  fields.dataType = c.dataType;
  fields.fileType = c.fileType;
  fields.flags = c.flags;
  FileBytes file{kArt + sauceRecord(fields), {}};
  const SauceLayout layout = file.layout();
  ASSERT_TRUE(layout.record);
  EXPECT_EQ(asksForIceColours(*layout.record), c.iceColours);
  EXPECT_EQ(layout.contentEnd, 13);
}

// Three things must hold together: data type 1, a file type from 0 to 2, and the lowest bit of the
// flags. 0x13 has that bit among others and passes; 2 has only the next bit and fails. Binary
// text, data type 5, fails even with the bit set.
INSTANTIATE_TEST_SUITE_P(Flags, IceFlagTest,
                         testing::Values(IceCase{1, 0, 1, true}, IceCase{1, 1, 1, true},
                                         IceCase{1, 2, 1, true}, IceCase{1, 1, 0x13, true},
                                         IceCase{1, 1, 0, false}, IceCase{1, 1, 2, false},
                                         IceCase{1, 3, 1, false}, IceCase{1, 8, 1, false},
                                         IceCase{0, 1, 1, false}, IceCase{2, 1, 1, false},
                                         IceCase{5, 1, 1, false}));

TEST(IceFlagTest, AFileWithoutARecordHasNone) {
  FileBytes file{kArt, {}};
  EXPECT_FALSE(file.layout().record);
}

}  // namespace
}  // namespace halfblock
