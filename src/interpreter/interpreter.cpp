// The rule: what each byte of an art file does, one byte at a time.

#include "interpreter/interpreter.h"

#include <algorithm>

#include "interpreter/colour_step.h"
#include "interpreter/sequence_values.h"

namespace halfblock {

namespace {

// The first row wholly past a page's limit, counted from the limit.
constexpr std::int32_t kRowsPastLimit = 2;
// J clears the page's first rows, those the screen shows.
constexpr std::int32_t kErasedRows = kScreenRows;
// resetInterpreter clears all but the last byte of the collector.
constexpr int kBytesClearedOnReset = kCollectorBytes - 1;
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr std::string_view kIceColoursMode = "?33";

}  // namespace

void Interpreter::resetInterpreter() {
  collector_.index = 0;
  collector_.collecting = false;
  std::fill_n(collector_.buffer.begin(), kBytesClearedOnReset, std::uint8_t{0});
}

void Interpreter::startPage(Page& page, bool iceColours) {
  page_ = &page;
  takePageFacts();
  // A row saved on an earlier page, taller than this one, could name a place
  // beyond 32 bits here; any row below the limit stops the load alike.
  cursor_.savedRow = std::min(cursor_.savedRow, page.geometry().rowLimit + kRowsPastLimit);
  cursor_.place(kFirstColumn, kFirstRow, width_);
  collector_.collecting = false;
  flags_ = 0;
  setIceColours(iceColours);
  iceColoursAsked_ = iceColours;
  untouched_ = page.zeroFrom();
  console_.setBackground(kBlack);
  console_.setForeground(kLightGrey);
}

void Interpreter::takePageFacts() {
  cells_ = page_->bytes().data();
  heldBytes_ = page_->heldBytes();
  limit_ = page_->limitBytes();
  width_ = {page_->geometry().columns, page_->rowBytes()};
}

void Interpreter::feedByte(std::uint8_t b) {
  // An ESC always starts a new sequence, dropping an unfinished one.
  if (b == kEscapeByte) {
    collector_.index = 0;
    collector_.collecting = true;
  }
  if (collector_.collecting) {
    collectByte(b);
  } else {
    interpretByte(b);
  }
}

void Interpreter::collectByte(std::uint8_t b) {
  collector_.buffer[collector_.index] = b;
  if (completesSequence(collector_.buffer.data(), collector_.index, b)) {
    completeSequence(kCommandOfByte[b]);
    return;
  }
  ++collector_.index;
}

// Kept out of line: inlined, its stack frame would be paid on every byte.
[[gnu::noinline]] void Interpreter::completeSequence(EscapeCommand command) {
  if (!isIgnored(command)) {
    const int count =
        std::clamp(collector_.index - kFirstParameterIndex, 0, static_cast<int>(kParameterBytes));
    const auto* first =
        reinterpret_cast<const char*>(collector_.buffer.data()) + kFirstParameterIndex;
    executeCommand(command, std::string_view(first, static_cast<std::size_t>(count)));
  }
  collector_.index = 0;
  collector_.collecting = false;
}

// Colour commands leave the flags' bits to the flags, which bring them back
// for every byte.
void Interpreter::interpretByte(std::uint8_t b) {
  console_.setTextAttribute(withFlags(console_.textAttribute(), flags_));
  if (b == kCarriageReturnByte) {
    cursor_.carriageReturn(width_);
  } else if (b != kLineFeedByte) {
    writeCharacter(b);
  }
  cursor_.wrapCursor(width_);
}

// Every byte but CR and LF is a character, control codes included.
void Interpreter::writeCharacter(std::uint8_t b) {
  // The cursor is read before anything is stored: a store through the page's
  // bytes may alias any member.
  const std::int32_t position = cursor_.position;
  if (static_cast<std::uint32_t>(position) < static_cast<std::uint32_t>(heldBytes_)) {
    untouched_ = std::max(untouched_, position + kCellBytes);
    std::uint8_t* cell = cells_ + position;
    cell[0] = b;
    cell[1] = console_.textAttribute();
  } else if (position >= 0 && position <= limit_ - kCellBytes) [[unlikely]] {
    storeBeyondHeld(position, b);
  }
  cursor_.advance(1);
}

// A Cell below the rows held: the page grows to it, or (out of memory) its
// limit comes down to the rows it has and the load stops there.
[[gnu::noinline]] void Interpreter::storeBeyondHeld(std::int32_t position, std::uint8_t b) {
  const bool held = page_->holdThrough(position);
  takePageFacts();
  if (!held) return;
  untouched_ = std::max(untouched_, position + kCellBytes);
  cells_[position] = b;
  cells_[position + 1] = console_.textAttribute();
}

void Interpreter::executeCommand(EscapeCommand command, std::string_view parameterText) {
  // Most sequences in art are colour commands: one well-predicted test
  // before the jump table.
  if (command == EscapeCommand::kRendition) {
    selectRendition(parameterText);
    return;
  }
  switch (command) {
    case EscapeCommand::kCursorUp:
    case EscapeCommand::kCursorDown:
    case EscapeCommand::kCursorForward:
    case EscapeCommand::kCursorBack:
      cursor_.move(moveOf(command), moveCountOf(parameterText), width_);
      break;
    case EscapeCommand::kPositionF:
    case EscapeCommand::kPositionH:
      positionCursor(parameterText);
      break;
    case EscapeCommand::kErasePage:
      erasePage();
      break;
    case EscapeCommand::kEraseRowEnd:
      eraseRowEnd();
      break;
    case EscapeCommand::kSaveCursor:
      saveCursor();
      break;
    case EscapeCommand::kRestoreCursor:
      restoreCursor();
      break;
    case EscapeCommand::kSetMode:
      changeMode(parameterText, true);
      break;
    case EscapeCommand::kResetMode:
      changeMode(parameterText, false);
      break;
    case EscapeCommand::kRendition:  // done above
    case EscapeCommand::kNone:       // the rest never get here: feedByte drops them
    case EscapeCommand::kStatusReport:
    case EscapeCommand::kPrivate:
    case EscapeCommand::kPositionReport:
      break;
  }
}

// No fold: a column beyond the width stays until the next character folds it.
void Interpreter::positionCursor(std::string_view parameterText) {
  const Place place = placeOf(parameterText);
  cursor_.place(place.column, place.row, width_);
}

// iCE colours are the one mode a page knows; every other mode changes nothing.
void Interpreter::changeMode(std::string_view parameterText, bool on) {
  if (parameterText != kIceColoursMode) return;
  setIceColours(on);
  iceColoursAsked_ = iceColoursAsked_ || on;
  if (!on) flags_ &= static_cast<std::uint8_t>(~kBlinkFlagBit);
}

// Every form of the command clears the page's first 25 rows and the
// visible screen at once, while the file is still loading; lower rows stay.
void Interpreter::erasePage() {
  cursor_.place(kFirstColumn, kFirstRow, width_);
  zeroPageBytes(0, kErasedRows * width_.rowBytes);
  auto video = console_.videoMemory();
  std::fill(video.begin(), video.end(), std::uint8_t{0});
}

// From the cursor's Cell to the end of its row. Only the part that lies on
// the page is erased: nothing when the column stands beyond W + 1 or the
// cursor above or below the page.
void Interpreter::eraseRowEnd() {
  zeroPageBytes(cursor_.position, width_.rowBytes - (cursor_.column - 1) * kCellBytes);
}

// Bytes past the rows held are 0 already.
void Interpreter::zeroPageBytes(std::int32_t from, std::int32_t count) {
  if (count <= 0) return;
  const std::int32_t begin = std::max(from, 0);
  const std::int32_t end = std::min({from + count, limit_, heldBytes_});
  if (begin >= end) return;
  std::fill(cells_ + begin, cells_ + end, std::uint8_t{0});
}

void Interpreter::selectRendition(std::string_view parameterText) {
  setColours(colourChangeOf(parameterText, iceColours_));
}

void Interpreter::setColours(const ColourChange& change) {
  TextAttribute attribute = console_.textAttribute();
  applyColours(attribute, flags_, change);
  console_.setTextAttribute(attribute);
}

// What a known colour sequence does to the flags depends on iCE colours.
void Interpreter::setIceColours(bool on) {
  if (on != iceColours_) known_ = {};
  iceColours_ = on;
}

void Interpreter::saveCursor() {
  cursor_.savedColumn = cursor_.column;
  cursor_.savedRow = cursor_.row;
}

// No fold. Before any save this is column 0, row 0, position -2W - 2, above
// the page: the characters that follow are dropped until the cursor is back.
void Interpreter::restoreCursor() {
  cursor_.place(cursor_.savedColumn, cursor_.savedRow, width_);
}

}  // namespace halfblock
