#pragma once
// What a binary art decoder gives: a page of cells, the same page the
// interpreter fills for ANSI text, with the colours and the font the file
// brings.
//
// Every cell past the extent is empty (character 0 on attribute 0), as are
// the cells a damaged file never reached.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "interpreter/page.h"

namespace halfblock {

// One colour as the VGA's DAC holds it: red, green and blue from 0 to 63.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
inline constexpr int kPaletteColours = 16;
using ArtPalette = std::array<PaletteEntry, kPaletteColours>;

// A file's own glyphs: `height` bytes a glyph (one per pixel row, bit 7 the
// leftmost pixel), glyph after glyph. A terminal cannot show them; they are
// kept for an export that can.
struct ArtFont {
  std::int32_t height = 0;  // 0: the file has no font
  std::int32_t glyphs = 0;  // 256, or 512 in 512-character mode
  std::vector<std::uint8_t> bitmap;
};

struct DecodedPicture {
  // None only when the memory for the page's first rows could not be had.
  std::optional<Page> page;
  // The byte position after the last cell decoded, as a load's extent.
  std::int32_t extent = 0;
  std::optional<ArtPalette> palette;  // none: the usual colours
  ArtFont font;
  // Attribute bit 7 as a bright background rather than blink.
  bool iceColours = false;
};

// A picture with a fresh page for a file `columns` wide (the page takes the
// nearest width a page has) and at most `rowLimit` rows.
inline DecodedPicture pictureWithPage(std::int32_t columns, std::int32_t rowLimit) {
  DecodedPicture picture;
  picture.page = Page::allocate(PageGeometry{columns, rowLimit});
  return picture;
}

}  // namespace halfblock
