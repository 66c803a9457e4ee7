#pragma once
// The short sequences a page has met, each with what it does. Art repeats a
// handful of colour commands and cursor steps thousands of times, and what a
// whole sequence does follows from its bytes alone (the state it acts on
// aside), so it is worked out once and then looked up by those bytes.
//
// A table of fixed size, each sequence in the one slot its bytes hash to: a
// newer sequence takes the slot over. Only speed depends on what it holds.

#include <array>
#include <cstddef>
#include <cstdint>

#include "interpreter/colour_step.h"
#include "interpreter/cursor_place.h"

namespace halfblock {

// A sequence of at most 16 bytes, ESC first: bytes 0-7 and 8-15 in two
// words (byte k of the sequence is byte k % 8 of its word, little-endian),
// 0 after the final byte. No key starts with 0, so an empty slot holds none.
struct SequenceKey {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  friend bool operator==(const SequenceKey&, const SequenceKey&) = default;
};
inline constexpr std::size_t kLongestKnownSequence = 2 * sizeof(std::uint64_t);

// How a known sequence acts.
enum class SequenceKind : std::uint8_t {
  kGeneral,  // through the rule's executor, as any other sequence
  kNothing,  // a letter without a command, or a final byte that is none
  kColours,  // colour command: `colours`
  kMove,     // cursor move: `move` by `count`
  kPlace,    // to `column`, `row`
};

struct alignas(32) KnownSequence {
  SequenceKey key;
  SequenceKind kind = SequenceKind::kGeneral;
  // For the iCE colours setting it was learnt under (a change of it forgets
  // every sequence).
  ColourChange colours;
  CursorMove move = CursorMove::kUp;
  std::uint8_t count = 0;
  std::uint8_t column = 0;  // both from 1
  std::uint8_t row = 0;
};

class KnownSequences {
 public:
  // The slot `key` belongs in: it holds that sequence when its key is `key`.
  KnownSequence& slotOf(const SequenceKey& key) {
    const std::uint64_t mixed = (key.low ^ (key.high * kHighFactor)) * kMixFactor;
    return slots_[static_cast<std::size_t>(mixed >> (kWordBits - kSlotBits))];
  }

 private:
  static constexpr int kSlotBits = 7;
  static constexpr int kWordBits = 64;
  // Odd constants with well-spread bits (the golden ratio's and splitmix64's),
  // so that sequences differing in one digit land in different slots.
  static constexpr std::uint64_t kHighFactor = 0x9E37'79B9'7F4A'7C15u;
  static constexpr std::uint64_t kMixFactor = 0xBF58'476D'1CE4'E5B9u;

  std::array<KnownSequence, std::size_t{1} << kSlotBits> slots_{};
};

}  // namespace halfblock
