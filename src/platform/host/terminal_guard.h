#pragma once
// Owns a terminal while the program runs and gives it back on every way
// out.
//
// Taking over: raw mode (cfmakeraw, so Ctrl-C and Ctrl-Z arrive as bytes),
// the alternate screen and autowrap off. Giving back: SGR 0, autowrap and
// cursor on, the alternate screen left (the Linux console has none, so its
// screen is cleared instead), and the saved termios put back with TCSAFLUSH.
//
// Ways out that reach the give-back: the destructor (normal end, and
// ProgramExit as it unwinds to main); SIGTERM, SIGHUP and SIGQUIT, then the
// signal is raised again with its default action; SIGSEGV, SIGBUS, SIGFPE,
// SIGILL and SIGABRT the same way, on an alternate signal stack. SIGTSTP
// gives the terminal back, stops, and on waking reports a resume. SIGINT,
// SIGWINCH and SIGCONT are only reported, through a pipe the host polls.
// Signals found ignored at start (nohup's SIGHUP, ...) stay ignored.
//
// Output goes through a file description of our own, opened afresh on the
// terminal and non-blocking, so a slow terminal never holds the program up
// and the shared descriptors keep their flags. Should that open fail, the
// output descriptor itself is used, only when poll() says it is writable.
//
// The give-back is written in full however slowly the terminal takes it,
// waiting up to a deadline of a few seconds for a stalled one; a report
// (the "^C" of Ctrl-Break, a run-time error) follows it within the same
// deadline, so it never lands inside a half-sent sequence.

#include <cstddef>
#include <memory>
#include <string_view>

namespace halfblock {

class TerminalGuard {
 public:
  // What the signal handlers reported since the last takeNotices().
  struct Notices {
    bool interrupted = false;  // SIGINT
    bool resized = false;      // SIGWINCH
    bool resumed = false;      // the terminal was given back and is ours again
  };

  // Takes over the terminal on the two descriptors. Throws
  // std::runtime_error when either is not a terminal, std::logic_error when
  // another guard is live.
  TerminalGuard(int input, int output, bool linuxConsole);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // (Re)applies raw mode, the alternate screen and autowrap off.
  void enter();
  // Gives the terminal back as it was found, then writes the report (which
  // brings its own line end) on it. enter() takes it again. `cutRest` is
  // the rest of a character whose first bytes went out last: it goes first,
  // so the terminal never shows a broken character.
  void restore(std::string_view report, std::string_view cutRest = {});
  // Ctrl-Z: stops the process group as the terminal's own Ctrl-Z would,
  // after giving the terminal back. Nothing happens when SIGTSTP was ignored
  // at start.
  void suspend();

  // Writes what the terminal takes now without waiting and returns how many
  // bytes that was. Output meant for our screen is dropped (all of it
  // counted as taken) while the terminal is given back or gone: resuming
  // repaints everything anyway.
  std::size_t writeSome(std::string_view bytes);
  // Writable when the terminal takes output again.
  int outputDescriptor() const;

  // Readable when a notice is waiting.
  int noticeDescriptor() const;
  Notices takeNotices();

 private:
  struct Installed;
  std::size_t writeWithoutWaiting(std::string_view bytes);

  std::unique_ptr<Installed> installed_;
};

}  // namespace halfblock
