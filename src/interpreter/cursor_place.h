#pragma once
// The cursor's place on a page and the steps that move it, the same for the
// rule and for span feeding: each path keeps a CursorPlace of its own (the
// span path in registers) and moves it only through these steps.
//
// Position, column and row move together so that
//   position = (row - 1) * rowBytes + (column - 1) * 2
// holds after every step. The column may stand above the page's width for a
// while (after a place or a forward move); the next fold brings column and
// row back to the place the position names.

#include <algorithm>
#include <cstdint>

#include "core/cell.h"
#include "interpreter/escape_grammar.h"

namespace halfblock {

// How wide the page's rows are: its Cells and its bytes.
struct RowWidth {
  std::int32_t columns = 0;
  std::int32_t rowBytes = 0;
};

inline constexpr std::int32_t kFirstColumn = 1;
inline constexpr std::int32_t kFirstRow = 1;

enum class CursorMove : std::uint8_t { kUp, kDown, kForward, kBack };

// The move of the commands A, B, C and D.
constexpr CursorMove moveOf(EscapeCommand command) {
  return static_cast<CursorMove>(static_cast<int>(command) -
                                 static_cast<int>(EscapeCommand::kCursorUp));
}
static_assert(moveOf(EscapeCommand::kCursorBack) == CursorMove::kBack);

struct CursorPlace {
  std::int32_t position = 0;  // byte offset of the current Cell
  std::int32_t column = 0;    // from 1
  std::int32_t row = 0;       // from 1

  // The position already names the folded place; column and row catch up.
  // A fold nearly always goes at most one row on, which needs no division.
  constexpr void wrapCursor(RowWidth width) {
    if (column <= width.columns) return;
    if (column <= 2 * width.columns) {
      column -= width.columns;
      ++row;
      return;
    }
    const std::int32_t past = column - 1;
    row += past / width.columns;
    column = past % width.columns + 1;
  }

  // `cells` characters written from here on, not yet folded.
  constexpr void advance(std::int32_t cells) {
    position += cells * kCellBytes;
    column += cells;
  }

  // Back to column 1 and down one row: a carriage return alone ends a line.
  constexpr void carriageReturn(RowWidth width) {
    position += width.rowBytes - (column - 1) * kCellBytes;
    column = kFirstColumn;
    ++row;
  }

  // Up stops at row 1, back at column 1; down and forward have no limit (a
  // position beyond the page ends the load). Every move folds.
  constexpr void move(CursorMove direction, std::int32_t n, RowWidth width) {
    switch (direction) {
      case CursorMove::kUp:
        n = std::min(n, row - 1);
        position -= n * width.rowBytes;
        row -= n;
        break;
      case CursorMove::kDown:
        position += n * width.rowBytes;
        row += n;
        break;
      case CursorMove::kForward:
        advance(n);
        break;
      case CursorMove::kBack:
        advance(-std::min(n, column - 1));
        break;
    }
    wrapCursor(width);
  }

  // No fold: a column beyond the width stays until the next character.
  constexpr void place(std::int32_t toColumn, std::int32_t toRow, RowWidth width) {
    position = (toRow - 1) * width.rowBytes + (toColumn - 1) * kCellBytes;
    column = toColumn;
    row = toRow;
  }
};

}  // namespace halfblock
