#pragma once
// Pages as the interpreter tests expect them: runs of text at places of a
// page of any shape, and a comparison that names the first cells that differ.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/cell.h"
#include "interpreter/page.h"

namespace halfblock {

inline constexpr TextAttribute kGrey = 0x07;

// Text written from a column of a row on, all in one attribute; it may fold
// onto the next rows.
struct TextRun {
  int column = 1;
  int row = 1;
  std::string text;
  TextAttribute attribute = kGrey;
};

// A load from the state startPage leaves, into a page of `width` columns
// filled with one byte beforehand: afterwards the page holds exactly the
// runs on that filling, and the cursor stands at the given column and row.
struct PageCase {
  std::string name;
  std::string input;
  std::vector<TextRun> runs;
  int column = 1;
  int row = 1;
  std::uint8_t fill = 0;
  int width = kScreenColumns;
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

// A fresh page whose held bytes are all `fill`.
inline std::optional<Page> pageFilledWith(PageGeometry geometry, std::uint8_t fill) {
  auto page = Page::allocate(geometry);
  std::ranges::fill(page->bytes(), fill);
  return page;
}

inline std::optional<Page> pageWithRuns(PageGeometry geometry, const std::vector<TextRun>& runs,
                                        std::uint8_t fill = 0) {
  auto page = pageFilledWith(geometry, fill);
  for (const TextRun& run : runs) {
    std::int32_t offset = page->geometry().cellOffset(run.column, run.row);
    for (char ch : run.text) {
      page->holdThrough(offset);
      page->bytes()[offset] = static_cast<std::uint8_t>(ch);
      page->bytes()[offset + 1] = run.attribute;
      offset += kCellBytes;
    }
  }
  return page;
}

// Cell by cell over every row either page holds (a row one does not hold
// reads as empty); reports the first five that differ.
inline void expectSamePage(const Page& actual, const Page& expected) {
  const std::int32_t rows = std::max(actual.heldBytes(), expected.heldBytes()) / actual.rowBytes();
  int reported = 0;
  for (std::int32_t row = 1; row <= rows && reported < 5; ++row) {
    const std::span<const std::uint8_t> a = actual.row(row);
    const std::span<const std::uint8_t> e = expected.row(row);
    for (std::size_t offset = 0; offset < a.size() && reported < 5; offset += kCellBytes) {
      if (a[offset] == e[offset] && a[offset + 1] == e[offset + 1]) continue;
      ADD_FAILURE() << "cell at row " << row << ", column " << offset / kCellBytes + 1 << " holds "
                    << int{a[offset]} << "/" << int{a[offset + 1]} << ", expected "
                    << int{e[offset]} << "/" << int{e[offset + 1]};
      ++reported;
    }
  }
}

}  // namespace halfblock
