#pragma once
// A host with no screen, keyboard or speaker, for loading art off-screen.
// Nothing is ever shown or heard, and time passes only as the program waits,
// at no cost. A machine without a keyboard can only answer a key read with
// Ctrl-Break, which ends a program that waits for a key.

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/host/host.h"

namespace halfblock {

class HeadlessHost final : public Host {
 public:
  std::chrono::nanoseconds now() override { return now_; }
  void sleepUntil(std::chrono::nanoseconds when) override { now_ = std::max(now_, when); }
  std::optional<KeyCode> readKey() override { return std::nullopt; }
  bool breakRequested() override { return false; }
  bool keyPressed() override { return false; }
  void discardInput() override {}
  void showScreen() override {}
  void pause(std::chrono::milliseconds duration) override { now_ += duration; }
  void startTone(int /*hertz*/) override {}
  void stopTone() override {}
  void bell() override {}

 private:
  std::chrono::nanoseconds now_{0};
};

}  // namespace halfblock
