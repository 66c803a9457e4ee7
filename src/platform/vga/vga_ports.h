#pragma once
// The VGA's I/O ports as the program drives them.
//
//   3C7h  write  DAC read index: the next three reads of 3C9h return its
//                red, green and blue
//   3C8h  write  DAC write index: the next three writes of 3C9h set it
//   3C9h  r/w    DAC data, 6 bits: red, then green, then blue; after blue
//                the index steps on to the next entry
//   3DAh  read   input status 1: bit 3 is set during vertical retrace
//
// Retrace comes at the start of every 70 Hz frame of the clock. Polling
// 3DAh never spins: a read that would give the same bit 3 as the read before
// sleeps until the bit changes.

#include <chrono>
#include <cstdint>

#include "core/clock.h"
#include "platform/vga/vga.h"

namespace halfblock {

namespace ports {
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kInputStatus = 0x3DA;
inline constexpr std::uint8_t kRetraceBit = 0x08;
}  // namespace ports

inline constexpr int kFramesPerSecond = 70;
inline constexpr std::chrono::nanoseconds kFramePeriod{1'000'000'000 / kFramesPerSecond};
// About two scan lines of the 449 in a 70 Hz frame.
inline constexpr std::chrono::nanoseconds kRetraceLength{63'600};

class VgaPorts {
 public:
  VgaPorts(Vga& vga, Clock& clock) : vga_(vga), clock_(clock) {}

  void out(std::uint16_t port, std::uint8_t value);
  std::uint8_t in(std::uint16_t port);

 private:
  enum class Channel : std::uint8_t { kRed, kGreen, kBlue };
  std::uint8_t readStatus();
  std::uint8_t readDac();
  void writeDac(std::uint8_t value);

  Vga& vga_;
  Clock& clock_;
  std::uint8_t readIndex_ = 0;
  std::uint8_t writeIndex_ = 0;
  Channel readChannel_ = Channel::kRed;
  Channel writeChannel_ = Channel::kRed;
  bool lastRetrace_ = false;
  bool statusRead_ = false;
};

}  // namespace halfblock
