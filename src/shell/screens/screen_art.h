#pragma once
// How the built-in pictures are written down. Each picture is two blocks of
// rows of the same shape:
//   glyphs  - 80 characters a row in UTF-8, each the Unicode form of the
//             code page 437 character it stands for ("█" is byte 219);
//   colours - 80 keys a row, one per cell: a hex digit is that colour on
//             black ("E" is 0x0E), a blank is light grey on black (0x07),
//             and a letter is looked up in the picture's own legend (for
//             the attributes with a background colour).
// buildScreen turns them into the bytes of video memory at compile time; a
// row of the wrong width, a glyph outside code page 437 or a key missing
// from the legend stops the build.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/cell.h"
#include "core/cp437.h"
#include "shell/screens/screens.h"

namespace halfblock::screen_art {

struct ColourKey {
  char key;
  TextAttribute attribute;
};

template <int Rows, std::size_t Keys>
struct ScreenArt {
  std::array<std::string_view, Rows> glyphs;
  std::array<std::string_view, Rows> colours;
  std::array<ColourKey, Keys> legend;
};

constexpr std::uint8_t cp437Byte(char32_t c) {
  const int byte = unicodeToCp437(c);
  if (byte < 0) throw std::invalid_argument("glyph not in code page 437");
  return static_cast<std::uint8_t>(byte);
}

// Decodes the UTF-8 sequence at `at` and moves `at` past it.
constexpr char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text.at(i)); };
  const unsigned char lead = byte(at);
  int length = 1;
  char32_t c = lead;
  if (lead >= 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0x80) {
    throw std::invalid_argument("broken UTF-8 in a glyph row");
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) throw std::invalid_argument("broken UTF-8 in a glyph row");
    c = (c << 6) | (next & 0x3F);
  }
  at += length;
  return c;
}

constexpr int hexDigitValue(char key) {
  if (key >= '0' && key <= '9') return key - '0';
  if (key >= 'A' && key <= 'F') return key - 'A' + 10;
  return -1;
}

template <std::size_t Keys>
constexpr TextAttribute attributeOf(char key, const std::array<ColourKey, Keys>& legend) {
  if (key == ' ') return kLightGreyOnBlack;
  if (const int digit = hexDigitValue(key); digit >= 0) return static_cast<TextAttribute>(digit);
  for (const ColourKey& entry : legend) {
    if (entry.key == key) return entry.attribute;
  }
  throw std::invalid_argument("colour key missing from the legend");
}

template <int Rows, std::size_t Keys>
constexpr ScreenImage<Rows> buildScreen(const ScreenArt<Rows, Keys>& art) {
  ScreenImage<Rows> image{};
  for (int row = 0; row < Rows; ++row) {
    const std::string_view glyphs = art.glyphs[row];
    const std::string_view colours = art.colours[row];
    if (colours.size() != kScreenColumns) throw std::invalid_argument("colour row not 80 keys");
    std::size_t at = 0;
    for (int column = 0; column < kScreenColumns; ++column) {
      if (at >= glyphs.size()) throw std::invalid_argument("glyph row shorter than 80");
      const std::size_t offset = static_cast<std::size_t>(row * kRowBytes + column * kCellBytes);
      image[offset] = cp437Byte(nextCodePoint(glyphs, at));
      image[offset + 1] = attributeOf(colours[column], art.legend);
    }
    if (at != glyphs.size()) throw std::invalid_argument("glyph row longer than 80");
  }
  return image;
}

}  // namespace halfblock::screen_art
