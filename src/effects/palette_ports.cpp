/*
 * Turns palette and retrace requests into VGA port accesses, each DAC entry being selected by one
 * index write and then moved as three transfers through a single data port.
 */
#include "effects/palette_ports.h"

namespace halfblock {

void PalettePorts::setDacColour(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue) {
  ports_.out(ports::kDacWriteIndex, index);
  ports_.out(ports::kDacData, red);
  ports_.out(ports::kDacData, green);
  ports_.out(ports::kDacData, blue);
}

void PalettePorts::getDacColour(std::uint8_t index, std::uint8_t& red, std::uint8_t& green,
                                std::uint8_t& blue) {
  ports_.out(ports::kDacReadIndex, index);
  // The three reads differ only in their order, so they must stay separate, sequenced statements.
  red = ports_.in(ports::kDacData);
  green = ports_.in(ports::kDacData);
  blue = ports_.in(ports::kDacData);
}

bool PalettePorts::inRetrace() {
  return (ports_.in(ports::kInputStatus)&ports::kRetraceBit) != 0;
}

// The status port sleeps until the bit changes, so these loops wait rather
// than spin.
void PalettePorts::waitRetrace() {
  while (inRetrace()) {
  }
  while (!inRetrace()) {
  }
}

}  // namespace halfblock
