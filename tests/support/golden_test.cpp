// Golden files: a reference changes only when a person says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/screen_picture.h"
#include "support/temp_tree.h"

namespace halfblock::testing_support {
namespace {

namespace fs = std::filesystem;

// The two pictures differ in one character of a single row, so comparing them has to fail on
// content alone.
constexpr const char* kPicture = "AB|7\n";
constexpr const char* kOtherPicture = "AC|7\n";

class GoldenTest : public ::testing::Test {
 protected:
  // A file that cannot be opened reads as "", so an equality check against a picture also proves
  // that the file was written.
  std::string contentOf(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  ::testing::AssertionResult compare(const std::string& picture) const {
    // Passing the use directly keeps HALFBLOCK_UPDATE_GOLDEN in the environment from turning these
    // comparisons into rewrites.
    return matchesGoldenFile(picture, reference_, GoldenUse::kCompare);
  }

  // Must stay ahead of the three paths: members are initialised in declaration order, and the
  // paths are built from it.
  TempTree tree_;
  const fs::path reference_ = tree_.path("golden/screen.txt");
  const fs::path candidate_ = tree_.path("golden/screen.txt.new");
  const fs::path actual_ = tree_.path("golden/screen.txt.actual");
};

TEST_F(GoldenTest, AMissingReferenceFailsOnEveryRunAndLeavesACandidateBesideIt) {
  EXPECT_FALSE(compare(kPicture));
  EXPECT_FALSE(compare(kPicture));  // the second run is no review
  EXPECT_FALSE(fs::exists(reference_));
  EXPECT_EQ(contentOf(candidate_), kPicture);
}

TEST_F(GoldenTest, AnAdoptedCandidatePassesAndIsGone) {
  EXPECT_FALSE(compare(kPicture));
  // This copies the text and leaves the candidate in place, so its absence below is the work of
  // the passing comparison.
  tree_.file("golden/screen.txt", contentOf(candidate_));  // a person adopts it
  EXPECT_TRUE(compare(kPicture));
  EXPECT_FALSE(fs::exists(candidate_));
}

TEST_F(GoldenTest, AMismatchFailsAndShowsThePictureBesideAnUnchangedReference) {
  tree_.file("golden/screen.txt", kPicture);
  EXPECT_FALSE(compare(kOtherPicture));
  EXPECT_EQ(contentOf(reference_), kPicture);
  EXPECT_EQ(contentOf(actual_), kOtherPicture);
  // The matching run is what clears away the .actual file of the failed one.
  EXPECT_TRUE(compare(kPicture));
  EXPECT_FALSE(fs::exists(actual_));
}

TEST_F(GoldenTest, ARewriteAskedForReplacesTheReference) {
  tree_.file("golden/screen.txt", kPicture);
  EXPECT_TRUE(matchesGoldenFile(kOtherPicture, reference_, GoldenUse::kRewrite));
  EXPECT_EQ(contentOf(reference_), kOtherPicture);
  EXPECT_TRUE(compare(kOtherPicture));
}

}  // namespace
}  // namespace halfblock::testing_support
