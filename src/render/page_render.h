#pragma once
// The two forms in which the render tool prints a loaded page.
//
// Colour text: one line per page row from row 1 to the last row the art
// reached, W cells at most, each cell's glyph as UTF-8 through the CP437 table and its
// colours as SGR (24-bit by default), exactly as the VGA shows them (its DAC colours
// through the attribute mapping; with blinking enabled attribute bit 7 is
// SGR 5 on a dark background). Trailing empty cells (character 0 on
// attribute 0, which is what a cell no byte reached holds) are left out, and
// every line that set colours ends with an SGR reset. Only glyphs and the
// tool's own SGR sequences reach the output, never a byte of the file as it
// stands.
//
// Cell dump: "extent N" (the loaded extent as the load loop returned it),
// with " columns W" after it on a page of W columns other than 80; then rows
// from row 1 on, W cells a line, each four upper-case hex digits
// (character byte, attribute byte), separated by single blanks. The rows
// are the 400 of the page of old, or as many as the art reached when it
// reached more, and never more than the page's row limit R.

#include <cstdint>
#include <string>

#include "decoders/decoded_picture.h"
#include "interpreter/page.h"
#include "platform/host/terminal_colour.h"
#include "platform/vga/vga.h"

namespace halfblock {

// The last row (0 to R) that the art reached: the last row a view of the
// loaded extent scrolls to, or the lowest row holding a non-empty cell,
// whichever lies further down.
std::int32_t lastRowReached(const Page& page, std::int32_t loadedExtent);

// The colours go out in the form the mode names: 24-bit, or the nearest of
// xterm's fixed colours, or the nearest of the 16 ANSI colours.
std::string renderColourText(const Page& page, std::int32_t loadedExtent, const Vga& vga,
                             ColourMode mode = ColourMode::kTrueColour);

// Rows of a page, from 1; none when last is above first.
struct RowSpan {
  std::int32_t first = 1;
  std::int32_t last = 0;
};

// The rows in the colour-text form, whole.
std::string renderColourRows(const Page& page, RowSpan rows, const Vga& vga, ColourMode mode);
// The rows in the colour-text form, a screen's width of them from a column
// (from 1) that leaves that width on the page.
std::string renderColourRows(const Page& page, RowSpan rows, std::int32_t firstColumn,
                             const Vga& vga, ColourMode mode);

// The rows a cell dump holds at least (on a page of at least as many).
inline constexpr std::int32_t kFewestDumpRows = 400;

std::string renderCellDump(const Page& page, std::int32_t loadedExtent);

// Puts a file's 16 colours into the DAC entries the text colours show, so
// that what is rendered through `vga` shows the file's colours.
void showFilePalette(Vga& vga, const ArtPalette& palette);

}  // namespace halfblock
