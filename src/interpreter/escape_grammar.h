#pragma once
// The shape of the bytes the interpreter reads: which bytes steer it, which
// end a sequence, and which command a sequence's last byte names. Facts of
// the byte stream only; what a command does is the rule's (interpreter.cpp).
//
// A sequence begins with ESC and is collected into a 256-byte buffer, the
// ESC at index 0. A sequence that begins ESC "[" ends at its first final
// byte (0x40-0x7E) from its third byte on; only the letters below carry a
// command, any other final byte ends the sequence with none. Other
// sequences end only at one of the letters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halfblock {

inline constexpr std::uint8_t kEscapeByte = 27;
inline constexpr std::uint8_t kControlSequenceMark = '[';
inline constexpr std::uint8_t kFirstFinalByte = 0x40;
inline constexpr std::uint8_t kLastFinalByte = 0x7E;
inline constexpr std::uint8_t kCarriageReturnByte = 13;
inline constexpr std::uint8_t kLineFeedByte = 10;

// Parameter bytes start after the ESC and the byte that follows it.
inline constexpr int kFirstParameterIndex = 2;
// Only the first 10 parameter bytes of a sequence reach the executor.
inline constexpr std::size_t kParameterBytes = 10;

// The bytes that end a sequence; a letter's 1-based place is its command.
inline constexpr std::string_view FinalLetters = "ABCDfHhJKlmnpRsu";
// Sequences ending in one of these are dropped without a command. Reset mode
// (l) is not among them: a page knows one mode, iCE colours.
inline constexpr std::string_view IgnoredLetters = "pnR";

// What a finished sequence asks for.
enum class EscapeCommand : std::uint8_t {
  kNone = 0,
  kCursorUp = 1,         // A
  kCursorDown = 2,       // B
  kCursorForward = 3,    // C
  kCursorBack = 4,       // D
  kPositionF = 5,        // f
  kPositionH = 6,        // H, the same as f
  kSetMode = 7,          // h
  kErasePage = 8,        // J
  kEraseRowEnd = 9,      // K
  kResetMode = 10,       // l
  kRendition = 11,       // m
  kStatusReport = 12,    // n
  kPrivate = 13,         // p
  kPositionReport = 14,  // R
  kSaveCursor = 15,      // s
  kRestoreCursor = 16,   // u
};

using CommandTable = std::array<EscapeCommand, 256>;
constexpr CommandTable makeCommandTable() {
  CommandTable table{};
  for (std::size_t i = 0; i < FinalLetters.size(); ++i) {
    table[static_cast<std::uint8_t>(FinalLetters[i])] = static_cast<EscapeCommand>(i + 1);
  }
  return table;
}
inline constexpr CommandTable kCommandOfByte = makeCommandTable();

// Whether a finished sequence is dropped without running anything.
constexpr bool isIgnored(EscapeCommand command) {
  if (command == EscapeCommand::kNone) return true;  // a final byte that is no letter
  for (char letter : IgnoredLetters) {
    if (kCommandOfByte[static_cast<std::uint8_t>(letter)] == command) return true;
  }
  return false;
}

// Bytes that end a run of characters.
constexpr bool breaksRun(std::uint8_t b) {
  return b == kEscapeByte || b == kCarriageReturnByte || b == kLineFeedByte;
}

constexpr bool isFinalByte(std::uint8_t b) {
  return b >= kFirstFinalByte && b <= kLastFinalByte;
}

// Whether `b`, just stored at `index`, completes the sequence in `buffer`:
// one of the command letters, or after ESC "[" any final byte, so that the
// text behind a sequence this page cannot show (24-bit colour, device
// queries) is drawn rather than taken for parameters. Once 256 bytes have
// wrapped the index over the ESC, nothing completes it. Every letter is a
// final byte too, so the range test alone passes over parameter bytes.
constexpr bool completesSequence(const std::uint8_t* buffer, std::uint8_t index, std::uint8_t b) {
  return isFinalByte(b) && buffer[0] == kEscapeByte &&
         (kCommandOfByte[b] != EscapeCommand::kNone ||
          (index >= kFirstParameterIndex && buffer[1] == kControlSequenceMark));
}

}  // namespace halfblock
