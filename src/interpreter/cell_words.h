#pragma once
// Cells stored a word at a time: characters from the text beside one
// attribute, in the page's little-endian layout (character, then attribute).

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/cell.h"
#include "interpreter/byte_words.h"

namespace halfblock::cell_words {

using byte_words::kPrefixMasks;
using byte_words::kWordBytes;
using byte_words::PrefixMask;
using byte_words::readWord;
using byte_words::writeWord;

inline constexpr std::size_t kCellsPerWord = kWordBytes / kCellBytes;
inline constexpr std::uint64_t kEveryCell = 0x0001'0001'0001'0001u;

// The Cells of the four characters in the low half of `characters`, each
// beside the attribute, as one word (little-endian order).
constexpr std::uint64_t cellsOfFour(std::uint64_t characters, std::uint64_t attributes) {
  std::uint64_t cells = characters & 0xFFFF'FFFFu;
  cells = (cells | (cells << 16)) & 0x0000'FFFF'0000'FFFFu;
  return ((cells | (cells << 8)) & (kEveryCell * 0xFF)) | attributes;
}

// The Cells of four characters read at `source`, stored at `cell` in one word.
inline void storeFourCells(std::uint8_t* cell, const std::uint8_t* source,
                           std::uint64_t attributes) {
  std::uint32_t four = 0;
  std::memcpy(&four, source, sizeof four);
  const std::uint64_t cells = cellsOfFour(four, attributes);
  std::memcpy(cell, &cells, sizeof cells);
}

inline void storeTwoCells(std::uint8_t* cell, const std::uint8_t* source,
                          std::uint32_t attributes) {
  std::uint16_t two = 0;
  std::memcpy(&two, source, sizeof two);
  std::uint32_t cells = two;
  cells = ((cells | (cells << 8)) & 0x00FF'00FFu) | attributes;
  std::memcpy(cell, &cells, sizeof cells);
}

// The Cells of `count` characters (at least one) from `source` on. Runs in
// art are short and of every length, so the stores are whole words that
// may overlap, with one test of the length for the short ones rather than
// a loop whose end the processor cannot foresee.
inline void storeCells(std::uint8_t* cell, const std::uint8_t* source, std::int32_t count,
                       TextAttribute attribute) {
  const auto cells = static_cast<std::size_t>(count);
  if constexpr (byte_words::kLittleEndian) {
    if (cells >= kCellsPerWord) {
      const std::uint64_t attributes = kEveryCell * attribute << CHAR_BIT;
      for (std::size_t i = 0; i + kCellsPerWord < cells; i += kCellsPerWord) {
        storeFourCells(cell + i * kCellBytes, source + i, attributes);
      }
      const std::size_t last = cells - kCellsPerWord;
      storeFourCells(cell + last * kCellBytes, source + last, attributes);
      return;
    }
    if (cells >= 2) {
      const auto attributes = static_cast<std::uint32_t>(kEveryCell * attribute << CHAR_BIT);
      storeTwoCells(cell, source, attributes);
      storeTwoCells(cell + (cells - 2) * kCellBytes, source + cells - 2, attributes);
      return;
    }
  }
  for (std::size_t i = 0; i < cells; ++i) {
    cell[i * kCellBytes] = source[i];
    cell[i * kCellBytes + 1] = attribute;
  }
}

// The Cells of `count` characters from `source` on, stored as whole words,
// eight Cells at a time: the last word may reach past the run, and holds
// 0 there. Reads up to 7 bytes past the run.
inline constexpr std::size_t kCellsPerStore = kWordBytes;
inline void storeRunCells(std::uint8_t* cell, const std::uint8_t* source, std::size_t count,
                          TextAttribute attribute) {
  const std::uint64_t attributes = kEveryCell * attribute << CHAR_BIT;
  std::size_t stored = 0;
  for (; stored + kCellsPerStore < count; stored += kCellsPerStore) {
    const std::uint64_t characters = readWord(source + stored);
    writeWord(cell, cellsOfFour(characters, attributes));
    writeWord(cell + kWordBytes, cellsOfFour(characters >> 32, attributes));
    cell += kCellsPerStore * kCellBytes;
  }
  const std::uint64_t characters = readWord(source + stored);
  const PrefixMask mask = kPrefixMasks[(count - stored) * kCellBytes];
  writeWord(cell, cellsOfFour(characters, attributes) & mask.low);
  writeWord(cell + kWordBytes, cellsOfFour(characters >> 32, attributes) & mask.high);
}

}  // namespace halfblock::cell_words
