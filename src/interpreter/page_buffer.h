#pragma once
// The page the art is drawn into: 400 rows of 80 Cells, laid out exactly like
// colour text-mode video memory, so any 25 consecutive rows (4000 bytes) can
// be copied to the screen unchanged. The Cell at row r, column c (from 1)
// starts at byte (r - 1) * 160 + (c - 1) * 2. A Cell no byte has reached is
// character 0 on attribute 0, an empty black cell.

#include <array>
#include <cstdint>
#include <memory>

#include "core/cell.h"

namespace halfblock {

inline constexpr std::int32_t kPageRows = 400;
inline constexpr std::int32_t kPageBytes = kPageRows * kRowBytes;  // 64000
// The last byte offset at which a whole Cell still fits on the page.
inline constexpr std::int32_t kLastCellOffset = kPageBytes - kCellBytes;  // 63998

using PageBuffer = std::array<std::uint8_t, kPageBytes>;

// Whether the Cell at a byte position lies inside the page.
constexpr bool cellOnPage(std::int32_t position) {
  return position >= 0 && position <= kLastCellOffset;
}

// A fresh, zero-filled page for one view, or null when the memory cannot be
// had (the caller turns that into run-time error 203).
std::unique_ptr<PageBuffer> allocatePageBuffer();

}  // namespace halfblock
