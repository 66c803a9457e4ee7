/*
 * Checks file access through a Disk: text read by character up to byte 26 or the end, bytes read
 * in blocks from a position, and the status that operations leave. The fixture builds a temporary
 * drive C and Disks standing in its sub directory; tests write files there, open them by DOS name
 * and compare what comes back. A failure stays in ioStatus until checkIo turns it into a
 * ProgramExit and clears it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/program_exit.h"
#include "disk_test_support.h"
#include "platform/disk/disk.h"
#include "support/sauce_record.h"

namespace halfblock {
namespace {

using namespace disk_test;
using testing_support::commentBlock;
using testing_support::SauceFields;
using testing_support::sauceRecord;

// C:\ holds croot.txt and sub\ with sub.txt, deeper\ and the file under test.
class FileTest : public testing::Test {
 protected:
  // drives_ is built from tree_, so tree_ must stay declared before it; members are initialized in
  // declaration order.
  FileTest() : drives_(drivesACD(tree_)) {
    tree_.file("c/croot.txt", "root");
    tree_.file("c/sub/sub.txt", "sub");
    tree_.directory("c/sub/deeper");
  }

  // Gives a new Disk per call, so status and current directory start afresh while the files in
  // tree_ stay.
  Disk diskInSub() { return Disk(drives_, kDriveC, tree_.path("c/sub")); }

  // What the viewer reads: bytes until textAtEnd, then the next two readChar
  // results after the stop.
  static std::pair<std::string, std::string> readAsViewer(Disk& disk, TextFile& file) {
    std::string text;
    // textAtEnd looks at the next byte without taking it, so a 26 that stops the loop is what
    // readChar returns next.
    while (!disk.textAtEnd(file)) {
      EXPECT_EQ(disk.ioStatus(), io_status::kOk);
      text += static_cast<char>(disk.readChar(file));
      EXPECT_EQ(disk.ioStatus(), io_status::kOk);
    }
    std::string after;
    // Two reads tell the ends apart: a stored 26 is followed by the byte after it, while the
    // physical end gives 26 both times.
    for (int i = 0; i < 2; ++i) after += static_cast<char>(disk.readChar(file));
    EXPECT_EQ(disk.ioStatus(), io_status::kOk) << "the end is no failure";
    return {text, after};
  }

  TempTree tree_;
  DriveMap drives_;
};

struct TextCase {
  const char* name;
  std::string content;
  const char* openName;
  std::string text;   // read until textAtEnd
  std::string after;  // the next two readChar results
};

TEST_F(FileTest, TextReadingStopsAtThePhysicalEndOrBeforeByte26) {
  // The row with a zero byte passes the length 4, because a string made from the literal alone
  // would end after A.
  const std::vector<TextCase> rows = {
      {"plain text", "AB\r\nC", "TEXT.ANS", "AB\r\nC", "\x1a\x1a"},
      {"stops before byte 26, which stays unread", "AB\x1aSAUCE", "TEXT.ANS", "AB", "\x1aS"},
      {"byte 26 first", "\x1aX", "TEXT.ANS", "", "\x1aX"},
      {"empty file", "", "TEXT.ANS", "", "\x1a\x1a"},
      {"trailing blanks of the name ignored", "A", "TEXT.ANS    ", "A", "\x1a\x1a"},
      {"lower-case name", "A", "text.ans", "A", "\x1a\x1a"},
      {"zero and high bytes are text", std::string("A\0\xff\xdb", 4), "TEXT.ANS",
       std::string("A\0\xff\xdb", 4), "\x1a\x1a"},
  };
  for (const TextCase& row : rows) {
    tree_.file("c/sub/text.ans", row.content);
    Disk disk = diskInSub();
    TextFile file;
    disk.openText(file, row.openName);
    ASSERT_EQ(disk.ioStatus(), io_status::kOk) << row.name;
    const auto [text, after] = readAsViewer(disk, file);
    EXPECT_EQ(text, row.text) << row.name;
    EXPECT_EQ(after, row.after) << row.name;
    disk.closeFile(file);
    EXPECT_EQ(disk.ioStatus(), io_status::kOk) << row.name;
  }
}

TEST_F(FileTest, TextReadingCrossesBufferRefills) {
  constexpr std::size_t kBytes = 200000;
  constexpr std::size_t kStop = 150000;
  std::string content;
  // The values run from 27 to 226, so the only 26 is the one planted at kStop.
  for (std::size_t i = 0; i < kBytes; ++i) content += static_cast<char>(27 + i % 200);
  content[kStop] = '\x1a';
  tree_.file("c/sub/big.ans", content);
  Disk disk = diskInSub();
  TextFile file;
  disk.openText(file, "BIG.ANS");
  const auto [text, after] = readAsViewer(disk, file);
  EXPECT_EQ(text, content.substr(0, kStop));
  // These are the 26 itself and the byte at 150001, which is 27 + 1 = 28.
  EXPECT_EQ(after, content.substr(kStop, 2));
}

TEST_F(FileTest, SizeAndReadsAtAPlaceLeaveTheTextReadingWhereItWas) {
  const std::string art = "ART\r\n";
  const std::string record = sauceRecord(SauceFields{"T", "A", "G"});
  // 5 bytes of text, 69 of comment block (an id of 5 and one line of 64) and 128 of record make
  // 202, with the record starting at 74.
  tree_.file("c/sub/text.ans", art + commentBlock(1) + record);
  Disk disk = diskInSub();
  TextFile file;
  disk.openText(file, "TEXT.ANS");
  EXPECT_EQ(disk.readChar(file), 'A');

  EXPECT_EQ(disk.textSize(file), 5 + 69 + 128);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  std::array<std::uint8_t, 128> tail{};
  EXPECT_EQ(disk.readTextAt(file, 5 + 69, tail), 128);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  EXPECT_EQ(std::string(tail.begin(), tail.end()), record);
  std::array<std::uint8_t, 5> id{};
  EXPECT_EQ(disk.readTextAt(file, 5, id), 5);
  EXPECT_EQ(std::string(id.begin(), id.end()), "COMNT");
  // Starts at 194 of 202, so only 8 of the 128 bytes asked for are left.
  EXPECT_EQ(disk.readTextAt(file, 5 + 69 + 120, tail), 8) << "a short read at the end";
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);

  // Only A was taken before, so R must follow; reads at a place that moved the text position would
  // break this.
  EXPECT_EQ(disk.readChar(file), 'R');
  disk.closeFile(file);
}

TEST_F(FileTest, TextBytesKeepTheByte26) {
  // The literal is split because C and D would otherwise be read as more digits of the hex escape.
  tree_.file("c/sub/text.ans", std::string("AB\x1a"
                                           "CD",
                                           5));
  Disk disk = diskInSub();
  TextFile file;
  disk.openText(file, "TEXT.ANS");
  // The span is a view and no copy, so it is compared while the file is open. It covers all 5
  // bytes, where text reading stops after AB.
  const std::span<const std::uint8_t> bytes = disk.textBytes(file);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("AB\x1a"
                                                                 "CD",
                                                                 5));
  // Two characters from the start lead to the 26, which also shows that textBytes did not move the
  // reading position.
  disk.skipText(file, 2);
  EXPECT_TRUE(disk.textAtEnd(file)) << "the text itself still ends at the 26";
  disk.closeFile(file);
}

// A name is tried both ways because openText drops trailing blanks and openFile does not.
struct NameCase {
  const char* name;
  const char* text;
  int textStatus;  // openText
  int fileStatus;  // openFile
};

TEST_F(FileTest, NamesReachOnlyEntriesOfTheCurrentDirectory) {
  // Kept in a variable because a row below holds only a pointer into it.
  const std::string hostPath = tree_.path("c/croot.txt").string();
  // A name must match an entry of the current directory, so ../croot.txt is not found although the
  // host has that file. The parent and DEEPER are entries, so they are found and then refused as
  // directories.
  const std::vector<NameCase> rows = {
      {"a file of the directory", "SUB.TXT", 0, 0},
      {"case ignored", "sub.txt", 0, 0},
      {"trailing blanks only for text", "SUB.TXT   ", 0, ENOENT},
      {"leading blank", " SUB.TXT", ENOENT, ENOENT},
      {"missing", "MISSING.ANS", ENOENT, ENOENT},
      {"DOS path to the parent", "..\\CROOT.TXT", ENOENT, ENOENT},
      {"host path to the parent", "../croot.txt", ENOENT, ENOENT},
      {"host absolute path", hostPath.c_str(), ENOENT, ENOENT},
      {"system file", "/etc/passwd", ENOENT, ENOENT},
      {"empty", "", ENOENT, ENOENT},
      {"blanks only", "   ", ENOENT, ENOENT},
      {"the parent directory", "..", EISDIR, EISDIR},
      {"a subdirectory", "DEEPER", EISDIR, EISDIR},
  };
  Disk disk = diskInSub();
  for (const NameCase& row : rows) {
    TextFile text;
    disk.openText(text, row.text);
    EXPECT_EQ(disk.ioStatus(), row.textStatus) << row.name;
    ByteFile bytes;
    disk.openFile(bytes, row.text);
    EXPECT_EQ(disk.ioStatus(), row.fileStatus) << row.name;
  }
}

TEST_F(FileTest, MetadataReadIsOpenSizeSeekReadClose) {
  std::string content(300, 'a');
  // 7 + 121 = 128 characters, placed at 300 - 128 = 172 so that they end the file.
  const std::string record = "SAUCE00" + std::string(121, 'r');
  content.replace(172, 128, record);
  tree_.file("c/sub/art.ans", content);
  Disk disk = diskInSub();
  ByteFile file;
  disk.openFile(file, "ART.ANS");
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  const std::int32_t size = disk.fileSize(file);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  // Ends the test on a wrong size, since the seek below is worked out from it.
  ASSERT_EQ(size, 300);
  disk.seekTo(file, size - 128);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  std::array<std::uint8_t, 128> buffer{};
  EXPECT_EQ(disk.readBlock(file, buffer), 128);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), record);
  disk.closeFile(file);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
}

struct BlockCase {
  const char* name;
  std::size_t fileBytes;
  std::int32_t position;
  std::size_t asked;
  std::int32_t count;
};

TEST_F(FileTest, ShortReadsAreNoFailure) {
  // The count is what remains after the position, at most what was asked: from 4 in a file of 10,
  // asking for 128 gives 6. Seeking past the end succeeds, and the read then gives 0.
  const std::vector<BlockCase> rows = {
      {"whole file", 10, 0, 10, 10},  {"short at the end", 10, 4, 128, 6},
      {"at the end", 10, 10, 128, 0}, {"past the end", 10, 100, 128, 0},
      {"empty file", 0, 0, 128, 0},   {"nothing asked", 10, 0, 0, 0},
  };
  for (const BlockCase& row : rows) {
    std::string content;
    for (std::size_t i = 0; i < row.fileBytes; ++i) content += static_cast<char>('0' + i);
    tree_.file("c/sub/block.bin", content);
    Disk disk = diskInSub();
    ByteFile file;
    disk.openFile(file, "BLOCK.BIN");
    EXPECT_EQ(disk.fileSize(file), static_cast<std::int32_t>(row.fileBytes)) << row.name;
    disk.seekTo(file, row.position);
    EXPECT_EQ(disk.ioStatus(), io_status::kOk) << row.name;
    // EE occurs in none of the files, which hold digits, so an unread byte cannot pass for
    // content.
    std::vector<std::uint8_t> buffer(row.asked, 0xEE);
    EXPECT_EQ(disk.readBlock(file, buffer), row.count) << row.name;
    EXPECT_EQ(disk.ioStatus(), io_status::kOk) << row.name;
    // substr throws if it starts past the end, so position 100 is brought down to 10, where the
    // empty rest matches a count of 0.
    const std::size_t from = std::min<std::size_t>(row.position, content.size());
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + row.count),
              content.substr(from, row.count))
        << row.name;
    disk.closeFile(file);
  }
}

TEST_F(FileTest, SizesBeyond32BitsReportTheLargestCount) {
  // 3221225472, above the int32_t maximum of 2147483647. The shift is done in off_t because it
  // would overflow an int.
  constexpr off_t kHuge = off_t{3} << 30;
  tree_.file("c/sub/huge.bin");
  // Lengthens the empty file without writing its bytes.
  ASSERT_EQ(::truncate(tree_.path("c/sub/huge.bin").c_str(), kHuge), 0);
  Disk disk = diskInSub();
  ByteFile file;
  disk.openFile(file, "HUGE.BIN");
  EXPECT_EQ(disk.fileSize(file), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
}

// In a directory of many names, long ones numbered and two that differ only
// in case, every name the search reports, in any case, opens its own file.
TEST_F(FileTest, EveryReportedNameOpensItsOwnFile) {
  constexpr int kNamesOfEachKind = 300;
  // These two need a host file system that tells case apart, or they would be one file.
  std::set<std::string> realNames = {"CASE.ANS", "case.ans"};
  for (int n = 0; n < kNamesOfEachKind; ++n) {
    realNames.insert("art" + std::to_string(n) + ".ans");
    realNames.insert("Long Name " + std::to_string(n) + ".ansi");
  }
  // The content of a file is its own host name, so reading it shows which file a reported name
  // opened.
  for (const std::string& name : realNames) tree_.file("c/sub/" + name, name);
  Disk disk = diskInSub();
  const auto contentOf = [&](const std::string& name) {
    ByteFile file;
    disk.openFile(file, name);
    EXPECT_EQ(disk.ioStatus(), io_status::kOk) << name;
    // Large enough for the longest content, such as "Long Name 299.ansi" with 18 characters.
    std::array<std::uint8_t, 64> buffer{};
    const std::int32_t count = disk.readBlock(file, buffer);
    disk.closeFile(file);
    return std::string(buffer.begin(), buffer.begin() + count);
  };
  std::set<std::string> opened;
  for (const std::string& name : fileNames(disk)) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string content = contentOf(name);
    EXPECT_EQ(contentOf(lower), content) << name;
    opened.insert(content);
  }
  // Added only now because it is the content of sub.txt, not a file to create above. Equal sets
  // mean that every file was reached through a reported name.
  realNames.insert("sub");  // the fixture's SUB.TXT
  EXPECT_EQ(opened, realNames);
  EXPECT_EQ(contentOf("CASE.ANS"), "CASE.ANS");
  // The two names are the same in upper case, so one takes a numbered short name and both stay
  // reachable.
  EXPECT_EQ(contentOf("CASE~1.ANS"), "case.ans");
  EXPECT_EQ(contentOf("ART299.ANS"), "art299.ans");
}

TEST_F(FileTest, FilesAreIndependentHandles) {
  Disk disk = diskInSub();
  ByteFile first;
  ByteFile second;
  disk.openFile(first, "SUB.TXT");
  // The open file must not depend on the current directory: first still reads SUB.TXT after this
  // move.
  disk.changeDirectory("..");
  disk.openFile(second, "CROOT.TXT");
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_EQ(disk.readBlock(second, buffer), 4);
  EXPECT_EQ(disk.readBlock(first, buffer), 3);
  // Only 3 bytes are compared, as the fourth still holds the t of "root" from the read before.
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "sub");
  disk.closeFile(first);
  disk.closeFile(second);
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
}

TEST_F(FileTest, EveryOperationSetsTheStatus) {
  Disk disk = diskInSub();
  ByteFile file;
  disk.openFile(file, "MISSING.ANS");
  EXPECT_EQ(disk.ioStatus(), ENOENT);
  // Success must replace the ENOENT of the failed open, which nothing else has cleared.
  disk.openFile(file, "SUB.TXT");
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  disk.closeFile(file);
}

struct FailureCase {
  const char* name;
  std::function<void(Disk&)> operation;
  // Both the status the operation leaves and the exit code checkIo gives.
  int code;
  // Holds the code in three decimal digits, then a place that depends on the operation: 0001 for
  // openText, 0009 for changeDirectory. Some share one, as textSize and readTextAt share 000A.
  const char* report;
};

TEST_F(FileTest, CheckIoEndsTheProgramWithTheReportAndResetsTheStatus) {
  // A file that was never opened gives EBADF. The seekTo row opens its file first, so that the
  // EINVAL comes from the position -1 and not from a closed file.
  const std::vector<FailureCase> rows = {
      {"openText of a missing file",
       [](Disk& d) {
         TextFile f;
         d.openText(f, "MISSING.ANS");
       },
       2, "Runtime error 002 at 0001:0001.\r\n"},
      {"textAtEnd of a closed file",
       [](Disk& d) {
         TextFile f;
         d.textAtEnd(f);
       },
       EBADF, "Runtime error 009 at 0001:0002.\r\n"},
      {"readChar of a closed file",
       [](Disk& d) {
         TextFile f;
         d.readChar(f);
       },
       EBADF, "Runtime error 009 at 0001:0003.\r\n"},
      {"textSize of a closed file",
       [](Disk& d) {
         TextFile f;
         d.textSize(f);
       },
       EBADF, "Runtime error 009 at 0001:000A.\r\n"},
      {"readTextAt of a closed file",
       [](Disk& d) {
         TextFile f;
         std::array<std::uint8_t, 4> buffer{};
         d.readTextAt(f, 0, buffer);
       },
       EBADF, "Runtime error 009 at 0001:000A.\r\n"},
      {"textBytes of a closed file",
       [](Disk& d) {
         TextFile f;
         d.textBytes(f);
       },
       EBADF, "Runtime error 009 at 0001:0002.\r\n"},
      {"openFile of a missing file",
       [](Disk& d) {
         ByteFile f;
         d.openFile(f, "MISSING.ANS");
       },
       2, "Runtime error 002 at 0001:0004.\r\n"},
      {"fileSize of a closed file",
       [](Disk& d) {
         ByteFile f;
         d.fileSize(f);
       },
       EBADF, "Runtime error 009 at 0001:0005.\r\n"},
      {"seekTo a negative position",
       [](Disk& d) {
         ByteFile f;
         d.openFile(f, "SUB.TXT");
         d.seekTo(f, -1);
       },
       EINVAL, "Runtime error 022 at 0001:0006.\r\n"},
      {"readBlock of a closed file",
       [](Disk& d) {
         ByteFile f;
         std::array<std::uint8_t, 4> buffer{};
         d.readBlock(f, buffer);
       },
       EBADF, "Runtime error 009 at 0001:0007.\r\n"},
      {"closeFile twice",
       [](Disk& d) {
         ByteFile f;
         d.openFile(f, "SUB.TXT");
         d.closeFile(f);
         d.closeFile(f);
       },
       EBADF, "Runtime error 009 at 0001:0008.\r\n"},
      {"changeDirectory to a missing drive", [](Disk& d) { d.changeDirectory("B:"); }, 15,
       "Runtime error 015 at 0001:0009.\r\n"},
      {"changeDirectory to a missing directory", [](Disk& d) { d.changeDirectory("NOSUCH"); }, 2,
       "Runtime error 002 at 0001:0009.\r\n"},
  };
  for (const FailureCase& row : rows) {
    Disk disk = diskInSub();
    row.operation(disk);
    // Looking at the status must not clear it, or checkIo would find nothing to report.
    EXPECT_EQ(disk.ioStatus(), row.code) << row.name;
    // checkIo ends the program by throwing, which lets the test catch the exit and go on to the
    // next row.
    try {
      disk.checkIo();
      ADD_FAILURE() << row.name << ": checkIo did not end the program";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, row.code) << row.name;
      EXPECT_EQ(exit.report, row.report) << row.name;
    }
    // The status is already cleared when the exception arrives, so a second checkIo returns
    // quietly.
    EXPECT_EQ(disk.ioStatus(), io_status::kOk) << row.name;
    EXPECT_NO_THROW(disk.checkIo()) << row.name;
  }
}

}  // namespace
}  // namespace halfblock
