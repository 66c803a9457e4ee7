#pragma once
// Palette fades between the built-in screens. fadeOut dims every DAC entry
// one level per step from whatever it holds; fadeIn raises every entry from
// black to the palette saved at start-up. Both take 65 steps, each begun at
// the start of a vertical retrace, so every step is one shown frame.
//
// The DAC is reached only through the palette ports.

#include <array>
#include <cstdint>

#include "effects/palette_ports.h"
#include "platform/vga/vga.h"

namespace halfblock {

inline constexpr int kFadeSteps = 65;  // steps 0 .. 64

// The 256 DAC entries as the program found them, 6 bits per component.
using SavedPalette = std::array<DacColour, kDacEntries>;

class Fader {
 public:
  explicit Fader(PalettePorts& ports) : ports_(ports) {}

  // The fade module's start-up: run once, before the first fade.
  void savePalette();
  void fadeOut();
  void fadeIn();

  const SavedPalette& savedPalette() const { return saved_; }

 private:
  PalettePorts& ports_;
  SavedPalette saved_{};
};

}  // namespace halfblock
