#include "effects/fader.h"

namespace halfblock {

namespace {

constexpr int kLastStep = kFadeSteps - 1;  // 64: the full saved colour

std::uint8_t dimmed(std::uint8_t component) {
  return component > 0 ? static_cast<std::uint8_t>(component - 1) : component;
}

// component * step / 64, rounded down; at most 63 * 64, exact in int.
std::uint8_t scaled(std::uint8_t component, int step) {
  return static_cast<std::uint8_t>(component * step / kLastStep);
}

}  // namespace

void Fader::savePalette() {
  for (int entry = 0; entry < kDacEntries; ++entry) {
    DacColour& c = saved_[entry];
    ports_.getDacColour(static_cast<std::uint8_t>(entry), c.red, c.green, c.blue);
  }
}

// Starts from what the DAC holds now, not from the saved palette; 63 steps
// reach black and the rest keep it there.
void Fader::fadeOut() {
  for (int step = 0; step < kFadeSteps; ++step) {
    ports_.waitRetrace();
    for (int entry = 0; entry < kDacEntries; ++entry) {
      const auto index = static_cast<std::uint8_t>(entry);
      std::uint8_t red = 0;
      std::uint8_t green = 0;
      std::uint8_t blue = 0;
      ports_.getDacColour(index, red, green, blue);
      ports_.setDacColour(index, dimmed(red), dimmed(green), dimmed(blue));
    }
  }
}

// Step 0 is black whatever the DAC held; step 64 is the saved palette.
void Fader::fadeIn() {
  for (int step = 0; step < kFadeSteps; ++step) {
    ports_.waitRetrace();
    for (int entry = 0; entry < kDacEntries; ++entry) {
      const DacColour& c = saved_[entry];
      ports_.setDacColour(static_cast<std::uint8_t>(entry), scaled(c.red, step),
                          scaled(c.green, step), scaled(c.blue, step));
    }
  }
}

}  // namespace halfblock
