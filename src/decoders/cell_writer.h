#pragma once
// Storing decoded cells into a picture, in bulk.
//
// A file's cells come in file order, row after row, `sourceColumns` a row.
// The picture is as wide as the file, but at least as wide as the screen
// (the columns past the file's stay empty) and at most kMaxPictureColumns
// (the file's columns past that are dropped). The writer keeps no row past
// the row limit, and grows the picture by whole rows as they are reached.
// When memory for more rows cannot be had it stops taking cells: the picture
// holds what came before.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "decoders/decoded_picture.h"

namespace halfblock {

class CellWriter {
 public:
  CellWriter(DecodedPicture& picture, std::int32_t sourceColumns, std::int32_t rowLimit);

  // How many more cells the writer takes before the row limit.
  std::int64_t room() const { return stopped_ ? 0 : rowLimit_ * source_ - next(); }
  // The source column of the next cell, from 0.
  std::int32_t column() const { return column_; }

  // Character and attribute pairs (an odd last byte is left out).
  void putPairs(std::span<const std::uint8_t> pairs);
  // One cell `count` times.
  void putRepeated(std::uint8_t character, std::uint8_t attribute, std::int64_t count);
  // One character on each of the attributes.
  void putAttributes(std::uint8_t character, std::span<const std::uint8_t> attributes);
  // Each of the characters on one attribute.
  void putCharacters(std::uint8_t attribute, std::span<const std::uint8_t> characters);

  // The picture's extent after the last cell taken; the cells end at the
  // last whole row reached.
  void finish();

 private:
  std::int64_t next() const { return row_ * source_ + column_; }
  // Calls store(destination, first, count) for each stretch of the next
  // `count` cells that is kept, and moves past them all.
  template <class Store>
  void put(std::int64_t count, Store&& store);
  // Where the kept cell at the writer's place goes, with room for `count`
  // cells after it; null when the memory cannot be had.
  std::uint8_t* destination(std::int64_t count);
  void advance(std::int64_t count);

  DecodedPicture& picture_;
  std::int64_t source_ = 0;
  std::int64_t rowBytes_ = 0;  // the picture's
  std::int64_t kept_ = 0;      // of each row of the file
  std::int64_t rowLimit_ = 0;
  // A file exactly as wide as the picture: its cells lie in one stretch.
  bool contiguous_ = false;
  bool stopped_ = false;
  std::int64_t row_ = 0;
  std::int32_t column_ = 0;
};

template <class Store>
void CellWriter::put(std::int64_t count, Store&& store) {
  count = std::min(count, room());
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t take =
        contiguous_ ? count - done : std::min(count - done, source_ - column_);
    const std::int64_t kept =
        contiguous_ ? take : std::clamp(kept_ - column_, std::int64_t{0}, take);
    if (kept > 0) {
      std::uint8_t* to = destination(kept);
      if (to == nullptr) return;
      store(to, done, kept);
    }
    advance(take);
    done += take;
  }
}

inline void CellWriter::putPairs(std::span<const std::uint8_t> pairs) {
  put(static_cast<std::int64_t>(pairs.size() / 2),
      [&](std::uint8_t* to, std::int64_t first, std::int64_t count) {
        std::memcpy(to, pairs.data() + first * 2, static_cast<std::size_t>(count * 2));
      });
}

inline void CellWriter::putRepeated(std::uint8_t character, std::uint8_t attribute,
                                    std::int64_t count) {
  put(count, [&](std::uint8_t* to, std::int64_t, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
      to[i * 2] = character;
      to[i * 2 + 1] = attribute;
    }
  });
}

inline void CellWriter::putAttributes(std::uint8_t character,
                                      std::span<const std::uint8_t> attributes) {
  put(static_cast<std::int64_t>(attributes.size()),
      [&](std::uint8_t* to, std::int64_t first, std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) {
          to[i * 2] = character;
          to[i * 2 + 1] = attributes[static_cast<std::size_t>(first + i)];
        }
      });
}

inline void CellWriter::putCharacters(std::uint8_t attribute,
                                      std::span<const std::uint8_t> characters) {
  put(static_cast<std::int64_t>(characters.size()),
      [&](std::uint8_t* to, std::int64_t first, std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) {
          to[i * 2] = characters[static_cast<std::size_t>(first + i)];
          to[i * 2 + 1] = attribute;
        }
      });
}

}  // namespace halfblock
