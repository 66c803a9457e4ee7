#pragma once
// Binary art files for the tests, built from their parts, and the cells of
// a decoded picture as readable text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "decoders/decoded_picture.h"

namespace halfblock::testing_support {

inline std::span<const std::uint8_t> bytesOf(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A little-endian 16-bit number.
inline std::string word(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Cells of one attribute, a character each.
inline std::string cellsOf(std::string_view characters, std::uint8_t attribute) {
  std::string cells;
  for (char c : characters) cells += {c, static_cast<char>(attribute)};
  return cells;
}

namespace xbin_flag {
inline constexpr std::uint8_t kPalette = 0x01;
inline constexpr std::uint8_t kFont = 0x02;
inline constexpr std::uint8_t kCompressed = 0x04;
inline constexpr std::uint8_t kNonBlink = 0x08;
inline constexpr std::uint8_t kFiveTwelve = 0x10;
}  // namespace xbin_flag

inline std::string xbinHeader(std::uint16_t width, std::uint16_t height, std::uint8_t flags,
                              std::uint8_t fontHeight = 16) {
  return std::string("XBIN\x1a") + word(width) + word(height) + static_cast<char>(fontHeight) +
         static_cast<char>(flags);
}

// 16 entries of three bytes: entry k is (k, 2k, 63 - k).
inline std::string rampPalette() {
  std::string palette;
  for (char k = 0; k < 16; ++k) palette += {k, static_cast<char>(2 * k), static_cast<char>(63 - k)};
  return palette;
}

// A font whose every byte tells its place: glyph g, row r holds g + r.
inline std::string countingFont(int height, int glyphs) {
  std::string font;
  for (int g = 0; g < glyphs; ++g) {
    for (int r = 0; r < height; ++r) font += static_cast<char>(g + r);
  }
  return font;
}

// One row of a decoded picture, its first `columns` cells: the characters
// (0 shown as '.') and the attributes as two hex digits each.
struct RowText {
  std::string characters;
  std::string attributes;
  friend bool operator==(const RowText&, const RowText&) = default;
  friend void PrintTo(const RowText& row, std::ostream* out) {
    *out << '"' << row.characters << "\" \"" << row.attributes << '"';
  }
};

inline RowText rowText(const DecodedPicture& picture, int row, int columns) {
  static constexpr char kHex[] = "0123456789abcdef";
  RowText text;
  const auto cells = picture.page->row(row);
  for (std::size_t c = 0; c < static_cast<std::size_t>(columns); ++c) {
    const std::uint8_t character = cells[c * 2];
    const std::uint8_t attribute = cells[c * 2 + 1];
    text.characters += character == 0 ? '.' : static_cast<char>(character);
    text.attributes += {kHex[attribute >> 4], kHex[attribute & 15]};
  }
  return text;
}

inline std::int32_t columnsOf(const DecodedPicture& picture) {
  return picture.page->geometry().columns;
}
inline std::int32_t rowsOf(const DecodedPicture& picture) {
  return picture.page->rowsBefore(picture.extent);
}

// The cells before the extent; every byte the page holds past it must be 0.
inline std::string cellsBeforeExtent(const DecodedPicture& picture) {
  const auto bytes = picture.page->bytes();
  const auto extent = static_cast<std::size_t>(picture.extent);
  EXPECT_TRUE(
      std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(extent, bytes.size())),
                  bytes.end(), [](std::uint8_t b) { return b == 0; }));
  return {bytes.begin(),
          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(extent, bytes.size()))};
}

}  // namespace halfblock::testing_support
