// Span feeding: feedBytes gives the state feedByte gives for the same
// bytes, most of them taken in one stretch with its state in registers.
// Every step the stretch takes is one of the rule's: the cursor steps of
// cursor_place.h, the colour step of colour_step.h, the grammar of
// escape_grammar.h. What it cannot take, it leaves to feedByte.

#include <algorithm>
#include <bit>
#include <string_view>

#include "interpreter/byte_marks.h"
#include "interpreter/byte_words.h"
#include "interpreter/cell_words.h"
#include "interpreter/interpreter.h"
#include "interpreter/sequence_values.h"

namespace halfblock {

namespace {

using byte_words::kMaskedBytes;
using byte_words::kPrefixMasks;
using byte_words::kWordBytes;
using byte_words::PrefixMask;
using byte_words::readWord;
using byte_words::writeWord;

// The stretch steps through a window of marked bytes while a step's bytes
// lie inside it: a sequence it knows is at most 16 bytes long. A step may
// read 16 bytes on from its start, so the span holds that many more.
constexpr std::size_t kWindowSteps = kMarkedBytes - kLongestKnownSequence;
constexpr std::size_t kShortestSequence = kFirstParameterIndex + 1;  // ESC "[" and a final byte
constexpr std::size_t kStretchBytes = kMarkedBytes + kLongestKnownSequence;

constexpr SequenceKind kindOf(EscapeCommand command) {
  if (isIgnored(command)) return SequenceKind::kNothing;
  switch (command) {
    case EscapeCommand::kRendition:
      return SequenceKind::kColours;
    case EscapeCommand::kCursorUp:
    case EscapeCommand::kCursorDown:
    case EscapeCommand::kCursorForward:
    case EscapeCommand::kCursorBack:
      return SequenceKind::kMove;
    case EscapeCommand::kPositionF:
    case EscapeCommand::kPositionH:
      return SequenceKind::kPlace;
    default:  // erases, save and restore, modes: left to the executor
      return SequenceKind::kGeneral;
  }
}

// The sequence of `bytes`, ESC "[" through its final byte, as the stretch
// acts on it: what the executor does with it, worked out once. Out of line,
// so that the stretch's loop keeps its registers.
[[gnu::noinline]] KnownSequence knownSequenceOf(const SequenceKey& key,
                                                std::span<const std::uint8_t> bytes,
                                                bool iceColours) {
  const EscapeCommand command = kCommandOfByte[bytes.back()];
  // The executor's view of the parameters: see completeSequence.
  const std::size_t parameterBytes =
      std::min(bytes.size() - 1 - kFirstParameterIndex, kParameterBytes);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + kFirstParameterIndex,
                              parameterBytes);
  KnownSequence known;
  known.key = key;
  known.kind = kindOf(command);
  if (known.kind == SequenceKind::kColours) {
    known.colours = colourChangeOf(text, iceColours);
  } else if (known.kind == SequenceKind::kMove) {
    known.move = moveOf(command);
    known.count = static_cast<std::uint8_t>(moveCountOf(text));
  } else if (known.kind == SequenceKind::kPlace) {
    const Place place = placeOf(text);
    known.column = static_cast<std::uint8_t>(place.column);
    known.row = static_cast<std::uint8_t>(place.row);
  }
  return known;
}

// The length of the sequence whose ESC is byte `at` of the window, when the
// stretch may take it: ESC "[" up to the first final byte, at most 16 bytes,
// no ESC before its end. 0 otherwise.
inline std::size_t sequenceLength(const std::uint8_t* sequence, const ByteMarks& marks,
                                  std::size_t at) {
  const std::uint64_t finals = marks.finals >> (at + kFirstParameterIndex);
  const auto length = static_cast<std::size_t>(std::countr_zero(finals)) + kShortestSequence;
  if (length > kLongestKnownSequence || sequence[1] != kControlSequenceMark) return 0;
  const std::uint64_t parameterBits = (std::uint64_t{1} << (length - kShortestSequence)) - 1;
  if (((marks.escapes >> (at + kFirstParameterIndex)) & parameterBits) != 0) return 0;
  return length;
}

// The state a stretch holds in registers.
struct StretchState {
  CursorPlace cursor;
  TextAttribute attribute = 0;
  std::uint8_t flags = 0;
  std::int32_t untouched = 0;
};

// What a stretch works on besides its state.
struct StretchFacts {
  std::uint8_t* cells = nullptr;
  // A run's last store may reach 16 bytes past its first Cell: the stretch
  // runs while that stays on the rows held.
  std::int32_t lastPosition = 0;
  RowWidth width;
  EscapeCollector* collector = nullptr;
  KnownSequences* known = nullptr;
  bool iceColours = false;
};

// A known sequence's effect; false when it is left to the executor.
[[gnu::always_inline]] inline bool takeKnown(const KnownSequence& known, StretchState& state,
                                             RowWidth width) {
  // Most sequences in art are colour commands: one well-predicted test
  // before the jump table.
  if (known.kind == SequenceKind::kColours) {
    applyColours(state.attribute, state.flags, known.colours);
    return true;
  }
  switch (known.kind) {
    case SequenceKind::kMove:
      state.cursor.move(known.move, known.count, width);
      return true;
    case SequenceKind::kPlace:
      state.cursor.place(known.column, known.row, width);
      return true;
    case SequenceKind::kGeneral:
      return false;
    case SequenceKind::kNothing:
    case SequenceKind::kColours:
      return true;
  }
  return true;
}

// The sequence collected as feedByte collects it, byte by byte over the
// front of the buffer, the bytes behind it kept, and the collector idle.
inline void holdCollected(EscapeCollector& collector, const SequenceKey& key,
                          const PrefixMask& mask) {
  std::uint8_t* const collected = collector.buffer.data();
  writeWord(collected, key.low | (readWord(collected) & ~mask.low));
  writeWord(collected + kWordBytes, key.high | (readWord(collected + kWordBytes) & ~mask.high));
  collector.index = 0;
}

// The sequence of `length` bytes at `sequence`, looked up by its bytes (and
// learnt the first time); false when it is left to feedByte.
[[gnu::always_inline]] inline bool takeSequence(const std::uint8_t* sequence, std::size_t length,
                                                StretchState& state, const StretchFacts& facts) {
  const PrefixMask mask = kPrefixMasks[length];
  const SequenceKey key{readWord(sequence) & mask.low, readWord(sequence + kWordBytes) & mask.high};
  KnownSequence& known = facts.known->slotOf(key);
  if (known.key != key) [[unlikely]] {
    known = knownSequenceOf(key, {sequence, length}, facts.iceColours);
  }
  if (!takeKnown(known, state, facts.width)) return false;
  holdCollected(*facts.collector, key, mask);
  return true;
}

// A run of `count` characters; false when it would reach past the rows the
// stretch stores in.
[[gnu::always_inline]] inline bool takeRun(const std::uint8_t* characters, std::size_t count,
                                           StretchState& state, const StretchFacts& facts) {
  const std::int32_t end = state.cursor.position + static_cast<std::int32_t>(count) * kCellBytes;
  if (end > facts.lastPosition) return false;
  std::uint8_t* const cell = facts.cells + state.cursor.position;
  if (end >= state.untouched) {
    // Everything from the run's end on is still 0, as storeRunCells leaves it.
    cell_words::storeRunCells(cell, characters, count, state.attribute);
    state.untouched = end;
  } else {
    cell_words::storeCells(cell, characters, static_cast<std::int32_t>(count), state.attribute);
  }
  state.cursor.advance(static_cast<std::int32_t>(count));
  state.cursor.wrapCursor(facts.width);
  return true;
}

}  // namespace

