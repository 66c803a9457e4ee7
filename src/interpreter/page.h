#pragma once
// The page one picture is drawn into: rows of W Cells laid out like colour
// text-mode video memory, row after row, up to a row limit R. The Cell at
// row r, column c (from 1) starts at byte (r - 1) * 2W + (c - 1) * 2. A Cell
// no byte has reached is character 0 on attribute 0, an empty black cell.
//
// The page holds its rows from the top down and grows as the art reaches
// rows, never holding more than it needs by much: it starts with the rows
// of 64000 bytes (at least a screen's), and doubles them as a Cell further
// down is stored. Rows not held yet are empty, and read as empty.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/cell.h"

namespace halfblock {

inline constexpr std::int32_t kDefaultRowLimit = 100'000;

struct PageGeometry {
  std::int32_t columns = kScreenColumns;     // W
  std::int32_t rowLimit = kDefaultRowLimit;  // R

  constexpr std::int32_t rowBytes() const { return columns * kCellBytes; }
  // 2W x R: the first byte past the page's last row.
  constexpr std::int32_t limitBytes() const { return rowBytes() * rowLimit; }
  // The byte offset of the Cell at a 1-based column and row.
  constexpr std::int32_t cellOffset(std::int32_t column, std::int32_t row) const {
    return (row - 1) * rowBytes() + (column - 1) * kCellBytes;
  }
  friend constexpr bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

// The page of 400 rows of 80 columns that the first versions had: what
// `--max-rows 400` gives an 80-column picture.
inline constexpr PageGeometry kClassicPage{kScreenColumns, 400};

// The widths and row limits a page takes. Every page is at least as wide as
// the screen and has at least a screen's rows; the widest holds 4096 Cells,
// the tallest a million rows. The limit is cut further so that the page
// stays within 1 GiB (4096 columns: 131072 rows), which keeps every cursor
// position in 32 bits with room for the longest move past the end.
inline constexpr std::int32_t kWidestPage = 4096;
inline constexpr std::int32_t kFewestPageRows = kScreenRows;
inline constexpr std::int32_t kMostPageRows = 1'000'000;
inline constexpr std::int32_t kMostPageBytes = std::int32_t{1} << 30;

// The geometry a page is given: the columns held to the screen's width and
// kWidestPage, the rows to kFewestPageRows and kMostPageRows, and to what
// kMostPageBytes allows.
constexpr PageGeometry boundedGeometry(PageGeometry geometry) {
  PageGeometry bounded = geometry;
  bounded.columns = geometry.columns < kScreenColumns ? kScreenColumns
                    : geometry.columns > kWidestPage  ? kWidestPage
                                                      : geometry.columns;
  const std::int32_t mostRows = std::min(kMostPageRows, kMostPageBytes / bounded.rowBytes());
  bounded.rowLimit = geometry.rowLimit < kFewestPageRows ? kFewestPageRows
                     : geometry.rowLimit > mostRows      ? mostRows
                                                         : geometry.rowLimit;
  return bounded;
}

class Page {
 public:
  // A fresh page of empty Cells, or nothing when the memory for its first
  // rows cannot be had (the caller turns that into run-time error 203).
  // Checks ask for guard bytes on both sides of the held rows, which no
  // write may touch.
  static std::optional<Page> allocate(PageGeometry geometry, std::size_t guardBytes = 0);

  const PageGeometry& geometry() const { return geometry_; }
  std::int32_t rowBytes() const { return geometry_.rowBytes(); }
  // 2W x R, or less once memory for more rows could not be had.
  std::int32_t limitBytes() const { return limitBytes_; }

  // The rows held so far; every byte past them is 0.
  std::span<std::uint8_t> bytes() { return {cells_, static_cast<std::size_t>(heldBytes_)}; }
  std::span<const std::uint8_t> bytes() const {
    return {cells_, static_cast<std::size_t>(heldBytes_)};
  }
  std::int32_t heldBytes() const { return heldBytes_; }
  // Where the held bytes are 0 from to their end.
  std::int32_t zeroFrom() const;

  // Makes the page hold the row of the Cell at `position` (from 0 to
  // limitBytes() - 2) and every row above it. When the memory for them
  // cannot be had the page keeps the rows it holds, and its limit comes down
  // to them, so that the load stops there. Returns whether the row is held.
  bool holdThrough(std::int32_t position);

  // The Cells of a row (from 1), W of them; empty Cells for a row not held.
  std::span<const std::uint8_t> row(std::int32_t row) const;
  // The screen's width of Cells of a row, from a column (from 1) that leaves
  // a screen row on the page.
  std::span<const std::uint8_t, kRowBytes> screenRow(std::int32_t row,
                                                     std::int32_t firstColumn = 1) const;

  // How many rows hold a Cell before a loaded extent (0 to R): the rows a
  // view of the art can scroll through. An extent at column 1 of a row does
  // not count that row.
  std::int32_t rowsBefore(std::int32_t loadedExtent) const;
  // The loaded extent bounded to the page (at most 2W x R).
  std::int32_t boundedExtent(std::int32_t loadedExtent) const;

  // The screen's 25 rows of the page from a row and a column (from 1) on,
  // as video memory holds them.
  void copyScreen(std::int32_t firstRow, std::int32_t firstColumn,
                  std::span<std::uint8_t, kScreenBytes> screen) const;

  // Whether the guard bytes are as they were put.
  bool guardsIntact() const;

 private:
  Page(PageGeometry geometry, std::size_t guardBytes, std::unique_ptr<std::uint8_t[]> block,
       std::int32_t heldBytes);
  // Memory for `cellBytes` bytes between two guards, the guards put.
  static std::unique_ptr<std::uint8_t[]> allocateBlock(std::int32_t cellBytes,
                                                       std::size_t guardBytes);
  std::int32_t rowsToHold(std::int32_t position) const;

  PageGeometry geometry_;
  std::size_t guardBytes_ = 0;
  std::unique_ptr<std::uint8_t[]> block_;
  std::uint8_t* cells_ = nullptr;  // past the first guard
  std::int32_t heldBytes_ = 0;
  std::int32_t limitBytes_ = 0;
  bool guardsBroken_ = false;  // found so when the rows were last moved
};

}  // namespace halfblock
