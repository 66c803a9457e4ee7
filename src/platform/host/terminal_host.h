#pragma once
// The Host of a real Linux terminal on standard input and output.
//
// The screen: the Vga is drawn by a TerminalRenderer whenever the program
// waits (key read, pause, sleep until a retrace edge), as one write. Output
// never waits for the terminal: what it does not take yet is kept and sent
// as it drains, and while any is kept no new frame is made. So when the
// terminal takes output more slowly than frames come, frames are skipped
// and the program keeps its pace (a fade keeps its length); the next frame
// that goes out holds everything that changed.
//
// The keyboard: bytes are decoded by a KeyDecoder into the BIOS's form
// (character, or 0 and the scan code). Like the PC's keyboard buffer, at
// most 16 keys wait to be read; keys typed beyond them are dropped, so a
// flood of typing costs neither memory nor minutes of replies. Ctrl-C and
// SIGINT are Ctrl-Break, which is never dropped.
// Ctrl-Z suspends the program with the terminal given back; on resuming the
// screen is repainted in full. A terminal whose input is closed can give no
// more keys: it counts as Ctrl-Break, which ends the program.
// While the terminal is too small for the screen, keys are kept unread
// until it has grown; Ctrl-C still leaves.
//
// Colours: see detectColourMode. The tone and the bell are the terminal's
// bell; a tone has no length to stop.
//
// Construct it in main() around everything that draws; its destructor
// gives the terminal back. A ProgramExit is caught while the host lives, and
// its report written through it, so the report waits for the give-back:
//
//   Vga vga;
//   TerminalHost host(vga);
//   try {
//     Console console(vga, host);
//     ...
//   } catch (const ProgramExit& e) { host.giveBack(e.report); return e.code; }

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_code.h"
#include "platform/host/host.h"
#include "platform/host/key_decoder.h"
#include "platform/host/terminal_guard.h"
#include "platform/host/terminal_renderer.h"
#include "platform/vga/vga.h"

namespace halfblock {

// What standard output is: not a terminal (nullopt), or a terminal of this
// size (80x25 when it does not tell).
std::optional<TerminalSize> standardOutputTerminal();
// Whether standard input is a terminal.
bool standardInputIsTerminal();
// The colour form the terminal announces through COLORTERM and TERM.
ColourMode announcedColourMode();

class TerminalHost final : public Host {
 public:
  // Takes over the terminal. Throws std::runtime_error when standard input
  // or output is not a terminal. Colours as the environment says, or as
  // asked.
  explicit TerminalHost(const Vga& vga);
  TerminalHost(const Vga& vga, ColourMode colours);

  std::chrono::nanoseconds now() override;
  void sleepUntil(std::chrono::nanoseconds when) override;
  std::optional<KeyCode> readKey() override;
  bool breakRequested() override;
  bool keyPressed() override;
  void discardInput() override;
  void showScreen() override;
  void pause(std::chrono::milliseconds duration) override;
  void startTone(int hertz) override;
  void stopTone() override {}
  void bell() override;

  // Gives the terminal back at once and writes the report of an early end
  // after it.
  void giveBack(std::string_view report) { guard_.restore(report); }

 private:
  using Instant = std::chrono::steady_clock::time_point;

  static constexpr std::size_t kTypeAheadKeys = 16;

  // Shows the Vga unless the terminal is still busy with earlier output;
  // true when the frame was made.
  bool present();
  // Whether a queued key may be handed out: not while the notice is up.
  bool keyReady() const;
  void send(std::string_view bytes);
  // Sends what the terminal takes of the kept output; true once none is left.
  bool flushKept();
  // Shows the screen and takes input until the deadline.
  void waitUntil(Instant deadline);
  // Waits once for input, a notice, the Esc timeout or the deadline.
  void waitOnce(std::optional<Instant> deadline);
  void takeInput();
  void takeKey(KeyCode key);
  void takeNotices();
  void resolveEscTimeout();
  void querySize();

  const Vga& vga_;
  TerminalGuard guard_;
  KeyDecoder decoder_;
  TerminalRenderer renderer_;
  TerminalSize size_{};
  std::deque<KeyCode> keys_;  // the keyboard buffer
  std::vector<KeyCode> decoded_;
  std::string frame_;
  std::string kept_;  // output the terminal has not taken yet
  bool breakPending_ = false;
  bool inputClosed_ = false;
  Instant start_;
  Instant lastInput_;
};

}  // namespace halfblock
