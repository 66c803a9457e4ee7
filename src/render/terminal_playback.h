#pragma once
// An art file played on the terminal of standard input and output at a line
// rate: the 25 rows shown are drawn frame by frame by the program's own
// terminal renderer (on the alternate screen, with the terminal guard's
// give-back on every way out), the cursor where the next byte goes. Once
// playback is over the terminal is given back and the rows shown last are
// what remains, as colour text with the cursor below them.
//
// A key ends playback early: the rest loads at once and the rows end where
// the finished file leaves the cursor. Ctrl-C ends it where it is.

#include <optional>
#include <string>

#include "platform/host/terminal_colour.h"
#include "sources/picture_source.h"

namespace halfblock {

struct PlayedPicture {
  std::string text;          // the rows shown last, in colour text
  bool interrupted = false;  // Ctrl-C ended playback
};

// Why standard input and output cannot play a file (not a terminal, or one
// smaller than 80x25), or nullopt when they can.
std::optional<std::string> playbackRefusal();

// Throws what reading the source throws, or std::system_error when the
// page cannot be had; the terminal is given back first. Open the source
// before, so that a file that cannot be opened is reported on a plain
// terminal.
PlayedPicture playInTerminal(PictureSource& source, int lineRate, ColourMode colours);

}  // namespace halfblock
