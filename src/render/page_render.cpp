#include "render/page_render.h"

#include <algorithm>
#include <array>
#include <string_view>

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

// One colour as the SGR parameters of its mode.
void appendColour(std::string& out, const DacColour& colour, bool foreground, ColourMode mode) {
  appendColourParameters(out, colourCode(rgbOf(colour), mode), foreground, mode);
}

void appendRendition(std::string& out, TextAttribute attribute, const Vga& vga, ColourMode mode) {
  const ShownColours shown = shownColours(attribute, vga.blinkEnabled());
  out += shown.blink ? "\x1b[0;5;" : "\x1b[0;";
  appendColour(out, vga.colourOf(shown.foreground), true, mode);
  out += ';';
  appendColour(out, vga.colourOf(shown.background), false, mode);
  out += 'm';
}

void appendColourRow(std::string& out, const PageBuffer& page, std::int32_t row, const Vga& vga,
                     ColourMode mode) {
  const std::int32_t columns = usedColumns(page, row);
  for (std::int32_t column = 1; column <= columns; ++column) {
    const std::int32_t offset = cellOffset(column, row);
    // Every line starts from the reset, so its first cell always sets colours.
    if (column == 1 || page[offset + 1] != page[offset - 1]) {
      appendRendition(out, page[offset + 1], vga, mode);
    }
    appendCp437AsUtf8(out, page[offset]);
  }
  if (columns > 0) out += kReset;
  out += '\n';
}

// Cell dump lines: 80 cells of four digits, a blank between two, a newline.
constexpr std::size_t kHexDigitsPerCell = 4;
constexpr std::size_t kDumpLineBytes = kScreenColumns * (kHexDigitsPerCell + 1);
constexpr std::size_t kDumpBytes = kPageRows * kDumpLineBytes;

// The two upper-case hex digits of every byte value, so a cell costs two
// copies rather than a formatted print.
using HexPair = std::array<char, 2>;
constexpr std::array<HexPair, 256> kHexPairs = [] {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  constexpr unsigned kNibbleBits = 4;
  constexpr unsigned kNibbleMask = 0xF;
  std::array<HexPair, 256> pairs{};
  for (unsigned value = 0; value < pairs.size(); ++value) {
    pairs[value] = {kDigits[value >> kNibbleBits], kDigits[value & kNibbleMask]};
  }
  return pairs;
}();

char* appendHexByte(char* next, std::uint8_t value) {
  const HexPair& pair = kHexPairs[value];
  *next++ = pair[0];
  *next++ = pair[1];
  return next;
}

}  // namespace

std::int32_t lastRowReached(const PageBuffer& page, std::int32_t loadedExtent) {
  return std::max(rowsBeforeExtent(loadedExtent), lowestUsedRow(page));
}

std::string renderColourText(const PageBuffer& page, std::int32_t loadedExtent, const Vga& vga,
                             ColourMode mode) {
  return renderColourRows(page, 1, lastRowReached(page, loadedExtent), vga, mode);
}

std::string renderColourRows(const PageBuffer& page, std::int32_t firstRow, std::int32_t lastRow,
                             const Vga& vga, ColourMode mode) {
  std::string out;
  for (std::int32_t row = firstRow; row <= lastRow; ++row)
    appendColourRow(out, page, row, vga, mode);
  return out;
}

std::string renderCellDump(const PageBuffer& page, std::int32_t loadedExtent) {
  std::string out = "extent " + std::to_string(loadedExtent) + '\n';
  const std::size_t header = out.size();
  out.resize(header + kDumpBytes);
  char* next = out.data() + header;
  for (std::int32_t row = 1; row <= kPageRows; ++row) {
    for (std::int32_t column = 1; column <= kScreenColumns; ++column) {
      const std::int32_t offset = cellOffset(column, row);
      if (column > 1) *next++ = ' ';
      next = appendHexByte(next, page[offset]);
      next = appendHexByte(next, page[offset + 1]);
    }
    *next++ = '\n';
  }
  return out;
}

}  // namespace halfblock
