// One picture written in every binary format: each decoder must give back
// the same cells, and a file of any format cut anywhere must give a first
// part of them and nothing else.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "art_encoders.h"
#include "art_files.h"
#include "decoders/binary_art.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::bytesOf;
using testing_support::caseName;
using testing_support::cellsBeforeExtent;
using testing_support::columnsOf;
using testing_support::countingFont;
using testing_support::idfCompressed;
using testing_support::rampPalette;
using testing_support::word;
using testing_support::xbinCompressed;
using testing_support::xbinHeader;
namespace flag = testing_support::xbin_flag;

constexpr std::uint16_t kColumns = 80;
constexpr std::uint16_t kRows = 12;
constexpr std::int32_t kRowLimit = 100000;

// Rows of art-like cells: repeated pairs, one character in many colours, one
// colour under many characters, and cells at random (byte 26, the pair 1, 0
// and every other value among them).
std::string picture() {
  std::mt19937 random(0x5842'494e);
  const auto any = [&] {
    return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
  };
  std::string cells;
  for (std::size_t row = 0; row < std::size_t{kRows}; ++row) {
    for (std::size_t column = 0; column < std::size_t{kColumns}; ++column) {
      switch ((row + column / 10) % 4) {
        case 0:
          cells += {'\xdb', static_cast<char>(row)};
          break;
        case 1:
          cells += {'\xb1', any()};
          break;
        case 2:
          cells += {any(), '\x1e'};
          break;
        default:
          cells += column % 7 == 0 ? std::string("\x01\x00", 2) : std::string{any(), any()};
      }
    }
  }
  cells[3 * 2] = '\x1a';
  return cells;
}

// A picture's file in one format, and the format as the choice names it.
struct Encoding {
  std::string name;
  std::function<std::string(const std::string&)> file;
  FormatChoice format;
};

const std::vector<Encoding>& encodings() {
  static const std::vector<Encoding> all = {
      {"bin", [](const std::string& cells) { return cells; }, {ArtFormat::kBin, kColumns}},
      {"xbin plain",
       [](const std::string& cells) { return xbinHeader(kColumns, kRows, 0) + cells; },
       {ArtFormat::kXbin}},
      {"xbin compressed",
       [](const std::string& cells) {
         return xbinHeader(kColumns, kRows, flag::kCompressed) + xbinCompressed(cells, kColumns);
       },
       {ArtFormat::kXbin}},
      {"xbin compressed with palette and font",
       [](const std::string& cells) {
         return xbinHeader(kColumns, kRows, flag::kCompressed | flag::kPalette | flag::kFont, 8) +
                rampPalette() + countingFont(8, 256) + xbinCompressed(cells, kColumns);
       },
       {ArtFormat::kXbin}},
      {"adf",
       [](const std::string& cells) {
         return "\x01" + rampPalette() + rampPalette() + rampPalette() + rampPalette() +
                countingFont(16, 256) + cells;
       },
       {ArtFormat::kAdf}},
      {"idf",
       [](const std::string& cells) {
         return "\x04"
                "1.4" +
                word(0) + word(0) + word(kColumns - 1) + word(kRows - 1) + idfCompressed(cells) +
                countingFont(16, 256) + rampPalette();
       },
       {ArtFormat::kIdf}},
  };
  return all;
}

DecodedPicture decode(const Encoding& encoding, std::span<const std::uint8_t> file) {
  return decodeBinaryArt(encoding.format, file, kRowLimit);
}

class CrossFormatTest : public testing::TestWithParam<Encoding> {};

TEST_P(CrossFormatTest, GivesThePictureBack) {
  const std::string cells = picture();
  const std::string file = GetParam().file(cells);
  const DecodedPicture decoded = decode(GetParam(), bytesOf(file));
  EXPECT_EQ(columnsOf(decoded), 80);
  EXPECT_EQ(decoded.extent, static_cast<std::int32_t>(cells.size()));
  EXPECT_EQ(cellsBeforeExtent(decoded), cells);
}

// An IDF cut short takes the end of its cells for its font and palette: its
// cells are still a first part of the picture's.
TEST_P(CrossFormatTest, CutAnywhereGivesAFirstPartOfThePicture) {
  const std::string file = GetParam().file(picture());
  const std::string whole = cellsBeforeExtent(decode(GetParam(), bytesOf(file)));
  std::size_t lastExtent = 0;
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    const std::string part = cellsBeforeExtent(decode(GetParam(), bytesOf(file).first(cut)));
    ASSERT_TRUE(whole.starts_with(part)) << cut << " bytes";
    ASSERT_GE(part.size(), lastExtent) << cut << " bytes";
    lastExtent = part.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CrossFormatTest, testing::ValuesIn(encodings()),
                         caseName<Encoding>);

}  // namespace
}  // namespace halfblock
