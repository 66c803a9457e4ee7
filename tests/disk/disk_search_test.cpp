/*
 * Checks what a directory search on a mapped DOS drive reports for a real folder tree: short
 * names, order, attribute bytes and status codes. Temporary trees are built for each test,
 * drivesACD maps A, C and D onto them, and a Disk opened on C is searched through searchAll or
 * fileNames, whose lines are compared with a fixed list. Special files, links, owners and modes
 * are set up on the host side before the search that should see them.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "disk_test_support.h"
#include "platform/disk/disk.h"
#include "support/unprivileged.h"

namespace halfblock {
namespace {

using namespace disk_test;
using testing_support::runUnprivileged;
using testing_support::UnprivilegedRun;
using testing_support::unprivilegedUser;
using Names = std::vector<std::string>;

// C:\ holds names of every kind; the search lists them by real name.
class SearchTest : public testing::Test {
 protected:
  SearchTest() : disk_(makeDisk()) {}

  // Runs while disk_ is being initialised, so it may use tree_ but not disk_. The names are chosen
  // to collide: A.ANS and a.ans are equal once upper-cased, so one of them needs a numbered name.
  Disk makeDisk() {
    const DriveMap drives = drivesACD(tree_);
    for (const char* file : {"c/b.ans", "c/A.ANS", "c/a.ans", "c/.hidden", "c/Long File Name.ans",
                             "c/sub/inner.txt"}) {
      tree_.file(file, "x");
    }
    tree_.directory("c/.cfg");
    return Disk(drives, kDriveC, tree_.path("c"));
  }

  // Must stay declared before disk_: members are built in this order, and makeDisk fills the tree
  // while disk_ is being built.
  TempTree tree_;
  Disk disk_;
};

TEST_F(SearchTest, ReportsEveryEntryInRealNameOrderWithShortNamesAndAttributes) {
  // Attributes are sums of DOS bits: 1 read-only, 2 hidden, 16 directory, 32 archive. So .cfg
  // gives 16 + 2 = 18 and .hidden gives 32 + 2 = 34. The order is by the bytes of the real names,
  // where a dot sorts before capitals and capitals before small letters, which puts a.ans
  // (A~1.ANS) after Long File Name.ans.
  EXPECT_EQ(searchAll(disk_), (Names{"CFG~1 18", "HIDDEN~1 34", "A.ANS 32", "LONGFI~1.ANS 32",
                                     "A~1.ANS 32", "B.ANS 32", "SUB 16"}));
}

struct MaskCase {
  const char* name;
  const char* pattern;
  std::uint8_t mask;
  Names expected;
};

TEST_F(SearchTest, MaskAndPatternChooseTheEntriesAsInDos) {
  const Names files = {"A.ANS 32", "LONGFI~1.ANS 32", "A~1.ANS 32", "B.ANS 32"};
  const std::vector<MaskCase> rows = {
      {"normal files only", "*.*", 0, files},
      {"read-only and archive bits restrict nothing", "*.*", 33, files},
      {"directories",
       "*.*",
       16,
       {"A.ANS 32", "LONGFI~1.ANS 32", "A~1.ANS 32", "B.ANS 32", "SUB 16"}},
      {"hidden files, not hidden directories",
       "*.*",
       2,
       {"HIDDEN~1 34", "A.ANS 32", "LONGFI~1.ANS 32", "A~1.ANS 32", "B.ANS 32"}},
      {"hidden directories",
       "*.*",
       18,
       {"CFG~1 18", "HIDDEN~1 34", "A.ANS 32", "LONGFI~1.ANS 32", "A~1.ANS 32", "B.ANS 32",
        "SUB 16"}},
      {"pattern on the short names", "*.ANS", 63, files},
      {"pattern with a question mark", "?.*", 63, {"A.ANS 32", "B.ANS 32"}},
  };
  for (const MaskCase& row : rows) {
    EXPECT_EQ(searchAll(disk_, row.mask, row.pattern), row.expected) << row.name;
  }
}

TEST_F(SearchTest, DotEntriesAppearOnlyBelowADrivesRoot) {
  const Names atRoot = searchAll(disk_);
  // The blank after the dots is the one searchAll puts between name and attribute, so only the
  // exact names . and .. are counted.
  EXPECT_EQ(std::count_if(
                atRoot.begin(), atRoot.end(),
                [](const std::string& e) { return e.starts_with(". ") || e.starts_with(".. "); }),
            0);
  disk_.changeDirectory("SUB");
  ASSERT_EQ(disk_.ioStatus(), io_status::kOk);
  EXPECT_EQ(searchAll(disk_), (Names{". 16", ".. 16", "INNER.TXT 32"}));
  // Both dot entries are directories, so mask 0 drops them.
  EXPECT_EQ(searchAll(disk_, 0), (Names{"INNER.TXT 32"}));
}

TEST_F(SearchTest, StatusesOfTheSearch) {
  SearchResult result;
  disk_.selectDrive(kDriveD);  // an empty root
  EXPECT_EQ(disk_.findFirst("*.*", 63, result), io_status::kNoMoreFiles);
  EXPECT_EQ(disk_.findNext(result), io_status::kNoMoreFiles);

  disk_.selectDrive(kDriveC);
  ASSERT_EQ(disk_.findFirst("*.*", 63, result), io_status::kOk);
  // Starts at one because findFirst has already delivered an entry; the total matches the seven
  // entries of the full listing.
  int entries = 1;
  while (disk_.findNext(result) == io_status::kOk) ++entries;
  EXPECT_EQ(entries, 7);
  EXPECT_EQ(disk_.findNext(result), io_status::kNoMoreFiles);

  disk_.changeDirectory("SUB");
  // Removes the current directory behind the disk's back, so findFirst fails with the host's
  // ENOENT. The earlier search on C must not resume after that.
  fs::remove_all(tree_.path("c/sub"));
  EXPECT_EQ(disk_.findFirst("*.*", 63, result), ENOENT);
  EXPECT_EQ(disk_.findNext(result), io_status::kNoMoreFiles) << "a failed search ends the last";
  EXPECT_EQ(disk_.ioStatus(), io_status::kOk) << "the search keeps its own status";
}

TEST_F(SearchTest, NamesDoNotDependOnTheMaskOrARepeatedSearch) {
  const Names all = searchAll(disk_);
  EXPECT_EQ(searchAll(disk_), all);
  Names filesOfAll;
  for (const std::string& entry : all) {
    // Only plain files end in 32; the hidden file ends in 34 and the directories in 16 and 18.
    // What is left must equal a mask 0 search, numbers included.
    if (entry.ends_with(" 32")) filesOfAll.push_back(entry);
  }
  EXPECT_EQ(searchAll(disk_, 0), filesOfAll);
}

// Numbers follow the sorted real names, not the order the host returns them. LONGFILE.ANS is
// already a valid name and keeps it; then Long File Name.ans takes ~1, Longfile.Ans ~2, long file
// name.ans ~3, longfile-1.ans ~4 and longfile.ans ~5. The .BAK name and the one without extension
// each count from 1 again.
TEST(SearchNames, DoNotDependOnTheOrderEntriesWereMade) {
  const std::vector<std::string> names = {
      "Long File Name.ans", "long file name.ans", "longfile-1.ans", "LONGFILE.ANS",
      "longfile.ans",       "longfile.ans.bak",   ".longfile",      "Longfile.Ans"};
  TempTree forward;
  TempTree backward;
  for (auto it = names.begin(); it != names.end(); ++it) forward.file("c/" + *it);
  for (auto it = names.rbegin(); it != names.rend(); ++it) backward.file("c/" + *it);
  Disk first(drivesACD(forward), kDriveC, forward.path("c"));
  Disk second(drivesACD(backward), kDriveC, backward.path("c"));
  const Names listed = searchAll(first);
  EXPECT_EQ(listed, searchAll(second));
  EXPECT_EQ(listed,
            (Names{"LONGFI~1 34", "LONGFILE.ANS 32", "LONGFI~1.ANS 32", "LONGFI~2.ANS 32",
                   "LONGFI~3.ANS 32", "LONGFI~4.ANS 32", "LONGFI~5.ANS 32", "LONGFI~1.BAK 32"}));
}

// A special file sits beside a regular one; only the regular one is listed,
// and the special one cannot be opened by any name.
struct SpecialCase {
  const char* name;
  std::function<bool(const fs::path&)> make;  // false when this system cannot make it
};

void PrintTo(const SpecialCase& row, std::ostream* out) {
  *out << row.name;
}

class SpecialFiles : public testing::TestWithParam<SpecialCase> {};

// The special file goes in before the disk is opened. Its name is a valid short name as it stands,
// so SPECIAL.ANS is the name it would have had, and opening that must report ENOENT.
TEST_P(SpecialFiles, AreNotReported) {
  TempTree tree;
  const DriveMap drives = drivesACD(tree);
  tree.file("c/keep.ans", "x");
  if (!GetParam().make(tree.path("c/special.ans"))) {
    GTEST_SKIP() << "this system cannot create a " << GetParam().name;
  }
  Disk disk(drives, kDriveC, tree.path("c"));
  EXPECT_EQ(searchAll(disk), (Names{"KEEP.ANS 32"}));
  ByteFile file;
  disk.openFile(file, "SPECIAL.ANS");
  EXPECT_EQ(disk.ioStatus(), ENOENT);
}

// A failed socket call gives -1, bind then fails too, and the false result skips the case. Closing
// the descriptor leaves the socket's entry in the folder, which is what the test needs.
bool makeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies one byte less than the array holds; the zeroed struct supplies the terminator.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFiles,
    testing::Values(
        SpecialCase{"Fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        SpecialCase{"Socket", makeSocket},
        SpecialCase{"DanglingLink",
                    [](const fs::path& p) { return ::symlink("missing.ans", p.c_str()) == 0; }},
        SpecialCase{"LinkLoop",
                    [](const fs::path& p) { return ::symlink("special.ans", p.c_str()) == 0; }},
        SpecialCase{"CharacterDevice",
                    [](const fs::path& p) {
                      // Making a device node normally takes privileges, so an ordinary user sees
                      // this case skipped.
                      return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                    }},
        SpecialCase{"LinkToFifo",
                    [](const fs::path& p) {
                      // The fifo gets its own name beside the link, so the folder holds two
                      // special entries and neither may be listed. The link text is relative to
                      // the link's folder.
                      return ::mkfifo((p.string() + ".fifo").c_str(), 0644) == 0 &&
                             ::symlink("special.ans.fifo", p.c_str()) == 0;
                    }}),
    [](const testing::TestParamInfo<SpecialCase>& row) { return row.param.name; });

TEST(SearchLinks, LinksToFilesAndDirectoriesAreFollowed) {
  TempTree tree;
  const DriveMap drives = drivesACD(tree);
  tree.file("c/target.ans", "T");
  tree.file("c/sub/inner.txt", "I");
  // The first argument is the target and the second the link. A relative target, an absolute one
  // and a folder are covered.
  tree.link("target.ans", "c/link.ans");
  tree.link(tree.path("c/target.ans").string(), "c/abslink.ans");
  tree.link("sub", "c/dirlink");
  Disk disk(drives, kDriveC, tree.path("c"));
  EXPECT_EQ(searchAll(disk),
            (Names{"ABSLINK.ANS 32", "DIRLINK 16", "LINK.ANS 32", "SUB 16", "TARGET.ANS 32"}));

  ByteFile file;
  disk.openFile(file, "LINK.ANS");
  std::array<std::uint8_t, 4> bytes{};
  // Four bytes are asked for, but the target holds one, so the short count is returned.
  EXPECT_EQ(disk.readBlock(file, bytes), 1);
  EXPECT_EQ(bytes[0], 'T');
  disk.closeFile(file);

  disk.changeDirectory("DIRLINK");
  EXPECT_EQ(disk.ioStatus(), io_status::kOk);
  EXPECT_EQ(fileNames(disk), (Names{"INNER.TXT"}));
  disk.changeDirectory("..");
  EXPECT_EQ(fileNames(disk), (Names{"ABSLINK.ANS", "LINK.ANS", "TARGET.ANS"}));
}

// Root may write everything, so write protection is checked as an
// unprivileged user.
TEST(SearchPermissions, ReadOnlyBitAndFailuresAsAnUnprivilegedUser) {
  const auto user = unprivilegedUser();
  if (!user) GTEST_SKIP() << "no unprivileged user to check permissions with";
  TempTree tree;
  const DriveMap drives = drivesACD(tree);
  struct Entry {
    const char* path;
    fs::perms mode;
    bool directory;
  };
  const std::vector<Entry> entries = {
      {"c/writable.ans", fs::perms(0644), false}, {"c/locked.ans", fs::perms(0444), false},
      {"c/.ro", fs::perms(0444), false},          {"c/secret.ans", fs::perms(0000), false},
      {"c/opendir", fs::perms(0755), true},       {"c/closed", fs::perms(0555), true},
      {"c/noexec", fs::perms(0600), true},        {"c/noread", fs::perms(0300), true},
  };
  for (const Entry& entry : entries) {
    entry.directory ? tree.directory(entry.path) : tree.file(entry.path, "x");
  }
  // Ownership passes to the test user so that the owner bits of each mode decide what it may do.
  for (const char* path : {"", "c", "c/writable.ans", "c/locked.ans", "c/.ro", "c/secret.ans",
                           "c/opendir", "c/closed", "c/noexec", "c/noread"}) {
    ASSERT_EQ(::chown(tree.path(path).c_str(), user->uid, user->gid), 0) << path;
  }
  // Lets the unprivileged user pass through the root of the tree.
  fs::permissions(tree.root(), fs::perms(0755));
  for (const Entry& entry : entries) fs::permissions(tree.path(entry.path), entry.mode);

  // The steps gather their results in one text, which is compared after the run. The failed change
  // into NOEXEC must leave the current directory alone, or the next relative change would not
  // succeed.
  const UnprivilegedRun run = runUnprivileged(*user, [&] {
    Disk disk(drives, kDriveC, tree.path("c"));
    std::string text;
    for (const std::string& entry : searchAll(disk)) text += entry + "\n";
    const auto step = [&](const char* what, int status) {
      text += std::string(what) + ": " + std::to_string(status) + "\n";
    };
    disk.changeDirectory("NOEXEC");
    step("cd NOEXEC", disk.ioStatus());
    disk.changeDirectory("NOREAD");
    step("cd NOREAD", disk.ioStatus());
    SearchResult result;
    step("search NOREAD", disk.findFirst("*.*", 63, result));
    disk.changeDirectory("..");
    ByteFile file;
    disk.openFile(file, "SECRET.ANS");
    step("open SECRET.ANS", disk.ioStatus());
    return text;
  });
  ASSERT_EQ(run.outcome, UnprivilegedRun::Outcome::kFinished) << run.output;
  // Bit 1 marks what the user cannot write: .ro is 32 + 2 + 1 = 35, closed is 16 + 1 = 17, and
  // secret.ans with mode 0000 is 33. Entering a folder needs its execute bit, so NOEXEC (0600)
  // fails with 13, the host's EACCES. NOREAD (0300) can be entered but not listed.
  EXPECT_EQ(run.output,
            "RO~1 35\nCLOSED 17\nLOCKED.ANS 33\nNOEXEC 16\nNOREAD 16\nOPENDIR 16\n"
            "SECRET.ANS 33\nWRITABLE.ANS 32\n"
            "cd NOEXEC: 13\ncd NOREAD: 0\nsearch NOREAD: 13\nopen SECRET.ANS: 13\n");
}

}  // namespace
}  // namespace halfblock
