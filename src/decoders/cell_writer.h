#pragma once
// Storing decoded cells into a page, in bulk.
//
// A file's cells come in file order, row after row, `sourceColumns` a row.
// The page is as wide as the file, within the widths a page takes: the
// columns past a narrow file's stay empty, and a file's columns past the
// widest page are dropped. The writer takes no cell past `rows` rows or the
// page's row limit, and has the page hold its rows as the cells reach them.
// When memory for more rows cannot be had it stops taking cells: the page
// holds what came before.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "interpreter/page.h"

namespace halfblock {

class CellWriter {
 public:
  CellWriter(Page& page, std::int32_t sourceColumns, std::int32_t rows);

  // Room for the cells a file is expected to hold, so that a whole file
  // takes its memory at once; the writer goes on past them when the file
  // holds more.
  void expect(std::int64_t cells);

  // How many more cells the writer takes.
  std::int64_t room() const { return lastCell_ - nextCell_; }

  // Character and attribute pairs (an odd last byte is left out).
  void putPairs(std::span<const std::uint8_t> pairs);
  // One cell `count` times.
  void putRepeated(std::uint8_t character, std::uint8_t attribute, std::int64_t count);
  // One character on each of the attributes.
  void putAttributes(std::uint8_t character, std::span<const std::uint8_t> attributes);
  // Each of the characters on one attribute.
  void putCharacters(std::uint8_t attribute, std::span<const std::uint8_t> characters);

  // The page's extent after the last cell taken.
  std::int32_t extent() const;

 private:
  // Calls store(destination, first, count) for each stretch of the next
  // `count` cells that is kept, and moves past them all.
  template <class Store>
  void put(std::int64_t count, Store&& store);
  // The same for a file whose rows are not the page's.
  template <class Store>
  void putInRows(std::int64_t count, Store&& store);
  // Where `count` cells from byte `at` go, or null (and no more cells
  // taken) when the page cannot hold them.
  std::uint8_t* destination(std::int64_t at, std::int64_t count);

  Page& page_;
  std::int64_t source_ = 0;
  std::int64_t rowBytes_ = 0;  // the page's
  std::int64_t kept_ = 0;      // of each row of the file
  // A file exactly as wide as the page: its cells lie in one stretch.
  bool contiguous_ = false;
  std::int64_t nextCell_ = 0;  // counted in the file's cells
  std::int64_t lastCell_ = 0;  // the row limit's, or where memory ran out
};

inline std::uint8_t* CellWriter::destination(std::int64_t at, std::int64_t count) {
  const std::int64_t end = at + count * 2;
  if (end > page_.heldBytes() && !page_.holdThrough(static_cast<std::int32_t>(end - 2))) {
    lastCell_ = nextCell_;
    return nullptr;
  }
  return page_.bytes().data() + at;
}

template <class Store>
void CellWriter::put(std::int64_t count, Store&& store) {
  count = std::min(count, room());
  if (count <= 0) return;
  if (!contiguous_) {
    putInRows(count, store);
    return;
  }
  std::uint8_t* to = destination(nextCell_ * 2, count);
  if (to == nullptr) return;
  store(to, 0, count);
  nextCell_ += count;
}

template <class Store>
void CellWriter::putInRows(std::int64_t count, Store&& store) {
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t column = nextCell_ % source_;
    const std::int64_t take = std::min(count - done, source_ - column);
    const std::int64_t kept = std::clamp(kept_ - column, std::int64_t{0}, take);
    if (kept > 0) {
      std::uint8_t* to = destination(nextCell_ / source_ * rowBytes_ + column * 2, kept);
      if (to == nullptr) return;
      store(to, done, kept);
    }
    nextCell_ += take;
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
