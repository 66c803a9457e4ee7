#pragma once
// The tests' own writers of XBIN and IDF cells, to build one picture in
// every format and check that each decoder gives it back.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "art_files.h"

namespace halfblock::testing_support {

// How far from `at` (a cell index) the cells keep the byte at `part` (0 the
// character, 1 the attribute, 2 both) the same, up to `most` cells.
inline std::size_t sameFor(std::string_view cells, std::size_t at, int part, std::size_t most) {
  const auto same = [&](std::size_t i) {
    const bool character = cells[i * 2] == cells[at * 2];
    const bool attribute = cells[i * 2 + 1] == cells[at * 2 + 1];
    return part == 0 ? character : part == 1 ? attribute : character && attribute;
  };
  std::size_t n = 1;
  while (n < most && same(at + n)) ++n;
  return n;
}

// One row of XBIN runs, of every kind: a pair repeated, one character on
// several attributes, one attribute under several characters, else pairs.
inline std::string xbinRow(std::string_view row) {
  const std::size_t width = row.size() / 2;
  std::string out;
  for (std::size_t at = 0; at < width;) {
    const std::size_t most = std::min<std::size_t>(64, width - at);
    const std::size_t pair = sameFor(row, at, 2, most);
    const std::size_t character = sameFor(row, at, 0, most);
    const std::size_t attribute = sameFor(row, at, 1, most);
    const std::size_t longest = std::max({pair, character, attribute});
    const auto counter = [&](int kind) { return static_cast<char>(kind << 6 | (longest - 1)); };
    if (longest < 3) {
      out += static_cast<char>(0);
      out += row.substr(at * 2, 2);
      at += 1;
      continue;
    }
    if (pair == longest) {
      out += counter(3) + std::string(row.substr(at * 2, 2));
    } else if (character == longest) {
      out += counter(1) + std::string(1, row[at * 2]);
      for (std::size_t i = 0; i < longest; ++i) out += row[(at + i) * 2 + 1];
    } else {
      out += counter(2) + std::string(1, row[at * 2 + 1]);
      for (std::size_t i = 0; i < longest; ++i) out += row[(at + i) * 2];
    }
    at += longest;
  }
  return out;
}

inline std::string xbinCompressed(std::string_view cells, std::size_t columns) {
  std::string out;
  for (std::size_t row = 0; row * columns * 2 < cells.size(); ++row) {
    out += xbinRow(cells.substr(row * columns * 2, columns * 2));
  }
  return out;
}

// IDF runs for every pair repeated at least twice, and for the pair 1, 0,
// which could not stand as a cell of its own.
inline std::string idfCompressed(std::string_view cells) {
  std::string out;
  const std::size_t count = cells.size() / 2;
  for (std::size_t at = 0; at < count;) {
    const std::size_t same = sameFor(cells, at, 2, std::min<std::size_t>(0xFFFF, count - at));
    if (same >= 2 || cells.substr(at * 2, 2) == std::string_view("\x01\x00", 2)) {
      out += std::string("\x01\x00", 2) + word(static_cast<std::uint16_t>(same));
      out += cells.substr(at * 2, 2);
      at += same;
    } else {
      out += cells.substr(at * 2, 2);
      at += 1;
    }
  }
  return out;
}

}  // namespace halfblock::testing_support
