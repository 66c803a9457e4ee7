/*
 * Recognises Avatar codes and carries them out on an Interpreter. The match step tells from the
 * bytes gathered so far whether they are no code, part of one or a whole one; the execute step
 * then turns a whole code into cursor, colour, erase or text calls. It reads the operands without
 * checking the length, so it must be given only codes that matched whole.
 */
#include "decoders/avatar_codes.h"

#include <algorithm>
#include <array>

namespace halfblock {
namespace {

constexpr TextAttribute kClearedAttribute = 3;  // cyan on black

enum Command : std::uint8_t {
  kSetAttribute = 1,
  kBlinkOn,
  kUp,
  kDown,
  kLeft,
  kRight,
  kClearRowEnd,
  kPlace,
};

// How many bytes a ^V code has, by its second byte; 0 for none.
constexpr std::size_t commandBytes(std::uint8_t command) {
  switch (command) {
    case kSetAttribute:
      return 3;
    case kBlinkOn:
    case kUp:
    case kDown:
    case kLeft:
    case kRight:
    case kClearRowEnd:
      return 2;
    case kPlace:
      return 4;
    default:
      return 0;
  }
}

constexpr std::size_t kRepeatBytes = 3;

// Only the exact length is whole; a longer span would also answer kPart, so a code has to be tried
// as each byte arrives.
CodeMatch lengthMatch(std::size_t have, std::size_t whole) {
  if (whole == 0) return CodeMatch::kNone;
  return have == whole ? CodeMatch::kWhole : CodeMatch::kPart;
}

// The count is one byte, so it cannot exceed the 255 bytes of the run; a count of 0 feeds an empty
// span.
void repeat(std::uint8_t character, std::uint8_t count, Interpreter& interpreter) {
  std::array<std::uint8_t, 255> run{};
  run.fill(character);
  interpreter.feedBytes(std::span<const std::uint8_t>(run).first(count));
}

void command(std::span<const std::uint8_t> code, Interpreter& interpreter) {
  switch (code[1]) {
    case kSetAttribute:
      interpreter.setColours(attributeChange(code[2]));
      break;
    case kBlinkOn:
      interpreter.setColours(ColourChange{0xFF, 0, kBothFlags, kBlinkFlagBit});
      break;
    case kUp:
      interpreter.moveCursor(CursorMove::kUp, 1);
      break;
    case kDown:
      interpreter.moveCursor(CursorMove::kDown, 1);
      break;
    case kLeft:
      interpreter.moveCursor(CursorMove::kBack, 1);
      break;
    case kRight:
      interpreter.moveCursor(CursorMove::kForward, 1);
      break;
    case kClearRowEnd:
      interpreter.eraseRowEnd();
      break;
    default:  // kPlace
      // The code holds the row before the column, and a 0 in either becomes 1: operands 0, 5 give
      // column 5, row 1.
      interpreter.placeCursor(std::max<int>(code[3], 1), std::max<int>(code[2], 1));
      break;
  }
}

}  // namespace

CodeMatch AvatarCodes::match(std::span<const std::uint8_t> code) {
  switch (code[0]) {
    case kClear:
      return CodeMatch::kWhole;
    case kRepeat:
      return lengthMatch(code.size(), kRepeatBytes);
    default:  // ^V
      return code.size() < 2 ? CodeMatch::kPart : lengthMatch(code.size(), commandBytes(code[1]));
  }
}

void AvatarCodes::execute(std::span<const std::uint8_t> code, Interpreter& interpreter) {
  switch (code[0]) {
    case kClear:
      interpreter.erasePage();
      interpreter.setColours(attributeChange(kClearedAttribute));
      break;
    case kRepeat:
      repeat(code[1], code[2], interpreter);
      break;
    default:
      command(code, interpreter);
      break;
  }
}

}  // namespace halfblock
