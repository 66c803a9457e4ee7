/*
 * Builds ADF files in memory, decodes them with decodeAdf and checks the palette, font and cells
 * that come out. adfFile joins the parts in a fixed order: one leading byte, 192 palette bytes,
 * 4096 font bytes, then the cells. The damage test computes its cut points from those sizes, so a
 * change to the layout has to be made in both places. Extents are counted in bytes, two to a cell
 * and 160 to a row.
 */
#include <gtest/gtest.h>

#include <string>

#include "art_files.h"
#include "decoders/binary_art.h"

namespace halfblock {
namespace {

using testing_support::bytesOf;
using testing_support::cellsOf;
using testing_support::columnsOf;
using testing_support::countingFont;
using testing_support::RowText;
using testing_support::rowText;

constexpr std::int32_t kRowLimit = 100000;

// 64 EGA entries: entry k is (k, 63 - k, k / 2).
std::string egaPalette() {
  std::string palette;
  for (int k = 0; k < 64; ++k) {
    // The braces append exactly three bytes, zeros included. Entry 0 starts with a zero byte, at
    // which a C string would end.
    palette += {static_cast<char>(k), static_cast<char>(63 - k), static_cast<char>(k / 2)};
  }
  return palette;
}

std::string adfFile(const std::string& cells) {
  return "\x01" + egaPalette() + countingFont(16, 256) + cells;
}

TEST(AdfPalette, TakesTheSixteenEntriesTheEgaRegistersSelect) {
  const DecodedPicture picture = decodeAdf(bytesOf(adfFile("")), kRowLimit);
  ASSERT_TRUE(picture.palette.has_value());
  // Colour 6 takes entry 20 and colours 8 to 15 take entries 56 to 63; the rest keep their own
  // number. Colour 6 must thus be (20, 43, 10), where reading the first 16 entries in order would
  // give (6, 57, 3).
  const int selected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int colour = 0; colour < 16; ++colour) {
    const auto k = static_cast<std::uint8_t>(selected[colour]);
    EXPECT_EQ(
        (*picture.palette)[static_cast<std::size_t>(colour)],
        (PaletteEntry{k, static_cast<std::uint8_t>(63 - k), static_cast<std::uint8_t>(k / 2)}))
        << "colour " << colour;
  }
}

TEST(AdfFont, IsKeptByteForByte) {
  const DecodedPicture picture = decodeAdf(bytesOf(adfFile("")), kRowLimit);
  EXPECT_EQ(picture.font.height, 16);
  EXPECT_EQ(picture.font.glyphs, 256);
  EXPECT_EQ(std::string(picture.font.bitmap.begin(), picture.font.bitmap.end()),
            countingFont(16, 256));
}

TEST(AdfCells, AreEightyColumnsARowWithSixteenBackgrounds) {
  const std::string cells = cellsOf(std::string(80, 'x'), 0x07) + cellsOf("AB", 0xf1);
  const DecodedPicture picture = decodeAdf(bytesOf(adfFile(cells)), kRowLimit);
  EXPECT_EQ(columnsOf(picture), 80);
  // The full row is 80 * 2 = 160 bytes and the two cells after it add 4.
  EXPECT_EQ(picture.extent, 164);
  EXPECT_EQ(rowText(picture, 2, 3), (RowText{"AB.", "f1f100"}));
  EXPECT_TRUE(picture.iceColours);
}

struct AdfCut {
  std::size_t bytes = 0;
  bool palette = false;
  bool font = false;
  std::int64_t extent = 0;
};

TEST(AdfDamage, LoadsAsFarAsTheFileIsWhole) {
  const std::string whole = adfFile(cellsOf("ABC", 0x1f));
  // The parts end at bytes 1, 193 and 4289. A palette or font one byte short is dropped whole, but
  // cells count as far as they are complete: 3 bytes past the font give one cell, an extent of 2.
  const AdfCut cuts[] = {
      {0, false, false, 0},
      {1, false, false, 0},
      {1 + 191, false, false, 0},
      {1 + 192, true, false, 0},
      {1 + 192 + 4095, true, false, 0},
      {1 + 192 + 4096, true, true, 0},
      {1 + 192 + 4096 + 3, true, true, 2},
      {whole.size(), true, true, 6},
  };
  for (const AdfCut& cut : cuts) {
    const DecodedPicture picture = decodeAdf(bytesOf(whole.substr(0, cut.bytes)), kRowLimit);
    EXPECT_EQ(picture.palette.has_value(), cut.palette) << cut.bytes << " bytes";
    EXPECT_EQ(!picture.font.bitmap.empty(), cut.font) << cut.bytes << " bytes";
    EXPECT_EQ(picture.extent, cut.extent) << cut.bytes << " bytes";
  }
}

}  // namespace
}  // namespace halfblock
