#pragma once
// The time source behind the emulated hardware: the host's monotonic clock,
// or a test's virtual one.

#include <chrono>

namespace halfblock {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::nanoseconds now() = 0;
  // Returns once now() >= when. A host shows the screen before it sleeps.
  virtual void sleepUntil(std::chrono::nanoseconds when) = 0;
};

}  // namespace halfblock
