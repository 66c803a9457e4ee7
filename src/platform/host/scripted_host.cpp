/*
 * Plays a queue of scripted keys and breaks to the program and logs what the program does. Reads
 * and polls look at the front entry alone, so one that has not arrived yet holds back those behind
 * it. Sleeps, pauses and key reads snapshot the VGA before they move the clock, which keeps the
 * log in the order a user would have seen.
 */
#include "platform/host/scripted_host.h"

#include <stdexcept>

#include "platform/host/key_decoder.h"

namespace halfblock {

void ScriptedHost::pushKey(KeyCode key) {
  queue(key, std::chrono::nanoseconds{0});
}

void ScriptedHost::pushKeyAt(std::chrono::nanoseconds when, KeyCode key) {
  queue(key, when);
}

void ScriptedHost::queue(KeyCode key, std::chrono::nanoseconds arrival) {
  keys_.push_back({key, arrival});
}

void ScriptedHost::pushKeys(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) pushKey(k);
}

// The decoder lives for one call, so a sequence split over two calls is not joined. ESC [ A queues
// one Up key; byte 3 queues a break.
void ScriptedHost::pushBytes(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyCode> decoded;
  for (char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), decoded);
  decoder.timeout(decoded);
  for (KeyCode k : decoded) {
    if (k == keys::kCtrlC) {
      pushBreak();
    } else {
      pushKey(k);
    }
  }
}

void ScriptedHost::pushBreak() {
  keys_.push_back({std::nullopt, std::chrono::nanoseconds{0}});
}

// The pointers lead into events_, so they last only until the next event is recorded or the events
// are cleared.
std::vector<const ShownFrame*> ScriptedHost::frames() const {
  std::vector<const ShownFrame*> shown;
  for (const HostEvent& e : events_) {
    if (const auto* f = std::get_if<ShownFrame>(&e)) shown.push_back(f);
  }
  return shown;
}

std::vector<const ShownFrame*> ScriptedHost::framesAtKeyReads() const {
  std::vector<const ShownFrame*> shown;
  const ShownFrame* last = nullptr;
  for (const HostEvent& e : events_) {
    if (const auto* f = std::get_if<ShownFrame>(&e)) last = f;
    if (std::holds_alternative<KeyRead>(e)) shown.push_back(last);
  }
  return shown;
}

const ShownFrame& ScriptedHost::lastFrame() const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
    if (const auto* f = std::get_if<ShownFrame>(&*it)) return *f;
  }
  throw std::logic_error("no frame has been shown");
}

void ScriptedHost::show() {
  events_.emplace_back(
      ShownFrame{vga_.videoMemory(), vga_.dac(), vga_.cursor(), vga_.blinkEnabled()});
}

// A time already past still records a frame but never turns the clock back.
void ScriptedHost::sleepUntil(std::chrono::nanoseconds when) {
  show();
  if (when > now_) now_ = when;
}

std::optional<KeyCode> ScriptedHost::readKey() {
  show();
  // A script that runs dry would wait forever on a real keyboard.
  if (keys_.empty()) throw std::logic_error("the script has no key left to read");
  // Reading waits for a key still to come.
  if (keys_.front().arrival > now_) now_ = keys_.front().arrival;
  // Copied before the pop destroys the entry; an empty key tells the caller of a break.
  const std::optional<KeyCode> key = keys_.front().key;
  keys_.pop_front();
  events_.emplace_back(KeyRead{});
  return key;
}

bool ScriptedHost::breakRequested() {
  return arrived() && !keys_.front().key;
}

bool ScriptedHost::keyPressed() {
  return arrived() && keys_.front().key.has_value();
}

// Drops breaks and keys still to come as well as those that have arrived.
void ScriptedHost::discardInput() {
  keys_.clear();
}

void ScriptedHost::pause(std::chrono::milliseconds duration) {
  show();
  events_.emplace_back(Paused{duration});
  now_ += duration;
}

}  // namespace halfblock
