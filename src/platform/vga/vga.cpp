#include "platform/vga/vga.h"

namespace halfblock {

namespace {

// The DAC entry each text colour shows at power-on, as the attribute
// controller's palette registers hold them; nothing here changes them.
constexpr std::array<std::uint8_t, kTextColours> kPowerOnPaletteRegisters = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr int kEgaEntries = 64;
constexpr std::uint8_t kPowerOnCharacter = 32;

// Entry bits 0-2 are the high (42) parts of blue, green, red and bits 3-5
// their low (21) parts: entry 20 = 0b010100 is red 42 + green 21, brown.
std::uint8_t egaChannel(int entry, int highBit, int lowBit) {
  const int high = (entry >> highBit) & 1;
  const int low = (entry >> lowBit) & 1;
  return static_cast<std::uint8_t>(high * 42 + low * 21);
}

}  // namespace

DacColour egaColour(int entry) {
  return {egaChannel(entry, 2, 5), egaChannel(entry, 1, 4), egaChannel(entry, 0, 3)};
}

Vga::Vga() : paletteRegisters_(kPowerOnPaletteRegisters) {
  for (int i = 0; i < kEgaEntries; ++i) dac_[i] = egaColour(i);
  // The screen a program finds: cleared, light grey on black.
  for (int i = 0; i < kScreenBytes; i += kCellBytes) {
    video_[i] = kPowerOnCharacter;
    video_[i + 1] = kLightGreyOnBlack;
  }
}

}  // namespace halfblock
