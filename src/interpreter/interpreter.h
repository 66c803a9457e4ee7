#pragma once
// The art interpreter: turns the bytes of an art file (characters, carriage
// returns, line feeds and ANSI escape sequences) into Cells of a Page.
//
// feedByte (interpreter.cpp) is the rule: what every byte does.
// feedBytes (span_feed.cpp) feeds a span faster and is proved equal to it.
//
// It has no colour state of its own. Every Cell gets the console's current
// TextAttribute; colour commands change that attribute, and the bold and
// blink flags are brought into it before each byte outside a sequence (see
// colour_step.h). The grammar of sequences is in escape_grammar.h, what their
// parameters mean in sequence_values.h.
//
// iCE colours: a file may ask for attribute bit 7 to give a bright
// background rather than blink, through its SAUCE record (startPage) or with
// ESC "[?33h" (ESC "[?33l" turns it off from there on). While it is on, SGR 5
// and 6 set the blink flag; SGR 0 and 25 clear it. Otherwise SGR 5 does
// nothing and the flag stays clear.
//
// The cursor (cursor_place.h) may leave the page: above it after a restore
// when nothing was ever saved, below it after moves or text past the row
// limit. Cells whose place lies outside bytes 0 to 2W x R - 2 are dropped;
// the cursor arithmetic goes on unchanged. feedByte never tests the
// position against the limit: the load loop stops once it is greater than
// the limit (pastPage), and within that bound every value stays inside 32
// bits (see kMostPageBytes). feedBytes keeps to that bound itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "interpreter/colour_step.h"
#include "interpreter/cursor_place.h"
#include "interpreter/escape_grammar.h"
#include "interpreter/known_sequences.h"
#include "interpreter/page.h"
#include "platform/console/console.h"

namespace halfblock {

struct ArtCursor : CursorPlace {
  // Set only by the save-cursor command; 0 until the first one since the
  // program started, whatever file that was in (a row below the next page's
  // limit is kept as the row just below it).
  std::int32_t savedColumn = 0;
  std::int32_t savedRow = 0;
};

using BoldFlag = bool;
using BlinkFlag = bool;

inline constexpr int kCollectorBytes = 256;
struct EscapeCollector {
  std::array<std::uint8_t, kCollectorBytes> buffer{};  // the ESC stands at index 0
  std::uint8_t index = 0;                              // wraps from 255 to 0
  bool collecting = false;
};

class Interpreter {
 public:
  explicit Interpreter(Console& console) : console_(console) {}

  // Program start-up: the collector goes idle and its buffer is cleared.
  void resetInterpreter();
  // Starts a file: the interpreter writes into `page` from now on (it must
  // outlive the load) and takes its width and limit from it, the cursor
  // goes to row 1, column 1, collecting stops, bold and blink go off and the
  // console's attribute becomes light grey on black. iCE colours are on
  // from the start when the file's record asks. The saved cursor and the
  // collector's buffer are kept. From here to the end of the file only the
  // interpreter writes the page: it keeps track of where the page is still 0.
  void startPage(Page& page, bool iceColours = false);
  // One byte of the file, in file order. startPage must have come first.
  void feedByte(std::uint8_t b);
  // The next bytes of the file, with the state feeding them one by one with
  // feedByte gives, up to the first byte after which the position is past
  // the page (none when it already is). Returns how many were fed.
  std::size_t feedBytes(std::span<const std::uint8_t> bytes);
  // Whether the position is greater than the page's limit, where a load stops.
  bool pastPage() const { return cursor_.position > limit_; }

  // The shape of the page the file goes to.
  const PageGeometry& pageGeometry() const { return page_->geometry(); }
  const ArtCursor& cursor() const { return cursor_; }
  std::int32_t position() const { return cursor_.position; }
  BoldFlag bold() const { return (flags_ & kBoldFlagBit) != 0; }
  BlinkFlag blink() const { return (flags_ & kBlinkFlagBit) != 0; }
  // Whether iCE colours are on at this point of the file.
  bool iceColours() const { return iceColours_; }
  // Whether the file has asked for iCE colours anywhere so far: its view
  // then shows attribute bit 7 as bright backgrounds.
  bool iceColoursAsked() const { return iceColoursAsked_; }
  const EscapeCollector& collector() const { return collector_; }

  // The commands' own steps, for the codes other text formats (PCBoard,
  // Avatar) put among ANSI text, called between spans of it.
  void setColours(const ColourChange& change);
  void moveCursor(CursorMove move, std::int32_t n) { cursor_.move(move, n, width_); }
  // No fold, as for H.
  void placeCursor(std::int32_t column, std::int32_t row) { cursor_.place(column, row, width_); }
  void erasePage();
  void eraseRowEnd();

 private:
  // The rule's pieces (interpreter.cpp).
  void collectByte(std::uint8_t b);
  void completeSequence(EscapeCommand command);
  void interpretByte(std::uint8_t b);
  void writeCharacter(std::uint8_t b);
  void storeBeyondHeld(std::int32_t position, std::uint8_t b);
  void executeCommand(EscapeCommand command, std::string_view parameterText);
  void positionCursor(std::string_view parameterText);
  void changeMode(std::string_view parameterText, bool on);
  void zeroPageBytes(std::int32_t from, std::int32_t count);
  void selectRendition(std::string_view parameterText);
  void setIceColours(bool on);
  void saveCursor();
  void restoreCursor();
  void takePageFacts();

  // Span feeding (span_feed.cpp).
  std::size_t feedStretch(std::span<const std::uint8_t> bytes);

  Console& console_;
  Page* page_ = nullptr;
  // The page's facts, taken at the start and whenever it grows.
  std::uint8_t* cells_ = nullptr;
  std::int32_t heldBytes_ = 0;
  std::int32_t limit_ = 0;
  RowWidth width_{};
  ArtCursor cursor_{};
  EscapeCollector collector_{};
  std::uint8_t flags_ = 0;  // kBoldFlagBit, kBlinkFlagBit
  bool iceColours_ = false;
  bool iceColoursAsked_ = false;
  // The page's bytes from here on have not been written since startPage,
  // and were 0 then.
  std::int32_t untouched_ = 0;
  KnownSequences known_;
};

}  // namespace halfblock
