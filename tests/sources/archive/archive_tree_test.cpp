// The folders an archive's paths make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/archive/archive_tree.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::caseName;

// A folder drawn as its path, its files' names with their entry numbers,
// and its folders' names: "GROUP: A.ANS#1 | 1994".
std::string drawn(const ArchiveTree& tree, std::size_t number) {
  const ArchiveFolder& folder = tree.folder(number);
  // The top's path is empty, so its line starts with the colon.
  std::string text = tree.pathOf(number) + ":";
  for (const ArchiveFile& file : folder.files)
    text += " " + file.name + "#" + std::to_string(file.entry);
  text += " |";
  for (std::size_t child : folder.folders) text += " " + tree.folder(child).name;
  return text;
}

// Every folder, top first, each before its own folders.
std::vector<std::string> drawnTree(const ArchiveTree& tree) {
  // A stack takes the place of recursion: a folder is drawn when it is popped, and its children
  // are pushed then.
  std::vector<std::string> lines;
  std::vector<std::size_t> waiting = {ArchiveTree::kTop};
  while (!waiting.empty()) {
    const std::size_t number = waiting.back();
    waiting.pop_back();
    lines.push_back(drawn(tree, number));
    const std::vector<std::size_t>& children = tree.folder(number).folders;
    // Pushed in reverse, because the last one pushed is popped first: with folders G and H, H goes
    // in before G, and G and all below it are drawn before H.
    waiting.insert(waiting.end(), children.rbegin(), children.rend());
  }
  return lines;
}

// `drawn` has one line for each folder the tree should hold, in drawnTree's order. The number
// after # is the file's position in `entries`.
struct TreeCase {
  std::string name;
  std::vector<ArchiveEntry> entries;
  std::vector<std::string> drawn;
  friend void PrintTo(const TreeCase& row, std::ostream* out) { *out << row.name; }
};

ArchiveEntry fileAt(std::string path) {
  return {std::move(path), 1, true, false, UnpackProblem::kNone};
}
// The path need not end in a slash: one case below uses "H" and still expects a folder.
ArchiveEntry folderAt(std::string path) {
  return {std::move(path), 0, true, true, UnpackProblem::kNone};
}

// Stored folders take up entry numbers too, so in StoredFolders the files are 1 and 3. Parts such
// as ".." are dropped and do not climb: "a/../../B.ANS" makes the folder a with B.ANS inside it. A
// path with nothing left, like ".." or "/", gives a file named "_". A file and a folder may share
// a name.
const std::vector<TreeCase> kTreeCases = {
    {"Flat", {fileAt("A.ANS"), fileAt("B.ANS")}, {": A.ANS#0 B.ANS#1 |"}},
    {"StoredFolders",
     {folderAt("G/"), fileAt("G/A.ANS"), folderAt("G/1994/"), fileAt("G/1994/B.ANS")},
     {": | G", "G: A.ANS#1 | 1994", "G/1994: B.ANS#3 |"}},
    {"FoldersOnlyImpliedByPaths",
     {fileAt("G/1994/B.ANS"), fileAt("G/A.ANS"), fileAt("TOP.NFO")},
     {": TOP.NFO#2 | G", "G: A.ANS#1 | 1994", "G/1994: B.ANS#0 |"}},
    {"ClimbingAndRootedPathsStayInside",
     {fileAt("../UP.ANS"), fileAt("/ROOT.ANS"), fileAt("a/../../B.ANS"), fileAt("./C.ANS")},
     {": UP.ANS#0 ROOT.ANS#1 C.ANS#3 | a", "a: B.ANS#2 |"}},
    {"DoubledAndTrailingSeparators",
     {fileAt("G//A.ANS"), folderAt("G///"), folderAt("H")},
     {": | G H", "G: A.ANS#0 |", "H: |"}},
    {"FileWithNoNameLeft", {fileAt(".."), fileAt("/")}, {": _#0 _#1 |"}},
    {"FileAndFolderOfOneName", {fileAt("X"), fileAt("X/Y.ANS")}, {": X#0 | X", "X: Y.ANS#1 |"}},
};

class Trees : public ::testing::TestWithParam<TreeCase> {};

TEST_P(Trees, FolderEveryPath) {
  ArchiveListing listing;
  listing.entries = GetParam().entries;
  EXPECT_EQ(drawnTree(ArchiveTree(listing)), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Archive, Trees, ::testing::ValuesIn(kTreeCases), caseName<TreeCase>);

TEST(ArchiveTree, FindsAFolderByName) {
  ArchiveListing listing;
  listing.entries = {fileAt("G/1994/B.ANS")};
  const ArchiveTree tree(listing);
  const std::optional<std::size_t> group = tree.childFolder(ArchiveTree::kTop, "G");
  ASSERT_TRUE(group.has_value());
  // Checked before the next line dereferences the same result.
  ASSERT_TRUE(tree.childFolder(*group, "1994").has_value());
  EXPECT_EQ(tree.folder(*tree.childFolder(*group, "1994")).parent, *group);
  // "1994" lies under G, so asking the top for it finds nothing: childFolder looks at direct
  // children, not at the whole tree.
  EXPECT_FALSE(tree.childFolder(ArchiveTree::kTop, "1994").has_value());
}

}  // namespace
}  // namespace halfblock
