#pragma once
// The DAC palette and the retrace, reached through the VGA's I/O ports:
//
//   write 3C8h   index of the entry the next three writes of 3C9h set
//   write 3C7h   index of the entry the next three reads of 3C9h return
//   r/w   3C9h   red, then green, then blue, 6 significant bits each
//   read  3DAh   bit 3 set while a vertical retrace is in progress
//
// Each access is the index write followed at once by the entry's three
// data transfers, one byte each.

#include <cstdint>

#include "platform/vga/vga_ports.h"

namespace halfblock {

class PalettePorts {
 public:
  explicit PalettePorts(VgaPorts& ports) : ports_(ports) {}

  void setDacColour(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void getDacColour(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
  // Returns at the start of a vertical retrace; one already under way is
  // let pass, so two calls in a row are a frame apart.
  void waitRetrace();

 private:
  bool inRetrace();

  VgaPorts& ports_;
};

}  // namespace halfblock
