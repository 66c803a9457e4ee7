#pragma once
// A Host for tests: keys come from a queue, time is a virtual clock that only
// pauses and retrace waits move, and every frame shown, pause and tone is
// recorded in order. A key may be queued to arrive at a time of the clock:
// until then it is not pressed, and reading it waits (moves the clock) till
// it comes.

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/key_code.h"
#include "platform/host/host.h"
#include "platform/vga/vga.h"

namespace halfblock {

struct ShownFrame {
  VideoMemory video{};
  Dac dac{};
  HardwareCursor cursor{};
  bool blinkEnabled = true;
};
struct Paused {
  std::chrono::milliseconds duration{};
};
struct ToneStarted {
  int hertz = 0;
};
struct ToneStopped {};
struct BellRung {};
// The program read a key; the frame before it is what the user saw then.
struct KeyRead {};

using HostEvent = std::variant<ShownFrame, Paused, ToneStarted, ToneStopped, BellRung, KeyRead>;

class ScriptedHost : public Host {
 public:
  explicit ScriptedHost(const Vga& vga) : vga_(vga) {}

  // Queues a key that has already arrived.
  void pushKey(KeyCode key);
  void pushKeys(std::initializer_list<KeyCode> keys);
  // Queues a key that arrives once the clock reaches `when`.
  void pushKeyAt(std::chrono::nanoseconds when, KeyCode key);
  // Queues the keys a terminal's bytes decode to, as TerminalHost would;
  // the bytes end with a pause, so a final lone ESC is the Esc key and Ctrl-C
  // is Ctrl-Break.
  void pushBytes(std::string_view bytes);
  // Ctrl-Break, after the keys queued so far.
  void pushBreak();

  const std::vector<HostEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  std::size_t pendingKeys() const { return keys_.size(); }
  // The frames shown so far, in order.
  std::vector<const ShownFrame*> frames() const;
  // The last frame shown; fails the test when nothing was shown yet.
  const ShownFrame& lastFrame() const;
  // The screens shown at each key read, in order.
  std::vector<const ShownFrame*> framesAtKeyReads() const;

  std::chrono::nanoseconds now() override { return now_; }
  void sleepUntil(std::chrono::nanoseconds when) override;
  std::optional<KeyCode> readKey() override;
  bool breakRequested() override;
  bool keyPressed() override;
  void discardInput() override;
  void showScreen() override { show(); }
  void pause(std::chrono::milliseconds duration) override;
  void startTone(int hertz) override { events_.emplace_back(ToneStarted{hertz}); }
  void stopTone() override { events_.emplace_back(ToneStopped{}); }
  void bell() override { events_.emplace_back(BellRung{}); }

 private:
  // A queued key, or Ctrl-Break where it has none.
  struct QueuedKey {
    std::optional<KeyCode> key;
    std::chrono::nanoseconds arrival{0};
  };
  void show();
  void queue(KeyCode key, std::chrono::nanoseconds arrival);
  bool arrived() const { return !keys_.empty() && keys_.front().arrival <= now_; }

  const Vga& vga_;
  std::deque<QueuedKey> keys_;
  std::vector<HostEvent> events_;
  std::chrono::nanoseconds now_{0};
};

}  // namespace halfblock
