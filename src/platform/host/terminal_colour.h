#pragma once
// How a terminal is told colours. Truecolour terminals get the DAC's colour
// exactly; the others get the nearest colour they have: xterm's fixed
// colours 16-255 (0-15 follow the user's theme, so they are never used for
// exact colours), or the 16 ANSI colours as a last resort.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vga/vga.h"

namespace halfblock {

enum class ColourMode : std::uint8_t { kTrueColour, kXterm256, kAnsi16 };

// Decided from the environment alone, so no terminfo library is needed:
// COLORTERM "truecolor" or "24bit", or a TERM of a "-direct" terminfo
// entry, means truecolour; a TERM naming "256color", or one of the xterm
// family (xterm, xterm-*, screen*, tmux*, rxvt-unicode*, vte*, konsole*,
// alacritty, foot*, kitty*, wezterm), which all have at least xterm's 256,
// means xterm's 256; all else (linux, vt100, ansi, dumb, names we do not
// know, and the family's own -16color, -8color and -mono entries) gets 16.
// Empty views stand for unset variables.
ColourMode detectColourMode(std::string_view colorterm, std::string_view term);

// Whether to ask the terminal if it takes 24-bit colour: not when the
// environment already says so, and not on the Linux console, whose ESC P
// sets its palette, nor on a dumb terminal.
bool shouldAskForTrueColour(ColourMode announced, std::string_view term);

// Asks whether the terminal takes 24-bit colour, two ways: XTGETTCAP for
// the RGB and Tc capabilities, and DECRQSS for the pen after setting a
// direct background colour in its most widely read form (then the pen is
// reset). It ends with a request
// for the primary device attributes, which nearly every terminal answers,
// and answers in order: once that answer is in, no other is coming.
inline constexpr std::string_view kTrueColourQuery =
    "\x1bP+q524742\x1b\\"                    // XTGETTCAP RGB
    "\x1bP+q5463\x1b\\"                      // XTGETTCAP Tc
    "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"  // DECRQSS of the pen, the probe set
    "\x1b[c";
// Whether a status string (its text between ESC P and ST) answers the query
// with yes: the RGB or Tc capability is there, or the pen came back with the
// direct colour that was set.
bool answersTrueColour(std::string_view statusString);

// The nearest of xterm's fixed colours 16-255 (the 6x6x6 cube and the grey
// ramp), by squared distance.
int nearestXterm256(Rgb c);
// The nearest of the 16 ANSI colours, numbered as SGR numbers them
// (0 black, 1 red, ..., 8-15 the bright ones), by squared distance to the
// standard VGA shades.
int nearestAnsi16(Rgb c);

// A colour as the code a mode names it by: 0xRRGGBB for truecolour, the
// xterm or the ANSI colour number otherwise. Equal codes draw alike.
std::uint32_t colourCode(Rgb c, ColourMode mode);
// The SGR parameters that select a colour's code as the foreground or the
// background: "38;2;R;G;B" or "38;5;N" (48 for a background), or the ANSI
// 30-37 and 90-97 (40-47 and 100-107).
void appendColourParameters(std::string& sgr, std::uint32_t code, bool foreground, ColourMode mode);

}  // namespace halfblock
