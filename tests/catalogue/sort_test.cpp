// Name order of files and directories, on tables filled directly so that
// names the file system's short names cannot produce (lower case, bytes from
// 128 up, duplicates) can be sorted too.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace halfblock {
namespace {

struct SortCase {
  std::string name;
  std::vector<std::string> input;
  std::vector<std::string> expected;
};

void PrintTo(const SortCase& row, std::ostream* out) {
  *out << row.name;
}

// Each entry carries its input position in its attribute and in the other
// fields, so a test sees whether whole entries moved and whether equal
// names kept their order.
std::string tagOf(int position) {
  return "from " + std::to_string(position);
}

const std::vector<std::string> kDrivesBehind = {"A:", "B:"};

void fillFiles(Catalogue& catalogue, const std::vector<std::string>& names) {
  catalogue.resetCatalogue();
  catalogue.fileTable.resize(names.size() + kDrivesBehind.size());
  catalogue.dirTable.resize(1);
  int k = 0;
  for (const std::string& name : names) {
    FileEntry& entry = catalogue.fileEntry(++k);
    entry.name.assign(name);
    entry.attribute = static_cast<std::uint8_t>(k);
    entry.author.assign(tagOf(k));
    entry.title.assign(tagOf(k));
    entry.group.assign(tagOf(k));
  }
  for (const std::string& drive : kDrivesBehind) {
    catalogue.fileEntry(++k).name.assign(drive);
    catalogue.fileEntry(k).attribute = kDriveEntryAttribute;
  }
  catalogue.driveCount = static_cast<std::int32_t>(kDrivesBehind.size());
  catalogue.dirCount = 1;  // a directory that sortFiles must not count as a file
  catalogue.dirEntry(1).name = "\x01";
  catalogue.entryCount = k + 1;
}

struct Sorted {
  std::string name;
  int from = 0;  // input position, 1-based
};

// The names in their sorted order; on the way, that each entry still holds
// its own name and that equal names kept their input order.
std::vector<std::string> checkedNames(const std::vector<std::string>& input,
                                      const std::vector<Sorted>& sorted) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const Sorted& entry = sorted[k];
    names.push_back(entry.name);
    EXPECT_TRUE(entry.from >= 1 && entry.from <= static_cast<int>(input.size()) &&
                input[entry.from - 1] == entry.name)
        << "entry " << k + 1 << " lost its fields";
    if (k > 0 && sorted[k - 1].name == entry.name) {
      EXPECT_LT(sorted[k - 1].from, entry.from) << "equal names changed order at " << k + 1;
    }
  }
  return names;
}

class SortByName : public ::testing::TestWithParam<SortCase> {
 protected:
  Catalogue catalogue;
};

TEST_P(SortByName, SortFilesOrdersTheFilesOnly) {
  const SortCase& c = GetParam();
  fillFiles(catalogue, c.input);

  catalogue.sortFiles();

  std::vector<Sorted> sorted;
  for (int k = 1; k <= catalogue.fileCount(); ++k) {
    const FileEntry& entry = catalogue.fileEntry(k);
    const std::string tag = tagOf(entry.attribute);
    EXPECT_TRUE(entry.author == tag && entry.title == tag && entry.group == tag)
        << "entry " << k << " moved without its metadata";
    sorted.push_back({std::string(entry.name.view()), entry.attribute});
  }
  EXPECT_EQ(checkedNames(c.input, sorted), c.expected);
  const int files = static_cast<int>(c.input.size());
  for (std::size_t d = 0; d < kDrivesBehind.size(); ++d) {
    EXPECT_EQ(catalogue.fileEntry(files + 1 + static_cast<int>(d)).name, kDrivesBehind[d]);
  }
}

TEST_P(SortByName, SortDirectoriesOrdersTheDirectoriesOnly) {
  const SortCase& c = GetParam();
  catalogue.resetCatalogue();
  catalogue.dirTable.resize(c.input.size() + 1);
  int k = 0;
  for (const std::string& name : c.input) {
    catalogue.dirEntry(++k).name.assign(name);
    catalogue.dirEntry(k).attribute = static_cast<std::uint8_t>(k);
  }
  catalogue.dirEntry(k + 1).name = "\x01";  // behind the range: must stay put
  catalogue.dirCount = k;
  catalogue.entryCount = k;

  catalogue.sortDirectories();

  std::vector<Sorted> sorted;
  for (int n = 1; n <= catalogue.dirCount; ++n) {
    const DirEntry& entry = catalogue.dirEntry(n);
    sorted.push_back({std::string(entry.name.view()), entry.attribute});
  }
  EXPECT_EQ(checkedNames(c.input, sorted), c.expected);
  EXPECT_EQ(catalogue.dirEntry(k + 1).name, "\x01");
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, SortByName,
    ::testing::Values(
        SortCase{"NoEntries", {}, {}}, SortCase{"OneEntry", {"ONLY.ANS"}, {"ONLY.ANS"}},
        SortCase{"AlreadyInOrder", {"A.ANS", "B.ANS", "C.ANS"}, {"A.ANS", "B.ANS", "C.ANS"}},
        SortCase{"Reversed", {"D", "C", "B", "A"}, {"A", "B", "C", "D"}},
        SortCase{"PrefixFirst", {"ABC.ANS", "ABC"}, {"ABC", "ABC.ANS"}},
        SortCase{"DotBelowDigitsAndLetters",
                 {"ABCD.ANS", "ABC1.ANS", "ABC.ANS"},
                 {"ABC.ANS", "ABC1.ANS", "ABCD.ANS"}},
        SortCase{"DotEntriesAfterDashAndBangBeforeDigits",
                 {"ZED", "..", "1ST", ".", "-X", "!"},
                 {"!", "-X", ".", "..", "1ST", "ZED"}},
        SortCase{"NoCaseFolding",
                 {"b.ans", "B.ANS", "a.ans", "A.ANS"},
                 {"A.ANS", "B.ANS", "a.ans", "b.ans"}},
        SortCase{"BytesFrom128UpLast",
                 {"\xFFZ", "\x80", "~", "\xE9T", "A", "\x7F"},
                 {"A", "~", "\x7F", "\x80", "\xE9T", "\xFFZ"}},
        SortCase{"EqualNamesKeepTheirOrder", {"B", "A", "B", "A", "B"}, {"A", "A", "B", "B", "B"}}),
    [](const ::testing::TestParamInfo<SortCase>& row) { return row.param.name; });

// A large table in reverse order: every entry travels the full distance.
TEST(SortByName, AReversedTableOfTwoThousandFiles) {
  constexpr int kFiles = 2000;
  Catalogue catalogue;
  const auto nameOf = [](int n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.ANS", n);
    return std::string(name);
  };
  catalogue.resetCatalogue();
  catalogue.fileTable.resize(kFiles);
  for (int k = 1; k <= kFiles; ++k) catalogue.fileEntry(k).name.assign(nameOf(kFiles + 1 - k));
  catalogue.entryCount = kFiles;

  catalogue.sortFiles();

  for (int k = 1; k <= kFiles; ++k) {
    ASSERT_EQ(catalogue.fileEntry(k).name, nameOf(k)) << "entry " << k;
  }
}

}  // namespace
}  // namespace halfblock
