#pragma once
// An art file played on the terminal of standard input and output at a line
// rate, through a window of 80 columns and 25 rows that follows the cursor
// as the viewer's does: the window is drawn frame by frame by the program's own
// terminal renderer (on the alternate screen, with the terminal guard's
// give-back on every way out), the cursor where the next byte goes. Once
// playback is over the terminal is given back and the rows shown last are
// written after the give-back, within its deadline, as colour text with the
// cursor below them: the 80 columns shown, even of a wider page.
//
// + and - step the rate, Space pauses. Any other key ends playback early:
// the rest loads at once and the rows end where the finished file leaves
// the cursor. Ctrl-C ends it where it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/terminal_colour.h"
#include "sources/picture_source.h"

namespace halfblock {

// Why standard input and output cannot play a file (not a terminal, or one
// smaller than 80x25), or nullopt when they can.
std::optional<std::string> playbackRefusal();

// Plays the source in the colours asked for, or in those the terminal has,
// on a page that goes down to row `rowLimit` at most; true when Ctrl-C
// ended playback. Throws what reading the source throws, or
// std::system_error when the page cannot be had; the terminal is given
// back first. Open the source before, so that a file that cannot be opened
// is reported on a plain terminal.
bool playInTerminal(PictureSource& source, std::string_view name, int lineRate,
                    std::int32_t rowLimit, std::optional<ColourMode> colours);

}  // namespace halfblock
