#pragma once
// Avatar/0's control codes, among ANSI text:
//   ^L          clears the page (as ESC [2J does) and sets attribute 3
//   ^Y c n      the character c, n times
//   ^V^A a      sets attribute a        ^V^B      turns blink on
//   ^V^C ^V^D   the cursor up, down     ^V^E ^V^F the cursor left, right
//   ^V^G        clears to the row's end
//   ^V^H r c    the cursor to row r, column c
// A ^V before any other byte is text, as is that byte.

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoders/code_filter.h"

namespace halfblock {

struct AvatarCodes {
  static constexpr std::size_t kLongest = 4;      // ^V^H r c
  static constexpr std::uint8_t kClear = 0x0C;    // ^L
  static constexpr std::uint8_t kCommand = 0x16;  // ^V
  static constexpr std::uint8_t kRepeat = 0x19;   // ^Y
  static constexpr bool startsCode(std::uint8_t b) {
    return b == kClear || b == kCommand || b == kRepeat;
  }
  static CodeMatch match(std::span<const std::uint8_t> code);
  static void execute(std::span<const std::uint8_t> code, Interpreter& interpreter);
};

using AvatarFilter = CodeFilter<AvatarCodes>;

}  // namespace halfblock
