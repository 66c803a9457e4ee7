#pragma once
// The palettes binary art files carry, as the 16 colours of the text modes.
//
// A palette entry is three bytes, red, green and blue, each a DAC value from
// 0 to 63; the two bits above that are not part of it and are dropped.

#include <cstdint>
#include <span>

#include "decoders/decoded_picture.h"

namespace halfblock {

inline constexpr std::size_t kPaletteEntryBytes = 3;
inline constexpr std::size_t kPaletteBytes = kPaletteColours * kPaletteEntryBytes;  // 48

// Sixteen entries, colour 0 first.
ArtPalette paletteOf(std::span<const std::uint8_t, kPaletteBytes> bytes);

// An EGA palette of 64 entries: its 16 colours are the entries the EGA's
// default palette registers select (0-5, 20 for brown, 7, then 56-63).
inline constexpr int kEgaPaletteEntries = 64;
inline constexpr std::size_t kEgaPaletteBytes = kEgaPaletteEntries * kPaletteEntryBytes;  // 192
ArtPalette egaPaletteOf(std::span<const std::uint8_t, kEgaPaletteBytes> bytes);

}  // namespace halfblock
