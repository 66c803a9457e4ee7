/*
 * Checks how a Disk moves between drives and directories, on temporary trees mapped to drives A, C
 * and D and, in one test, on the host's own file system. makeDriveTree marks the directories with
 * files, and where() lists the current directory after a move, so a string such as C:SUB.TXT
 * proves both drive and directory. A table covers changeDirectory; the other tests cover
 * selectDrive and the starting directory.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "disk_test_support.h"
#include "platform/disk/disk.h"

namespace halfblock {
namespace {

using namespace disk_test;

// Each directory holds one file named after it, so its listing tells where
// the disk stands.
void makeDriveTree(const TempTree& tree) {
  // No two of these file names are alike and no directory holds two, because where() joins names
  // without a separator.
  for (const char* file : {"a/aroot.txt", "c/croot.txt", "c/sub/sub.txt", "c/sub/deeper/deep.txt",
                           "c/long directory name/long.txt", "d/droot.txt", "d/art/dart.txt"}) {
    tree.file(file, "x");
  }
}

// The current drive's letter and the files of its current directory.
std::string where(Disk& disk) {
  // Drives count from 0 for A, so 2 gives C.
  std::string text(1, static_cast<char>('A' + disk.currentDrive()));
  text += ":";
  for (const std::string& name : fileNames(disk)) text += name;
  return text;
}

struct ChangeCase {
  const char* name;
  // Must hold at least one text, since the test takes the last one separately.
  std::vector<std::string> texts;  // changeDirectory calls; all before the last must succeed
  int status;                      // of the last
  const char* where;
};

// gtest finds this through the type's namespace and prints the name instead of the struct's
// contents.
void PrintTo(const ChangeCase& row, std::ostream* out) {
  *out << row.name;
}

class ChangeDirectory : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeDirectory, EndsWhereAndWithTheStatusExpected) {
  TempTree tree;
  const DriveMap drives = drivesACD(tree);
  makeDriveTree(tree);
  Disk disk(drives, kDriveC, tree.path("c"));
  const std::vector<std::string>& texts = GetParam().texts;
  // Stops before the last text, which may be meant to fail. An earlier failure would start the
  // last one from the wrong directory, so it ends the test.
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    disk.changeDirectory(texts[i]);
    ASSERT_EQ(disk.ioStatus(), io_status::kOk) << texts[i];
  }
  disk.changeDirectory(texts.back());
  // Read before where() uses the disk again.
  EXPECT_EQ(disk.ioStatus(), GetParam().status);
  EXPECT_EQ(where(disk), GetParam().where);
}

// The case names become part of gtest names, which allow no blanks. A drive remembers its
// directory: after SUB, D:ART and C:, the text D: returns to ART. The drive prefix takes effect
// before the path is tried, so D:NOSUCH fails but leaves D current. The path itself is all or
// nothing: going up two levels from SUB fails at the root and stays in SUB.
INSTANTIATE_TEST_SUITE_P(
    Texts, ChangeDirectory,
    testing::Values(
        ChangeCase{"EmptyTextDoesNothing", {""}, 0, "C:CROOT.TXT"},
        ChangeCase{"Subdirectory", {"SUB"}, 0, "C:SUB.TXT"},
        ChangeCase{"CaseIgnored", {"sub"}, 0, "C:SUB.TXT"},
        ChangeCase{"TwoLevels", {"SUB\\DEEPER"}, 0, "C:DEEP.TXT"},
        ChangeCase{"ForwardSlashes", {"SUB/DEEPER"}, 0, "C:DEEP.TXT"},
        ChangeCase{"ShortNameOfALongName", {"LONGDI~1"}, 0, "C:LONG.TXT"},
        ChangeCase{"DotsInsideThePath", {"SUB\\..\\SUB\\.\\DEEPER\\"}, 0, "C:DEEP.TXT"},
        ChangeCase{"ParentFromASubdirectory", {"SUB\\DEEPER", ".."}, 0, "C:SUB.TXT"},
        ChangeCase{"RootFromASubdirectory", {"SUB\\DEEPER", "\\"}, 0, "C:CROOT.TXT"},
        ChangeCase{"ParentAtTheRootFails", {".."}, ENOENT, "C:CROOT.TXT"},
        ChangeCase{"AboveTheRootFails", {"SUB", "..\\.."}, ENOENT, "C:SUB.TXT"},
        ChangeCase{"MissingName", {"NOSUCH"}, ENOENT, "C:CROOT.TXT"},
        ChangeCase{"RealLongNameIsNoReportedName", {"long directory name"}, ENOENT, "C:CROOT.TXT"},
        ChangeCase{"FileNamedAsDirectory", {"CROOT.TXT"}, ENOTDIR, "C:CROOT.TXT"},
        ChangeCase{"FailureInsideThePathChangesNothing", {"SUB\\NOSUCH"}, ENOENT, "C:CROOT.TXT"},
        ChangeCase{"HostAbsolutePathStaysInTheDrive", {"/etc"}, ENOENT, "C:CROOT.TXT"},
        ChangeCase{"DriveOnly", {"D:"}, 0, "D:DROOT.TXT"},
        ChangeCase{"LowerCaseDrive", {"d:"}, 0, "D:DROOT.TXT"},
        ChangeCase{"DriveAndRelativePath", {"d:ART"}, 0, "D:DART.TXT"},
        ChangeCase{"DriveAndRootPath", {"D:\\ART"}, 0, "D:DART.TXT"},
        ChangeCase{"DriveSelectedEvenWhenItsPathFails", {"D:NOSUCH"}, ENOENT, "D:DROOT.TXT"},
        ChangeCase{"DrivePrefixOfTheCurrentDrive", {"SUB", "C:DEEPER"}, 0, "C:DEEP.TXT"},
        ChangeCase{"EachDriveKeepsItsDirectory", {"SUB", "D:ART", "C:"}, 0, "C:SUB.TXT"},
        ChangeCase{"TheOtherDriveKeepsItsToo", {"SUB", "D:ART", "C:", "D:"}, 0, "D:DART.TXT"},
        ChangeCase{"RootOfAnotherDrive", {"D:ART", "C:", "D:\\"}, 0, "D:DROOT.TXT"},
        ChangeCase{"DriveA", {"A:"}, 0, "A:AROOT.TXT"},
        ChangeCase{"UnmappedDrive", {"B:"}, io_status::kInvalidDrive, "C:CROOT.TXT"},
        ChangeCase{
            "UnmappedDriveWithPath", {"SUB", "b:\\X"}, io_status::kInvalidDrive, "C:SUB.TXT"},
        ChangeCase{"NotALetter", {"1:"}, io_status::kInvalidDrive, "C:CROOT.TXT"}),
    [](const testing::TestParamInfo<ChangeCase>& row) { return row.param.name; });

TEST(Drives, SelectingAnUnmappedDriveChangesNothing) {
  TempTree tree;
  Disk disk(drivesACD(tree), kDriveC, tree.path("c"));
  for (int drive : {kDriveB, -1, kDriveLetters, 25}) {
    disk.selectDrive(drive);
    EXPECT_EQ(disk.currentDrive(), kDriveC) << drive;
  }
  std::string available;
  for (int drive = 0; drive < kDriveLetters; ++drive) {
    // A refused selection leaves the earlier drive current, so the numbers match only for mapped
    // drives: after A, asking for B leaves 0, not 1.
    disk.selectDrive(drive);
    if (disk.currentDrive() == drive) available += static_cast<char>('A' + drive);
  }
  EXPECT_EQ(available, "ACD");
}

struct StartCase {
  const char* name;
  const char* start;  // in the tree
  const char* where;
};

TEST(Drives, StartDirectoryBecomesTheCurrentDirectory) {
  TempTree tree;
  const DriveMap drives = drivesACD(tree);
  makeDriveTree(tree);
  // The link lies outside c but leads into it. Unresolved, it would count as outside the drive and
  // give C's root.
  tree.link("c/sub", "clink");
  const std::vector<StartCase> rows = {
      {"the root", "c", "C:CROOT.TXT"},
      {"a subdirectory", "c/sub/deeper", "C:DEEP.TXT"},
      {"a path through a link, resolved", "clink", "C:SUB.TXT"},
      {"a directory outside the drive gives its root", "d/art", "C:CROOT.TXT"},
  };
  for (const StartCase& row : rows) {
    Disk disk(drives, kDriveC, tree.path(row.start));
    EXPECT_EQ(where(disk), row.where) << row.name;
  }
}

TEST(Drives, ThisMachineHasDriveCAtTheRootWithTheWorkingDirectoryCurrent) {
  TempTree tree;
  makeDriveTree(tree);
  tree.link("c/sub", "clink");
  // The working directory belongs to the whole process, so it is restored as soon as the Disk
  // exists. The checks then show that the Disk keeps its own.
  const int saved = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::chdir(tree.path("clink").c_str()), 0);
  Disk disk = Disk::forThisMachine();
  ASSERT_EQ(::fchdir(saved), 0);
  ::close(saved);

  EXPECT_EQ(where(disk), "C:SUB.TXT");
  disk.changeDirectory("..");
  EXPECT_EQ(where(disk), "C:CROOT.TXT") << "the working directory's real parent";
  disk.changeDirectory("\\");
  const std::vector<std::string> top = searchAll(disk, file_attribute::kDirectory);
  // Needs a tmp directory at the host's root.
  EXPECT_NE(std::find(top.begin(), top.end(), "TMP 16"), top.end());
  EXPECT_EQ(std::find(top.begin(), top.end(), ".. 16"), top.end()) << "no parent at the root";
}

}  // namespace
}  // namespace halfblock
