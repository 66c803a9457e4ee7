/*
 * Picks 16 colours out of raw palette bytes, either the first 16 entries in order or those a
 * register table selects, through one shared entry reader.
 */
#include "decoders/palette.h"

#include <array>

namespace halfblock {
namespace {

constexpr std::uint8_t kDacValueMask = 0x3F;

// Nothing is checked here: entry * 3 + 2 must lie inside the bytes.
PaletteEntry entryAt(std::span<const std::uint8_t> bytes, std::size_t entry) {
  const std::size_t at = entry * kPaletteEntryBytes;
  return PaletteEntry{static_cast<std::uint8_t>(bytes[at] & kDacValueMask),
                      static_cast<std::uint8_t>(bytes[at + 1] & kDacValueMask),
                      static_cast<std::uint8_t>(bytes[at + 2] & kDacValueMask)};
}

// Indexed by colour. Each value is below 64, so its entry lies inside the 192 bytes: colour 6
// reads entry 20, bytes 60 to 62.
constexpr std::array<std::uint8_t, kPaletteColours> kEgaRegisters = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

ArtPalette paletteOf(std::span<const std::uint8_t, kPaletteBytes> bytes) {
  ArtPalette palette{};
  for (std::size_t colour = 0; colour < palette.size(); ++colour) {
    palette[colour] = entryAt(bytes, colour);
  }
  return palette;
}

ArtPalette egaPaletteOf(std::span<const std::uint8_t, kEgaPaletteBytes> bytes) {
  ArtPalette palette{};
  for (std::size_t colour = 0; colour < palette.size(); ++colour) {
    palette[colour] = entryAt(bytes, kEgaRegisters[colour]);
  }
  return palette;
}

}  // namespace halfblock
