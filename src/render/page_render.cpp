#include "render/page_render.h"

#include <algorithm>
#include <cstdio>

#include "core/cp437.h"
#include "interpreter/load_art.h"

namespace halfblock {

namespace {

constexpr const char* kReset = "\x1b[0m";

bool cellEmpty(const PageBuffer& page, std::int32_t offset) {
  return page[offset] == 0 && page[offset + 1] == 0;
}

// Columns of a row up to its last non-empty cell (0 when the row is empty).
std::int32_t usedColumns(const PageBuffer& page, std::int32_t row) {
  for (std::int32_t column = kScreenColumns; column > 0; --column) {
    if (!cellEmpty(page, cellOffset(column, row))) return column;
  }
  return 0;
}

std::int32_t lowestUsedRow(const PageBuffer& page) {
  for (std::int32_t row = kPageRows; row > 0; --row) {
    if (usedColumns(page, row) > 0) return row;
  }
  return 0;
}

void appendRgb(std::string& out, const DacColour& colour) {
  const Rgb rgb = rgbOf(colour);
  char text[16];
  std::snprintf(text, sizeof text, "%d;%d;%d", rgb.red, rgb.green, rgb.blue);
  out += text;
}

void appendRendition(std::string& out, TextAttribute attribute, const Vga& vga) {
  const ShownColours shown = shownColours(attribute, vga.blinkEnabled());
  out += shown.blink ? "\x1b[0;5;38;2;" : "\x1b[0;38;2;";
  appendRgb(out, vga.colourOf(shown.foreground));
  out += ";48;2;";
  appendRgb(out, vga.colourOf(shown.background));
  out += 'm';
}

void appendColourRow(std::string& out, const PageBuffer& page, std::int32_t row, const Vga& vga) {
  const std::int32_t columns = usedColumns(page, row);
  for (std::int32_t column = 1; column <= columns; ++column) {
    const std::int32_t offset = cellOffset(column, row);
    // Every line starts from the reset, so its first cell always sets colours.
    if (column == 1 || page[offset + 1] != page[offset - 1]) {
      appendRendition(out, page[offset + 1], vga);
    }
    appendCp437AsUtf8(out, page[offset]);
  }
  if (columns > 0) out += kReset;
  out += '\n';
}

}  // namespace

std::int32_t lastRowReached(const PageBuffer& page, std::int32_t loadedExtent) {
  return std::max(rowsBeforeExtent(loadedExtent), lowestUsedRow(page));
}

std::string renderColourText(const PageBuffer& page, std::int32_t loadedExtent, const Vga& vga) {
  std::string out;
  const std::int32_t rows = lastRowReached(page, loadedExtent);
  for (std::int32_t row = 1; row <= rows; ++row) appendColourRow(out, page, row, vga);
  return out;
}

std::string renderCellDump(const PageBuffer& page, std::int32_t loadedExtent) {
  std::string out = "extent " + std::to_string(loadedExtent) + '\n';
  char cell[8];
  for (std::int32_t row = 1; row <= kPageRows; ++row) {
    for (std::int32_t column = 1; column <= kScreenColumns; ++column) {
      const std::int32_t offset = cellOffset(column, row);
      std::snprintf(cell, sizeof cell, "%02X%02X", page[offset], page[offset + 1]);
      if (column > 1) out += ' ';
      out += cell;
    }
    out += '\n';
  }
  return out;
}

}  // namespace halfblock
