/*
 * Answers port reads and writes by changing or reporting the Vga's DAC and by timing the retrace
 * bit from the clock. Writing an index restarts its red, green, blue sequence, and data accesses
 * then walk through the entries. Reads and writes keep separate indexes and channels, so one can
 * interrupt the other midway.
 */
#include "platform/vga/vga_ports.h"

namespace halfblock {

namespace {

constexpr std::uint8_t kSixBits = 0x3F;

bool inRetrace(std::chrono::nanoseconds t) {
  return t % kFramePeriod < kRetraceLength;
}

// The first moment after t at which the retrace bit changes.
std::chrono::nanoseconds nextEdge(std::chrono::nanoseconds t) {
  // Edges belong to the later state: at 63,600 ns into a frame the retrace is already over, so the
  // next edge is the following frame's start.
  const auto frameStart = t - t % kFramePeriod;
  const auto retraceEnd = frameStart + kRetraceLength;
  return t < retraceEnd ? retraceEnd : frameStart + kFramePeriod;
}

}  // namespace

void VgaPorts::out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case ports::kDacReadIndex:
      readIndex_ = value;
      readChannel_ = Channel::kRed;
      break;
    case ports::kDacWriteIndex:
      writeIndex_ = value;
      writeChannel_ = Channel::kRed;
      break;
    case ports::kDacData:
      writeDac(value);
      break;
    default:
      break;  // other ports are not wired to anything here
  }
}

std::uint8_t VgaPorts::in(std::uint16_t port) {
  switch (port) {
    case ports::kDacData:
      return readDac();
    case ports::kInputStatus:
      return readStatus();
    default:
      return 0xFF;  // an unconnected port floats high
  }
}

std::uint8_t VgaPorts::readStatus() {
  auto t = clock_.now();
  bool retrace = inRetrace(t);
  if (statusRead_ && retrace == lastRetrace_) {
    // Nothing can change before the next edge: sleep there instead of
    // letting the caller spin.
    t = nextEdge(t);
    clock_.sleepUntil(t);
    // The bit is flipped rather than worked out again from the clock, so a sleep that overruns the
    // short retrace still reports it.
    retrace = !retrace;
  }
  statusRead_ = true;
  lastRetrace_ = retrace;
  return retrace ? ports::kRetraceBit : 0;
}

std::uint8_t VgaPorts::readDac() {
  const DacColour& c = vga_.dacEntry(readIndex_);
  switch (readChannel_) {
    case Channel::kRed:
      readChannel_ = Channel::kGreen;
      return c.red;
    case Channel::kGreen:
      readChannel_ = Channel::kBlue;
      return c.green;
    case Channel::kBlue:
      break;
  }
  readChannel_ = Channel::kRed;
  // c still refers to the entry just read; the 8-bit index wraps from 255 to 0.
  ++readIndex_;
  return c.blue;
}

void VgaPorts::writeDac(std::uint8_t value) {
  DacColour& c = vga_.dacEntry(writeIndex_);
  // Drops the top two bits, so 0xFF is stored as 63, the largest value the scaling to 8 bits
  // allows for.
  value &= kSixBits;
  switch (writeChannel_) {
    case Channel::kRed:
      c.red = value;
      writeChannel_ = Channel::kGreen;
      return;
    case Channel::kGreen:
      c.green = value;
      writeChannel_ = Channel::kBlue;
      return;
    case Channel::kBlue:
      break;
  }
  c.blue = value;
  writeChannel_ = Channel::kRed;
  ++writeIndex_;
}

}  // namespace halfblock
