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
// Time: the clock stands still while the notice is up, so nothing paced by
// it (a fade, a playback, a pause) goes on unseen. A sleep or pause ends
// early once Ctrl-Break is pending, so the program gets to where it looks.
//
// Colours: see detectColourMode; unless told which to use, and unless the
// environment already says 24-bit, the terminal is asked whether it takes
// 24-bit colour (kTrueColourQuery), waiting at most kColourQueryWait for the
// answer, which never reaches the screen or the keys. The tone and the bell
// are the terminal's bell; a tone has no length to stop.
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
  // How long the terminal has to answer whether it takes 24-bit colour.
  static constexpr std::chrono::milliseconds kColourQueryWait{100};

  // Takes over the terminal. Throws std::runtime_error when standard input
  // or output is not a terminal. Colours as asked, or else as the
  // environment and the terminal say.
  explicit TerminalHost(const Vga& vga, std::optional<ColourMode> colours = std::nullopt);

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
  // (or whatever is to stay on the terminal) after it, within the
  // give-back's deadline.
  void giveBack(std::string_view report);
  ~TerminalHost() override { giveBack({}); }
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;
  // The colours frames are drawn in.
  ColourMode colourMode() const { return colours_; }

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
  // Asks the terminal whether it takes 24-bit colour.
  ColourMode askForTrueColour(ColourMode announced);
  // The time the notice has been up in all, until `t`.
  Instant::duration hiddenUntil(Instant t) const;
  // Waits once for input, a notice, the Esc timeout or the deadline.
  void waitOnce(std::optional<Instant> deadline);
  void takeInput();
  void takeKey(KeyCode key);
  void takeReplies();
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
  Instant::duration hidden_{};          // how long the notice was up before noticeSince_
  std::optional<Instant> noticeSince_;  // the notice is up, since then
  ColourMode colours_ = ColourMode::kAnsi16;
  bool attributesAnswered_ = false;  // the query's last answer is in
  bool trueColourAnswered_ = false;
};

}  // namespace halfblock