// The stretch takes the common steps; whatever it leaves goes one byte at a
// time through the rule.
std::size_t Interpreter::feedBytes(std::span<const std::uint8_t> bytes) {
  std::size_t fed = 0;
  while (fed < bytes.size() && !pastPage()) {
    fed += feedStretch(bytes.subspan(fed));
    if (fed < bytes.size() && !pastPage()) feedByte(bytes[fed++]);
  }
  return fed;
}

// The steps nearly all of a file takes: runs of characters, stored a word
// at a time; CR and LF; and sequences of known_, looked up by their bytes.
// Where each step ends is found from the marks of a window of 64 bytes, so
// no step waits for the bytes of the one before. It stops before any other
// step, before the last 80 bytes of `bytes`, and where the position leaves
// the rows held. Returns how many bytes it fed.
std::size_t Interpreter::feedStretch(std::span<const std::uint8_t> bytes) {
  if constexpr (!byte_words::kLittleEndian) return 0;
  const StretchFacts facts{cells_,  heldBytes_ - static_cast<std::int32_t>(kMaskedBytes),
                           width_,  &collector_,
                           &known_, iceColours_};
  const auto onRows = [&facts](std::int32_t position) {
    return position >= 0 && position <= facts.lastPosition;
  };
  if (collector_.collecting || bytes.size() < kStretchBytes || !onRows(cursor_.position)) return 0;
  const std::uint8_t* const lastWindow = bytes.data() + (bytes.size() - kStretchBytes);
  StretchState state{cursor_, console_.textAttribute(), flags_, untouched_};
  const std::uint8_t* window = bytes.data();
  ByteMarks marks = marksOf(window);
  std::size_t at = 0;  // the next byte's place in the window
  while (onRows(state.cursor.position)) {
    if (at > kWindowSteps) {
      window += at;
      at = 0;
      if (window > lastWindow) break;
      marks = marksOf(window);
    }
    const std::uint8_t* const next = window + at;
    if (*next == kEscapeByte) {
      const std::size_t length = sequenceLength(next, marks, at);
      if (length == 0 || !takeSequence(next, length, state, facts)) break;
      at += length;
      continue;
    }
    state.attribute = withFlags(state.attribute, state.flags);
    if (*next == kCarriageReturnByte) {
      state.cursor.carriageReturn(facts.width);
      ++at;
    } else if (*next == kLineFeedByte) {
      state.cursor.wrapCursor(facts.width);
      ++at;
    } else {
      const std::size_t count = std::min(
          static_cast<std::size_t>(std::countr_zero(marks.runEnds >> at)), kMarkedBytes - at);
      if (!takeRun(next, count, state, facts)) break;
      at += count;
    }
  }
  static_cast<CursorPlace&>(cursor_) = state.cursor;
  untouched_ = state.untouched;
  console_.setTextAttribute(state.attribute);
  flags_ = state.flags;
  return static_cast<std::size_t>(window + at - bytes.data());
}

}  // namespace halfblock
