#pragma once
// The one seam between the program and the machine it runs on: the screen
// (the emulated Vga, shown whenever the program waits), the keyboard, the
// clock and the speaker. TerminalHost drives a real Linux terminal;
// ScriptedHost plays keys from a script and records what the program showed.

#include <chrono>
#include <optional>

#include "core/clock.h"
#include "core/key_code.h"

namespace halfblock {

class Host : public Clock {
 public:
  // Shows the screen, then waits for the next key of the keyboard buffer.
  // Returns nothing when Ctrl-Break arrives instead.
  virtual std::optional<KeyCode> readKey() = 0;
  // Whether Ctrl-Break has been pressed; does not wait.
  virtual bool breakRequested() = 0;
  // Whether a key waits to be read; does not wait and shows nothing.
  virtual bool keyPressed() = 0;
  // Empties the keyboard buffer (and forgets a pending Ctrl-Break).
  virtual void discardInput() = 0;
  // Shows the screen and returns once it is on the display (or Ctrl-Break
  // has arrived): called before steps that may take long.
  virtual void showScreen() = 0;
  // Shows the screen, then pauses.
  virtual void pause(std::chrono::milliseconds duration) = 0;
  virtual void startTone(int hertz) = 0;
  virtual void stopTone() = 0;
  // The bell character written to the screen.
  virtual void bell() = 0;
};

}  // namespace halfblock
