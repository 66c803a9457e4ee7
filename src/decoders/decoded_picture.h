#pragma once
// What a binary art decoder gives: cells laid out as the page lays them out,
// with the colours and the font the file brings.
//
// The cell at row r, column c (from 1) starts at byte (r - 1) * 2W + (c - 1) * 2
// of `cells`, character byte first, then its attribute. `cells` holds whole
// rows; every byte past the extent is 0, an empty black cell, as are the
// cells a damaged file never reached.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/cell.h"

namespace halfblock {

// The widest picture kept: the columns past it are dropped.
inline constexpr std::int32_t kMaxPictureColumns = 4096;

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
  std::int32_t columns = kScreenColumns;  // W
  std::vector<std::uint8_t> cells;
  // The byte position after the last cell decoded; the rows reached are the
  // extent over 2W, rounded up.
  std::int64_t extent = 0;
  std::optional<ArtPalette> palette;  // none: the usual colours
  ArtFont font;
  // Attribute bit 7 as a bright background rather than blink.
  bool iceColours = false;

  std::int64_t rowBytes() const { return std::int64_t{columns} * 2; }
  std::int64_t rows() const { return (extent + rowBytes() - 1) / rowBytes(); }
};

}  // namespace halfblock
