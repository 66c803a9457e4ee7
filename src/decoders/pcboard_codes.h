#pragma once
// PCBoard's @ codes, among ANSI text:
//   @Xbf      the attribute: b the background digit, f the foreground digit,
//             in hexadecimal (so b's bit 3 is blink, f's bit 3 intensity)
//   @CLS@     clears the page and puts the cursor at row 1, column 1, as
//             ESC [2J does
//   @POS:n@   the cursor to column n (one or two digits) of its row
// Any other @ is text, and so is every @...@ code not named here.

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoders/code_filter.h"

namespace halfblock {

struct PcBoardCodes {
  static constexpr std::size_t kLongest = 8;  // "@POS:nn@"
  static constexpr bool startsCode(std::uint8_t b) { return b == '@'; }
  static CodeMatch match(std::span<const std::uint8_t> code);
  static void execute(std::span<const std::uint8_t> code, Interpreter& interpreter);
};

using PcBoardFilter = CodeFilter<PcBoardCodes>;

}  // namespace halfblock
