/*
 * Turns raw video memory into readable text and checks that text against reference files on disk.
 * Cells are read one by one into a row of characters and a row of colour keys, and a whole screen
 * passes one legend through its rows so that a letter keeps its meaning from top to bottom. The
 * comparison by test path picks its use from the environment and hands over to the one that reads
 * and writes the files.
 */
#include "support/screen_picture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/cp437.h"

namespace halfblock::testing_support {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kLegendLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpdateVariable = "HALFBLOCK_UPDATE_GOLDEN";

// Letters for attributes with a background, in the order they appear.
class Legend {
 public:
  // Gives an attribute the same key each time it returns: 0x1F first gets 'a', 0x4E then 'b', and
  // a later 0x1F 'a' again. Asking for a key can add to the legend, so the order of calls decides
  // the letters.
  char keyOf(TextAttribute a) {
    // Tested before the hex digits, which would otherwise show this attribute as '7'.
    if (a == kLightGreyOnBlack) return ' ';
    if (a < 0x10) return kHexDigits[a];
    for (std::size_t i = 0; i < used_.size(); ++i) {
      if (used_[i] == a) return kLegendLetters[i];
    }
    used_.push_back(a);
    if (used_.size() > kLegendLetters.size()) return '?';
    return kLegendLetters[used_.size() - 1];
  }

  // Background digit first: 0x1F under 'a' gives "a=1F". Without letters the result is empty, so
  // the picture ends with its last row.
  std::string line() const {
    if (used_.empty()) return "";
    std::string text = "legend";
    for (std::size_t i = 0; i < used_.size() && i < kLegendLetters.size(); ++i) {
      text += ' ';
      text += kLegendLetters[i];
      text += '=';
      text += kHexDigits[used_[i] >> 4];
      text += kHexDigits[used_[i] & 0x0F];
    }
    return text + '\n';
  }

 private:
  std::vector<TextAttribute> used_;
};

std::string rowPictureWith(VideoBytes video, int row, int column, int width, Legend& legend) {
  std::string text;
  std::string colours;
  for (int c = column; c < column + width; ++c) {
    const VideoCell cell = cellAt(video, c, row);
    // One cell may add several UTF-8 bytes here but adds one key below, so byte positions in the
    // two halves need not match.
    appendCp437AsUtf8(text, cell.character);
    colours += legend.keyOf(cell.attribute);
  }
  // Eighty keys 'F' shrink to "F", while a single differing cell keeps all eighty.
  if (colours.find_first_not_of(colours[0]) == std::string::npos) colours.resize(1);
  return text + '|' + colours;
}

bool updating() {
  const char* value = std::getenv(kUpdateVariable.data());
  return value != nullptr && std::string_view(value) == "1";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The temporary stream closes at the end of its statement, so the
// text can be read back on return.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line that differs, both ways, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> e = linesOf(expected);
  const std::vector<std::string> a = linesOf(actual);
  std::size_t i = 0;
  while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
  const auto lineOr = [](const std::vector<std::string>& lines, std::size_t n) {
    return n < lines.size() ? lines[n] : std::string("(no line)");
  };
  return "line " + std::to_string(i + 1) + "\n  expected: " + lineOr(e, i) +
         "\n  actual:   " + lineOr(a, i);
}

}  // namespace

VideoCell cellAt(VideoBytes video, int column, int row) {
  // The character byte comes first, its attribute next. The span does not check the index, so
  // callers must keep the cell inside the video bytes.
  const auto offset = static_cast<std::size_t>(cellOffset(column, row));
  return {video[offset], video[offset + 1]};
}

// Bytes are not converted, so the result has exactly one char per cell and zero bytes stay in it.
std::string textAt(VideoBytes video, int column, int row, int width) {
  std::string text;
  for (int c = column; c < column + width; ++c) {
    text += static_cast<char>(cellAt(video, c, row).character);
  }
  return text;
}

std::string rowPicture(VideoBytes video, int row, int column, int width) {
  // A fresh legend per call: letters start at 'a' again, and the legend line is not part of the
  // result.
  Legend legend;
  return rowPictureWith(video, row, column, width, legend);
}

std::string screenPicture(VideoBytes video, int firstRow, int lastRow) {
  // Zero stands for the last whole row: 4000 bytes at 160 a row give 25.
  if (lastRow == 0) lastRow = static_cast<int>(video.size()) / kRowBytes;
  Legend legend;
  std::string picture;
  for (int row = firstRow; row <= lastRow; ++row) {
    picture += rowPictureWith(video, row, 1, kScreenColumns, legend) + '\n';
  }
  return picture + legend.line();
}

::testing::AssertionResult matchesGolden(const std::string& picture, std::string_view path) {
  return matchesGoldenFile(picture, fs::path(HALFBLOCK_TESTS_DIR) / path,
                           updating() ? GoldenUse::kRewrite : GoldenUse::kCompare);
}

::testing::AssertionResult matchesGoldenFile(const std::string& picture, const fs::path& reference,
                                             GoldenUse use) {
  // The suffix is added to the full name, as in "view.txt.actual", on a copy because concat
  // changes its path in place.
  const fs::path actual = fs::path(reference).concat(".actual");
  const fs::path candidate = fs::path(reference).concat(".new");
  if (use == GoldenUse::kRewrite) {
    writeFile(reference, picture);
    return ::testing::AssertionSuccess() << "rewrote " << reference;
  }
  // The candidate never stands in for the reference: only a person adopts it.
  if (!fs::exists(reference)) {
    writeFile(candidate, picture);
    return ::testing::AssertionFailure()
           << "no reference " << reference << "; wrote the picture to " << candidate
           << ": review it and rename it to the reference to adopt it";
  }
  const std::string expected = readFile(reference);
  if (expected == picture) {
    // Removing a file that does not exist is no error, so leftovers of earlier failures need no
    // check first.
    fs::remove(actual);
    fs::remove(candidate);
    return ::testing::AssertionSuccess();
  }
  writeFile(actual, picture);
  return ::testing::AssertionFailure()
         << reference << " differs at " << firstDifference(expected, picture)
         << "\n  the whole picture is in " << actual;
}

}  // namespace halfblock::testing_support
