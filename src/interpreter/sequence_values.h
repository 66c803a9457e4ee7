#pragma once
// What a sequence's parameter text means: numbers, the place of a cursor
// position command, the count of a cursor move, and the colour change of a
// colour command. The text is what reaches the executor: at most the first
// 10 parameter bytes.

#include <array>
#include <cstdint>
#include <string_view>

#include "interpreter/colour_step.h"

namespace halfblock {

// ANSI colour k (0 black, 1 red, ... 7 white) as a PC text colour number.
inline constexpr std::array<std::uint8_t, 8> kAnsiToPcColour = {0, 4, 2, 6, 1, 5, 3, 7};
struct ColourMap {
  std::array<std::uint8_t, 8> foreground = kAnsiToPcColour;
  std::array<std::uint8_t, 8> background = kAnsiToPcColour;
};
inline constexpr ColourMap kColourMap{};

// The value of a parameter text, modulo 256: optional leading blanks, an
// optional sign, then decimal digits that fit a signed 32-bit number or "$"
// and hexadecimal digits that fit 32 bits. Anything else gives 0.
std::uint8_t parameterValue(std::string_view text);

// The count of a cursor move: an empty text moves by one; an explicit 0 or
// text that is no number moves by none.
std::int32_t moveCountOf(std::string_view parameterText);

// "row;column", the column text everything after the first ";". A value of
// 0 (and text that is no number) stands for row or column 1.
struct Place {
  std::int32_t column = 0;
  std::int32_t row = 0;
};
Place placeOf(std::string_view parameterText);

// What a colour command does, its values read left to right: the last
// colour of each kind wins, the flags' changes compose. Underline, reverse
// and the rest change nothing; bright foregrounds come only from bold,
// bright backgrounds only from blink in a file with iCE colours (elsewhere
// blink changes nothing).
ColourChange colourChangeOf(std::string_view parameterText, bool iceColours);

}  // namespace halfblock
