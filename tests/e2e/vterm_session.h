#pragma once
// Runs a program in a pseudo-terminal of a given size and plays its output
// into a VtermScreen, for end-to-end tests of the real program:
//
//   VtermSession session({.program = path, .arguments = {"--demo"},
//                         .environment = {{"TERM", "xterm-256color"}}});
//   ASSERT_TRUE(session.waitForText("Ready"));
//   session.send("\x1b[A");                       // the Up key
//   ASSERT_TRUE(session.waitUntil([](const VtermScreen& s) {
//     return s.cell(1, 1).character == U'\u2588';
//   }));
//   EXPECT_EQ(session.waitForFacts({                // the whole state, then say what is off
//       {"title", [](const VtermScreen& s) { return s.rowText(1).starts_with("Ready"); }},
//       {"cursor hidden", [](const VtermScreen& s) { return !s.cursor().visible; }}}), "");
//   session.resize(79, 24);                       // TIOCSWINSZ: the kernel sends SIGWINCH
//   auto status = session.waitForExit();          // nullopt if it did not end in time
//   session.output();                             // every byte the program wrote
//
// Every wait reads the program's output as it comes (poll with a deadline)
// and returns as soon as its condition holds; the timeouts are generous
// limits, never expected durations. A session can stand for a slow
// terminal (readBytesPerSecond) or a stalled one (waitForExitUnread,
// waitUntilOutputBlocked, or simply no reading for a while). Rows and columns count from 1. The
// destructor kills a program that is still running.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vterm_screen.h"

namespace halfblock::e2e {

enum class QueryAnswers {
  kAll,
  kNoStatusStrings,  // a terminal without XTGETTCAP and DECRQSS
  kNone,             // a terminal that answers nothing at all
};

struct SessionOptions {
  std::string program;
  std::vector<std::string> arguments;
  // Set in the program's environment on top of the test's own.
  std::vector<std::pair<std::string, std::string>> environment;
  // Removed from the program's environment.
  std::vector<std::string> unsetEnvironment;
  int columns = 80;
  int rows = 25;
  // A slow terminal: output is read at about this rate (0: as it comes).
  int readBytesPerSecond = 0;
  // Which of the emulator's answers to queries reach the program.
  QueryAnswers answers = QueryAnswers::kAll;
};

// One named fact about the screen. libvterm shows frames half drawn, so a
// test waits for all the facts it checks at once, never for one of them.
struct ScreenFact {
  std::string name;
  std::function<bool(const VtermScreen&)> holds;
};
using ScreenFacts = std::vector<ScreenFact>;

struct ExitStatus {
  bool exited = false;  // ended by exit(); otherwise killed by a signal
  int code = 0;         // the exit code when exited
  int signal = 0;       // the signal when killed
};

class VtermSession {
 public:
  static constexpr std::chrono::milliseconds kTimeout{30'000};
  using Condition = std::function<bool(const VtermScreen&)>;

  // Starts the program. Throws std::runtime_error when no pseudo-terminal
  // can be had.
  explicit VtermSession(const SessionOptions& options);
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Writes bytes to the program, as typed keys.
  void send(std::string_view bytes);
  // Gives the terminal a new size: the kernel sends the program SIGWINCH.
  void resize(int columns, int rows);
  void sendSignal(int signal);

  // Reads output until the condition holds (true) or the timeout passes,
  // or the program has closed the terminal without it holding (false).
  bool waitUntil(const Condition& holds, std::chrono::milliseconds timeout = kTimeout);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kTimeout);
  // Waits until every fact holds; then the names of those that do not, one
  // a line (empty when all hold).
  std::string waitForFacts(const ScreenFacts& facts, std::chrono::milliseconds timeout = kTimeout);
  // Reads all output until the program ends, then its status; nullopt when
  // it has not ended within the timeout.
  std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout = kTimeout);
  // As a stalled terminal: waits for the program to end without reading any
  // of its output; nullopt when it has not ended within the timeout.
  std::optional<ExitStatus> waitForExitUnread(std::chrono::milliseconds timeout = kTimeout);
  // Reads all output until the program's side of the terminal is closed.
  void drainOutput(std::chrono::milliseconds timeout = kTimeout);
  // As a stalled terminal, reading nothing: waits until the terminal's
  // buffer is full, so the program cannot write a byte more; false when it
  // is not within the timeout.
  bool waitUntilOutputBlocked(std::chrono::milliseconds timeout = kTimeout);
  // Reads what output has arrived, without waiting.
  void pump();
  // The program's status once it has ended, without waiting.
  std::optional<ExitStatus> reap();

  const VtermScreen& screen() const { return screen_; }
  // Every byte the program has written so far.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  using Instant = std::chrono::steady_clock::time_point;
  // Waits for output until the deadline and takes it; false once the
  // terminal is closed or the deadline passed.
  bool readUntil(Instant deadline);
  bool readAvailable();
  bool readThrottled();
  void take(std::string_view bytes);

  int readBytesPerSecond_ = 0;
  QueryAnswers answers_ = QueryAnswers::kAll;
  std::string slaveName_;  // the terminal's program side, to see whether it can write

  VtermScreen screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool closed_ = false;
  std::optional<ExitStatus> status_;
  std::string output_;
};

}  // namespace halfblock::e2e
