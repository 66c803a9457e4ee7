/*
 * Keeps a growing array of two-byte Cells in one heap block, with optional guard bytes on either
 * side, and hands out rows, screen-wide slices and extents from it. allocate bounds the geometry
 * and zeroes the first rows. holdThrough then replaces the block with a larger one when a position
 * lies past the held bytes, so it has to succeed before a Cell there is stored. Reads outside the
 * held rows come from a shared empty row, so they need no growth.
 */
#include "interpreter/page.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace halfblock {

namespace {

// A page starts with what the page of old held, 400 rows of 80 columns.
constexpr std::int32_t kFirstHeldBytes = 64000;
constexpr std::uint8_t kGuardByte = 0xA5;

// What a row not held reads as.
constexpr std::array<std::uint8_t, kWidestPage * kCellBytes> kEmptyRow{};

// Every byte looked at, without an early way out, so that the loop vectorises.
bool guardIntact(const std::uint8_t* guard, std::size_t count) {
  std::uint8_t changed = 0;
  for (std::size_t i = 0; i < count; ++i) changed |= guard[i] ^ kGuardByte;
  return changed == 0;
}

}  // namespace

std::optional<Page> Page::allocate(PageGeometry geometry, std::size_t guardBytes) {
  const PageGeometry bounded = boundedGeometry(geometry);
  // At 80 columns this gives 64000 / 160 = 400 rows. At 4096 columns the division gives only 7, so
  // the screen's row count takes over.
  const std::int32_t firstRows =
      std::min(bounded.rowLimit, std::max(kFewestPageRows, kFirstHeldBytes / bounded.rowBytes()));
  const std::int32_t heldBytes = firstRows * bounded.rowBytes();
  std::unique_ptr<std::uint8_t[]> block = allocateBlock(heldBytes, guardBytes);
  if (!block) return std::nullopt;
  std::memset(block.get() + guardBytes, 0, static_cast<std::size_t>(heldBytes));
  return Page(bounded, guardBytes, std::move(block), heldBytes);
}

// cells_ is computed from block_, not from the parameter, which is already moved from by then;
// block_ must stay declared before cells_.
Page::Page(PageGeometry geometry, std::size_t guardBytes, std::unique_ptr<std::uint8_t[]> block,
           std::int32_t heldBytes)
    : geometry_(geometry),
      guardBytes_(guardBytes),
      block_(std::move(block)),
      cells_(block_.get() + guardBytes),
      heldBytes_(heldBytes),
      limitBytes_(geometry.limitBytes()) {}

std::unique_ptr<std::uint8_t[]> Page::allocateBlock(std::int32_t cellBytes,
                                                    std::size_t guardBytes) {
  const std::size_t total = static_cast<std::size_t>(cellBytes) + 2 * guardBytes;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[total]);
  if (block) {
    std::memset(block.get(), kGuardByte, guardBytes);
    std::memset(block.get() + total - guardBytes, kGuardByte, guardBytes);
  }
  return block;
}

// The rows double, so that a tall picture moves its Cells a few times only.
std::int32_t Page::rowsToHold(std::int32_t position) const {
  const std::int32_t heldRows = heldBytes_ / rowBytes();
  const std::int32_t needed = position / rowBytes() + 1;
  // With 400 rows held, a Cell in row 401 asks for 800 rows and one in row 1000 asks for 1000,
  // each cut to the row limit.
  return std::min(geometry_.rowLimit, std::max(needed, 2 * heldRows));
}

