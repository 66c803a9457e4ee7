#pragma once
// The emulated VGA colour text hardware.
//
// Video memory: 4000 bytes, 25 rows of 80 Cells (character, attribute).
// Attribute controller: a text colour 0-15 selects one of 16 palette
// registers, which by default name DAC entries 0,1,2,3,4,5,20,7,56..63.
// DAC: 256 entries of 6-bit red, green and blue. At power-on entries 0-63
// hold the EGA-compatible colours (each channel built from two bits, one of
// value 42 and one of 21), entries 64-255 are black.
// Cursor: a position (1-based column and row) and whether it shows.
// Blink bit: when set, attribute bit 7 blinks the character instead of
// selecting a bright background.

#include <array>
#include <cstdint>

#include "core/cell.h"

namespace halfblock {

struct DacColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const DacColour&, const DacColour&) = default;
};

inline constexpr int kDacEntries = 256;
inline constexpr int kTextColours = 16;

struct HardwareCursor {
  int column = 1;
  int row = 1;
  bool visible = true;
  friend bool operator==(const HardwareCursor&, const HardwareCursor&) = default;
};

using VideoMemory = std::array<std::uint8_t, kScreenBytes>;
using Dac = std::array<DacColour, kDacEntries>;

class Vga {
 public:
  Vga();

  VideoMemory& videoMemory() { return video_; }
  const VideoMemory& videoMemory() const { return video_; }

  HardwareCursor& cursor() { return cursor_; }
  const HardwareCursor& cursor() const { return cursor_; }

  bool blinkEnabled() const { return blink_; }
  void setBlinkEnabled(bool on) { blink_ = on; }

  const Dac& dac() const { return dac_; }
  DacColour& dacEntry(int index) { return dac_[static_cast<std::uint8_t>(index)]; }

  // The DAC entry the attribute controller routes a text colour 0-15 to.
  std::uint8_t dacIndexOfColour(int colour) const { return paletteRegisters_[colour & 0x0F]; }
  // The colour a text colour shows in right now.
  const DacColour& colourOf(int colour) const { return dac_[dacIndexOfColour(colour)]; }

 private:
  VideoMemory video_{};
  HardwareCursor cursor_{};
  bool blink_ = true;
  std::array<std::uint8_t, kTextColours> paletteRegisters_{};
  Dac dac_{};
};

// The EGA-compatible colour of DAC entry 0-63 at power-on.
DacColour egaColour(int entry);

// How a cell's attribute shows: its foreground and background text colours
// (0-15) and whether it blinks. With blinking enabled bit 7 blinks the cell
// on one of the 8 dark backgrounds; without it bit 7 selects the bright ones.
struct ShownColours {
  int foreground = 0;
  int background = 0;
  bool blink = false;
  friend bool operator==(const ShownColours&, const ShownColours&) = default;
};

constexpr ShownColours shownColours(TextAttribute attribute, bool blinkEnabled) {
  if (blinkEnabled) return {foregroundOf(attribute), backgroundOf(attribute), blinks(attribute)};
  return {foregroundOf(attribute), attribute >> kBackgroundShift, false};
}

// A colour on the 8-bit scale screens and terminals use.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit DAC channel stretched to 8 bits so that 63 becomes 255.
constexpr std::uint8_t scaleDacChannel(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}
constexpr Rgb rgbOf(const DacColour& c) {
  return {scaleDacChannel(c.red), scaleDacChannel(c.green), scaleDacChannel(c.blue)};
}

}  // namespace halfblock
