/*
 * Turns a loaded page into one of two strings, coloured terminal text or a dump of hex digits.
 * Output of a whole page first settles its depth through lastRowReached, which weighs the loaded
 * extent against a scan for the lowest non-empty cell. Colour text is appended row by row and asks
 * the Vga for its colours as it goes, so showFilePalette and the blink setting must come before
 * rendering. The dump sizes its string up front and fills it through a raw pointer.
 */
#include "render/page_render.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "core/cp437.h"
#include "interpreter/load_art.h"

namespace halfblock {

namespace {

constexpr const char* kReset = "\x1b[0m";

// The byte offset of a column's Cell within its row.
constexpr std::size_t cellInRow(std::int32_t column) {
  return static_cast<std::size_t>(column - 1) * kCellBytes;
}

bool cellEmpty(std::span<const std::uint8_t> cells, std::int32_t column) {
  // Both bytes must be 0: character 0 on a coloured background still shows, so it counts as used.
  return cells[cellInRow(column)] == 0 && cells[cellInRow(column) + 1] == 0;
}

// Columns of a row's cells up to the last non-empty one (0 when all are
// empty).
std::int32_t usedColumns(std::span<const std::uint8_t> cells) {
  // Scanned from the right, so empty cells between used ones stay in the row.
  for (auto column = static_cast<std::int32_t>(cells.size() / kCellBytes); column > 0; --column) {
    if (!cellEmpty(cells, column)) return column;
  }
  return 0;
}

// Rows the page does not hold yet are empty.
std::int32_t lowestUsedRow(const Page& page) {
  for (std::int32_t row = page.heldBytes() / page.rowBytes(); row > 0; --row) {
    if (usedColumns(page.row(row)) > 0) return row;
  }
  return 0;
}

// One colour as the SGR parameters of its mode.
void appendColour(std::string& out, const DacColour& colour, bool foreground, ColourMode mode) {
  appendColourParameters(out, colourCode(rgbOf(colour), mode), foreground, mode);
}

void appendRendition(std::string& out, TextAttribute attribute, const Vga& vga, ColourMode mode) {
  const ShownColours shown = shownColours(attribute, vga.blinkEnabled());
  // The leading 0 clears the blink of the cell before, which would otherwise carry on into a
  // steady one.
  out += shown.blink ? "\x1b[0;5;" : "\x1b[0;";
  appendColour(out, vga.colourOf(shown.foreground), true, mode);
  out += ';';
  appendColour(out, vga.colourOf(shown.background), false, mode);
  out += 'm';
}

void appendColourRow(std::string& out, std::span<const std::uint8_t> cells, const Vga& vga,
                     ColourMode mode) {
  const std::int32_t columns = usedColumns(cells);
  for (std::int32_t column = 1; column <= columns; ++column) {
    const std::size_t offset = cellInRow(column);
    // Every line starts from the reset, so its first cell always sets colours.
    if (column == 1 || cells[offset + 1] != cells[offset - 1]) {
      appendRendition(out, cells[offset + 1], vga, mode);
    }
    appendCp437AsUtf8(out, cells[offset]);
  }
  // Reset before the newline, so a background colour does not run into the next line. An empty row
  // is a bare newline.
  if (columns > 0) out += kReset;
  out += '\n';
}

// Cell dump lines: W cells of four digits, a blank between two, a newline.
constexpr std::size_t kHexDigitsPerCell = 4;
constexpr std::size_t kDumpBytesPerCell = kHexDigitsPerCell + 1;

// The two upper-case hex digits of every byte value, so a cell costs two
// copies rather than a formatted print.
using HexPair = std::array<char, 2>;
constexpr std::array<HexPair, 256> kHexPairs = [] {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  constexpr unsigned kNibbleBits = 4;
  constexpr unsigned kNibbleMask = 0xF;
  std::array<HexPair, 256> pairs{};
  for (unsigned value = 0; value < pairs.size(); ++value) {
    // The high nibble comes first: 0x4E gives 4 and 14, so '4' and 'E'.
    pairs[value] = {kDigits[value >> kNibbleBits], kDigits[value & kNibbleMask]};
  }
  return pairs;
}();

// Returns the position after the two digits; the caller must have made room for them.
char* appendHexByte(char* next, std::uint8_t value) {
  const HexPair& pair = kHexPairs[value];
  *next++ = pair[0];
  *next++ = pair[1];
  return next;
}

}  // namespace

std::int32_t lastRowReached(const Page& page, std::int32_t loadedExtent) {
  return std::max(page.rowsBefore(loadedExtent), lowestUsedRow(page));
}

std::string renderColourText(const Page& page, std::int32_t loadedExtent, const Vga& vga,
                             ColourMode mode) {
  // With no row reached the span is 1 to 0, and the result is an empty string.
  return renderColourRows(page, RowSpan{1, lastRowReached(page, loadedExtent)}, vga, mode);
}

std::string renderColourRows(const Page& page, RowSpan rows, const Vga& vga, ColourMode mode) {
  std::string out;
  for (std::int32_t row = rows.first; row <= rows.last; ++row) {
    appendColourRow(out, page.row(row), vga, mode);
  }
  return out;
}

std::string renderColourRows(const Page& page, RowSpan rows, std::int32_t firstColumn,
                             const Vga& vga, ColourMode mode) {
  std::string out;
  for (std::int32_t row = rows.first; row <= rows.last; ++row) {
    appendColourRow(out, page.screenRow(row, firstColumn), vga, mode);
  }
  return out;
}

std::string renderCellDump(const Page& page, std::int32_t loadedExtent) {
  const PageGeometry& geometry = page.geometry();
  std::string out = "extent " + std::to_string(loadedExtent);
  if (geometry.columns != kScreenColumns) out += " columns " + std::to_string(geometry.columns);
  out += '\n';
  const std::size_t header = out.size();
  // The row limit is applied last, so it wins over the minimum: 120 rows reached give 400, 650
  // give 650, but a limit of 200 gives 200.
  const std::int32_t rows =
      std::min(geometry.rowLimit, std::max(kFewestDumpRows, lastRowReached(page, loadedExtent)));
  // Must match exactly what the loops write, as they check no bounds. A row of 80 columns takes
  // 320 digits, 79 blanks and a newline: 400 bytes, or 80 times 5.
  out.resize(header + static_cast<std::size_t>(rows) * static_cast<std::size_t>(geometry.columns) *
                          kDumpBytesPerCell);
  char* next = out.data() + header;
  for (std::int32_t row = 1; row <= rows; ++row) {
    const std::span<const std::uint8_t> cells = page.row(row);
    for (std::int32_t column = 1; column <= geometry.columns; ++column) {
      const std::size_t offset = cellInRow(column);
      if (column > 1) *next++ = ' ';
      next = appendHexByte(next, cells[offset]);
      next = appendHexByte(next, cells[offset + 1]);
    }
    *next++ = '\n';
  }
  return out;
}

void showFilePalette(Vga& vga, const ArtPalette& palette) {
  for (int colour = 0; colour < kTextColours; ++colour) {
    const PaletteEntry& shown = palette[colour];
    // Stored at the DAC index the Vga gives for the colour, which need not equal the colour's own
    // number.
    vga.dacEntry(vga.dacIndexOfColour(colour)) = DacColour{shown.red, shown.green, shown.blue};
  }
}

}  // namespace halfblock