bool Page::holdThrough(std::int32_t position) {
  if (position < heldBytes_) return true;
  if (position > limitBytes_ - kCellBytes) return false;
  const std::int32_t newBytes = rowsToHold(position) * rowBytes();
  std::unique_ptr<std::uint8_t[]> block = allocateBlock(newBytes, guardBytes_);
  if (!block) {
    // With the limit equal to the held bytes, later calls past them fail at the range test above
    // and do not try the allocation again.
    limitBytes_ = heldBytes_;
    return false;
  }
  // The old guards are checked while block_ and heldBytes_ still describe them. The new block has
  // fresh guards, so earlier damage survives only in this flag.
  guardsBroken_ = guardsBroken_ || !guardsIntact();
  std::uint8_t* cells = block.get() + guardBytes_;
  std::memcpy(cells, cells_, static_cast<std::size_t>(heldBytes_));
  std::memset(cells + heldBytes_, 0, static_cast<std::size_t>(newBytes - heldBytes_));
  // This frees the old block, so spans and pointers taken from bytes() or row() before the growth
  // dangle.
  block_ = std::move(block);
  cells_ = cells;
  heldBytes_ = newBytes;
  return true;
}

std::span<const std::uint8_t> Page::row(std::int32_t row) const {
  const auto bytes = static_cast<std::size_t>(rowBytes());
  if (row < 1 || row > heldBytes_ / rowBytes()) return std::span(kEmptyRow).first(bytes);
  return {cells_ + static_cast<std::size_t>(row - 1) * bytes, bytes};
}

std::span<const std::uint8_t, kRowBytes> Page::screenRow(std::int32_t row,
                                                         std::int32_t firstColumn) const {
  // At 132 columns the first column is held to 1 through 53. The bounded geometry has at least 80
  // columns, so the upper bound never falls below 1.
  const std::int32_t column = std::clamp(firstColumn, 1, geometry_.columns - kScreenColumns + 1);
  return this->row(row)
      .subspan(static_cast<std::size_t>(column - 1) * kCellBytes)
      .first<kRowBytes>();
}

void Page::copyScreen(std::int32_t firstRow, std::int32_t firstColumn,
                      std::span<std::uint8_t, kScreenBytes> screen) const {
  for (std::int32_t row = 0; row < kScreenRows; ++row) {
    const auto cells = screenRow(firstRow + row, firstColumn);
    std::copy(cells.begin(), cells.end(), screen.begin() + row * kRowBytes);
  }
}

std::int32_t Page::rowsBefore(std::int32_t loadedExtent) const {
  const std::int32_t extent = std::clamp(loadedExtent, 0, limitBytes_);
  // Rounds up: at 160 bytes a row, extent 160 gives 1 row and 162 gives 2.
  return (extent + rowBytes() - 1) / rowBytes();
}

std::int32_t Page::boundedExtent(std::int32_t loadedExtent) const {
  // Only the upper end is bounded; a negative extent comes back unchanged, whereas rowsBefore
  // counts it as 0.
  return std::min(loadedExtent, limitBytes_);
}

// A fresh page is all 0, so the test goes a block of words at a time.
std::int32_t Page::zeroFrom() const {
  constexpr std::size_t kBlockWords = 8;
  constexpr std::size_t kBlockBytes = kBlockWords * sizeof(std::uint64_t);
  auto end = static_cast<std::size_t>(heldBytes_);
  for (; end >= kBlockBytes; end -= kBlockBytes) {
    std::uint64_t any = 0;
    for (std::size_t i = end - kBlockBytes; i < end; i += sizeof any) {
      std::uint64_t word = 0;
      std::memcpy(&word, cells_ + i, sizeof word);
      any |= word;
    }
    // The byte loop below finds the exact end inside this block: if byte 100 is the last non-zero
    // one, the blocks stop at 128 and the result is 101. It also covers a remainder shorter than a
    // block.
    if (any != 0) break;
  }
  while (end > 0 && cells_[end - 1] == 0) --end;
  return static_cast<std::int32_t>(end);
}

bool Page::guardsIntact() const {
  return !guardsBroken_ && guardIntact(cells_ - guardBytes_, guardBytes_) &&
         guardIntact(cells_ + heldBytes_, guardBytes_);
}

}  // namespace halfblock
