#pragma once
// Checks of the interpreter on arbitrary bytes, for its tests and its fuzz
// target: a load checked as it goes (after every span the cursor's position
// agrees with its column and row; no write has touched the guard bytes
// around the page), and feeding by spans against feeding byte by byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "interpreter/page.h"

namespace halfblock {

// Every place a load could reach if it ignored the page's edges lies
// within this many bytes of it: the loop feeds no byte once the position is
// past the limit, an erase reaches at most 2W + 2 bytes beyond the cursor,
// and a run's word stores 16 bytes.
constexpr std::size_t guardBytesOf(const PageGeometry& geometry) {
  constexpr std::size_t kGuardMargin = 256;
  return static_cast<std::size_t>(2 * boundedGeometry(geometry).rowBytes()) + kGuardMargin;
}

// A page with guardBytesOf(geometry) guard bytes on both sides of the rows
// it holds.
Page guardedPage(PageGeometry geometry);

bool cursorConsistent(const ArtCursor& cursor, const PageGeometry& geometry);

// Text in memory given to the load loop in spans of one length (one byte
// feeds the rule alone, longer ones span feeding too), so that the cursor
// each span leaves is checked before the next. The first fault is kept.
class CheckedMemoryText {
 public:
  CheckedMemoryText(std::span<const std::uint8_t> bytes, const Interpreter& interpreter,
                    const Page& page, std::size_t spanBytes = 1)
      : text_(bytes), interpreter_(interpreter), page_(page), spanBytes_(spanBytes) {}

  std::span<const std::uint8_t> text();
  void skip(std::size_t count) { text_.skip(count); }

  bool faultFound() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }

 private:
  void check();

  MemoryText text_;
  const Interpreter& interpreter_;
  const Page& page_;
  std::size_t spanBytes_ = 1;
  std::string fault_;
};

// A load of `bytes` into a fresh guarded page, its cursor checked after
// every span of `spanBytes` and its guards at the end: the first fault, or
// empty.
std::string checkedLoadFault(Interpreter& interpreter, std::span<const std::uint8_t> bytes,
                             PageGeometry geometry, std::size_t spanBytes = 1);

// The same text fed to two fresh machines, one byte at a time through
// feedByte with the load loop's stop rule, and in pieces cut at `cuts`
// (offsets in any order, each piece fed whole) through feedBytes. Names the
// first piece of state that differs, or is empty. `olderCells` fills both
// pages up to its size before the start, as Cells an earlier use left there.
std::string spanFeedDifference(std::span<const std::uint8_t> bytes, std::vector<std::size_t> cuts,
                               bool iceColours, PageGeometry geometry,
                               std::span<const std::uint8_t> olderCells = {});

}  // namespace halfblock
