#pragma once
// The art interpreter: turns the bytes of an art file (characters, carriage
// returns, line feeds and ANSI escape sequences) into Cells of a PageBuffer.
//
// It has no colour state of its own. Every Cell gets the console's current
// TextAttribute; colour commands change that attribute through the console,
// and the BoldFlag (bit 3) and BlinkFlag (bit 7) are applied to it before
// each byte outside a sequence.
//
// A sequence that begins ESC "[" ends at its first final byte (0x40-0x7E)
// from its third byte on; only the letters below carry a command, any other
// final byte ends the sequence with none. Other sequences end only at one of
// the letters.
//
// iCE colours: a file may ask for attribute bit 7 to give a bright
// background rather than blink, through its SAUCE record (startPage) or with
// ESC "[?33h" (ESC "[?33l" turns it off from there on). While it is on, SGR 5
// and 6 set the BlinkFlag; SGR 0 and 25 clear it. Otherwise SGR 5 does
// nothing and the flag stays clear.
//
// The cursor keeps position, column and row together so that
//   position = (row - 1) * 160 + (column - 1) * 2
// holds after every byte. The column may stand above 80 for a while (after a
// cursor-position or restore command); the next fold brings column and row
// back to the place the position names. The position may leave the page
// (above it after a restore when nothing was ever saved, below it after
// moves or text past row 400): Cells whose place lies outside bytes
// 0-63998 are dropped, the cursor arithmetic goes on unchanged.
//
// feedByte never tests the position against the page; the load loop stops
// once it is greater than 64000, and within that bound every value stays far
// inside 32 bits (and column and row inside 16 bits). feedBytes keeps to that
// bound itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "interpreter/known_sequences.h"
#include "interpreter/page_buffer.h"
#include "platform/console/console.h"

namespace halfblock {

// What a finished sequence asks for; the letters that name the commands
// are the interpreter's own.
enum class EscapeCommand : std::uint8_t;

// Only the first 10 parameter bytes of a sequence reach the executor.
inline constexpr std::size_t kParameterBytes = 10;

// ANSI colour k (0 black, 1 red, ... 7 white) as a PC text colour number.
inline constexpr std::array<std::uint8_t, 8> kAnsiToPcColour = {0, 4, 2, 6, 1, 5, 3, 7};
struct ColourMap {
  std::array<std::uint8_t, 8> foreground = kAnsiToPcColour;
  std::array<std::uint8_t, 8> background = kAnsiToPcColour;
};
inline constexpr ColourMap kColourMap{};

struct ArtCursor {
  std::int32_t position = 0;  // byte offset of the current Cell
  std::int16_t column = 0;    // from 1
  std::int16_t row = 0;       // from 1
  // Set only by the save-cursor command; 0 until the first one since the
  // program started, whatever file that was in.
  std::int16_t savedColumn = 0;
  std::int16_t savedRow = 0;
};

inline constexpr int kCollectorBytes = 256;
struct EscapeCollector {
  std::array<std::uint8_t, kCollectorBytes> buffer{};  // the ESC stands at index 0
  std::uint8_t index = 0;                              // wraps from 255 to 0
  bool collecting = false;
};

using BoldFlag = bool;
using BlinkFlag = bool;

// The value of a parameter text, modulo 256: optional leading blanks, an
// optional sign, then decimal digits that fit a signed 32-bit number or "$"
// and hexadecimal digits that fit 32 bits. Anything else gives 0.
std::uint8_t parameterValue(std::string_view text);

class Interpreter {
 public:
  explicit Interpreter(Console& console) : console_(console) {}

  // Program start-up: the collector goes idle and its buffer is cleared.
  void resetInterpreter();
  // Starts a file: the interpreter writes into `page` from now on (it must
  // outlive the load), the cursor goes to row 1, column 1, collecting stops,
  // bold and blink go off and the console's attribute becomes light grey on
  // black. iCE colours are on from the start when the file's record asks.
  // The saved cursor and the collector's buffer are kept. From here to the
  // end of the file only the interpreter writes the page: it keeps track of
  // where the page is still 0.
  void startPage(PageBuffer& page, bool iceColours = false);
  // One byte of the file, in file order. startPage must have come first.
  void feedByte(std::uint8_t b);
  // The next bytes of the file, with the state feeding them one by one with
  // feedByte gives, up to the first byte after which the position is
  // greater than 64000 (none when it already is). Returns how many were fed.
  std::size_t feedBytes(std::span<const std::uint8_t> bytes);

  const ArtCursor& cursor() const { return cursor_; }
  std::int32_t position() const { return cursor_.position; }
  BoldFlag bold() const { return bold_; }
  BlinkFlag blink() const { return blink_; }
  // Whether iCE colours are on at this point of the file.
  bool iceColours() const { return iceColours_; }
  // Whether the file has asked for iCE colours anywhere so far: its view
  // then shows attribute bit 7 as bright backgrounds.
  bool iceColoursAsked() const { return iceColoursAsked_; }
  const EscapeCollector& collector() const { return collector_; }

 private:
  void collectByte(std::uint8_t b);
  std::size_t feedStretch(std::span<const std::uint8_t> bytes);
  std::size_t collectSequence(std::span<const std::uint8_t> bytes);
  void completeSequence(EscapeCommand command);
  void interpretByte(std::uint8_t b);
  std::size_t writeRun(std::span<const std::uint8_t> bytes);
  void applyFlags();
  void carriageReturn();
  void writeCharacter(std::uint8_t b);
  void wrapCursor();

  void executeCommand(EscapeCommand command, std::string_view parameterText);
  void moveCursor(EscapeCommand command, std::string_view parameterText);
  void cursorUp(std::int32_t n);
  void cursorDown(std::int32_t n);
  void cursorForward(std::int32_t n);
  void cursorBack(std::int32_t n);
  void positionCursor(std::string_view parameterText);
  void goTo(std::int32_t column, std::int32_t row);
  void changeMode(std::string_view parameterText, bool on);
  void erasePage();
  void eraseRowEnd();
  void selectRendition(std::string_view parameterText);
  void setIceColours(bool on);
  std::uint8_t flagBits() const;
  void setFlagBits(std::uint8_t flags);
  void saveCursor();
  void restoreCursor();
  void zeroPageBytes(std::int32_t from, std::int32_t count);

  Console& console_;
  PageBuffer* page_ = nullptr;
  ArtCursor cursor_{};
  EscapeCollector collector_{};
  BoldFlag bold_ = false;
  BlinkFlag blink_ = false;
  bool iceColours_ = false;
  bool iceColoursAsked_ = false;
  // The page's bytes from here on have not been written since startPage,
  // and were 0 then.
  std::int32_t untouched_ = 0;
  KnownSequences known_;
};

}  // namespace halfblock
