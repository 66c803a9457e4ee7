#pragma once
// The one colour step both feeding paths take. A colour command is one
// change of the attribute and one of the flags, whatever they were before
// it; the flags (bold and, with iCE colours, blink) are the attribute bits
// they stand for, brought into the attribute before every character.

#include <cstdint>

#include "core/cell.h"

namespace halfblock {

inline constexpr std::uint8_t kBoldFlagBit = kIntensityBit;
inline constexpr std::uint8_t kBlinkFlagBit = kBlinkBit;
inline constexpr std::uint8_t kBothFlags = kBoldFlagBit | kBlinkFlagBit;

// attribute = (attribute & attributeKept) | attributeSet, and
// flags = (flags & flagsKept) | flagsSet.
struct ColourChange {
  TextAttribute attributeKept = 0xFF;
  TextAttribute attributeSet = 0;
  std::uint8_t flagsKept = kBothFlags;
  std::uint8_t flagsSet = 0;
};

constexpr void applyColours(TextAttribute& attribute, std::uint8_t& flags,
                            const ColourChange& change) {
  attribute = static_cast<TextAttribute>((attribute & change.attributeKept) | change.attributeSet);
  flags = static_cast<std::uint8_t>((flags & change.flagsKept) | change.flagsSet);
}

// The flags brought into an attribute, as before every byte outside a sequence.
constexpr TextAttribute withFlags(TextAttribute attribute, std::uint8_t flags) {
  return static_cast<TextAttribute>((attribute & ~kBothFlags) | flags);
}

}  // namespace halfblock
