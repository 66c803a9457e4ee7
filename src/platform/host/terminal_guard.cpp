#include "platform/host/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace halfblock {

namespace {

constexpr std::string_view kTakeOver = "\x1b[?1049h\x1b[?7l";
constexpr std::string_view kTakeOverLinux = "\x1b[?7l";
// CAN comes first: it ends any sequence that a signal cut short mid-frame.
constexpr std::string_view kGiveBack = "\x18\x1b[?2026l\x1b[r\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kGiveBackLinux = "\x18\x1b[r\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?25h";

constexpr char kInterruptNotice = 'I';
constexpr char kResizeNotice = 'W';
constexpr char kResumeNotice = 'C';

constexpr std::size_t kAltStackBytes = 64 * 1024;
// How long giving the terminal back (and the report after it) may wait for
// a slow or stalled terminal; its settings are put back all the same.
constexpr std::time_t kGiveBackSeconds = 6;
constexpr long kNanosecondsPerMs = 1'000'000;
constexpr long kMsPerSecond = 1'000;
constexpr std::size_t kNoticeReadBytes = 64;

constexpr std::array kNoticeSignals = {SIGINT, SIGWINCH, SIGCONT};
constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handlers need to give the terminal back. A handler cannot
// reach an object, so this is the program's one piece of static state: the
// live guard fills it in before installing its handlers and clears it after
// removing them, and nothing else touches it.
struct SignalShared {
  volatile std::sig_atomic_t armed = 0;
  volatile std::sig_atomic_t owned = 0;  // the terminal is in our modes
  int input = -1;
  int output = -1;
  int noticeWrite = -1;
  termios saved{};
  std::array<char, 64> giveBack{};
  std::size_t giveBackLength = 0;
};
SignalShared signalShared;

// Everything below up to the handlers is async-signal-safe.

timespec giveBackDeadline() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  now.tv_sec += kGiveBackSeconds;
  return now;
}

int millisecondsUntil(const timespec& deadline) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const long long ms = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * kMsPerSecond +
                       (deadline.tv_nsec - now.tv_nsec) / kNanosecondsPerMs;
  return ms > 0 ? static_cast<int>(ms) : 0;
}

// Writes all of the bytes unless the terminal takes none of them until the
// deadline or is gone; true when all went out.
bool writeWithin(int fd, const char* p, std::size_t left, const timespec& deadline) {
  while (left > 0) {
    pollfd out{fd, POLLOUT, 0};
    const int ready = ::poll(&out, 1, millisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// True when the terminal is ours no longer and took every give-back byte.
bool giveBackTerminal(const timespec& deadline) {
  if (!signalShared.owned) return true;
  // The CAN at its start ends whatever sequence a frame left half sent.
  const bool written = writeWithin(signalShared.output, signalShared.giveBack.data(),
                                   signalShared.giveBackLength, deadline);
  ::tcsetattr(signalShared.input, TCSAFLUSH, &signalShared.saved);
  // Cleared last: a signal that lands midway gives everything back again.
  signalShared.owned = 0;
  return written;
}

void notify(char notice) {
  const int savedErrno = errno;
  // The pipe never blocks; a full one already holds this notice.
  [[maybe_unused]] const ssize_t n = ::write(signalShared.noticeWrite, &notice, 1);
  errno = savedErrno;
}

// Outside signal handlers: a few bytes that must all go out.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // Someone else made the shared description non-blocking: wait instead.
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    return;  // the terminal is gone
  }
}

void setAction(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, previous);
}

void onNoticeSignal(int signal) {
  if (signal == SIGINT) {
    notify(kInterruptNotice);
  } else if (signal == SIGWINCH) {
    notify(kResizeNotice);
  } else {
    notify(kResumeNotice);
  }
}

void onEndingSignal(int signal) {
  const int savedErrno = errno;
  giveBackTerminal(giveBackDeadline());
  // SA_RESETHAND put the default action back: raised again, the signal ends
  // the process as it would have without us.
  ::raise(signal);
  errno = savedErrno;
}

void onStopSignal(int /*signal*/) {
  const int savedErrno = errno;
  giveBackTerminal(giveBackDeadline());
  setAction(SIGTSTP, SIG_DFL, 0, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Here once continued, or at once when the process group is orphaned and
  // the kernel would not stop it.
  setAction(SIGTSTP, onStopSignal, SA_RESTART, nullptr);
  notify(kResumeNotice);
  errno = savedErrno;
}

// A second open file description of the terminal, so that O_NONBLOCK on it
// touches nobody else's; -1 when it cannot be had.
int openOwnDescription(int terminal) {
  const char* name = ::ttyname(terminal);
  if (name == nullptr) return -1;
  return ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool ignoredAtStart(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void shareWithHandlers(int input, int output, int noticeWrite, const termios& saved,
                       bool linuxConsole) {
  const std::string_view giveBack = linuxConsole ? kGiveBackLinux : kGiveBack;
  static_assert(kGiveBack.size() <= std::tuple_size_v<decltype(SignalShared::giveBack)>);
  static_assert(kGiveBackLinux.size() <= std::tuple_size_v<decltype(SignalShared::giveBack)>);
  std::copy(giveBack.begin(), giveBack.end(), signalShared.giveBack.begin());
  signalShared.giveBackLength = giveBack.size();
  signalShared.input = input;
  signalShared.output = output;
  signalShared.noticeWrite = noticeWrite;
  signalShared.saved = saved;
  signalShared.armed = 1;
}

}  // namespace

struct TerminalGuard::Installed {
  int input = -1;
  int output = -1;
  bool linuxConsole = false;
  int noticeRead = -1;
  std::unique_ptr<char[]> altStack;
  int frames = -1;              // where output for the screen goes
  bool ownDescription = false;  // frames is ours, opened non-blocking
  stack_t previousStack{};
  std::vector<std::pair<int, struct sigaction>> previousActions;
  bool stopHandled = false;

  void install(int signal, void (*handler)(int), int flags) {
    struct sigaction previous {};
    setAction(signal, handler, flags, &previous);
    previousActions.emplace_back(signal, previous);
  }

  void installHandlers() {
    stack_t stack{};
    stack.ss_sp = altStack.get();
    stack.ss_size = kAltStackBytes;
    ::sigaltstack(&stack, &previousStack);
    for (int s : kNoticeSignals) {
      if (s != SIGINT || !ignoredAtStart(s)) install(s, onNoticeSignal, SA_RESTART);
    }
    for (int s : kEndingSignals) {
      if (!ignoredAtStart(s)) install(s, onEndingSignal, SA_RESETHAND | SA_ONSTACK);
    }
    for (int s : kCrashSignals) install(s, onEndingSignal, SA_RESETHAND | SA_ONSTACK);
    stopHandled = !ignoredAtStart(SIGTSTP);
    if (stopHandled) install(SIGTSTP, onStopSignal, SA_RESTART);
  }
};

TerminalGuard::TerminalGuard(int input, int output, bool linuxConsole)
    : installed_(std::make_unique<Installed>()) {
  if (!::isatty(input) || !::isatty(output)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  if (signalShared.armed) throw std::logic_error("another TerminalGuard owns the terminal");
  termios saved{};
  if (::tcgetattr(input, &saved) != 0) {
    throw std::runtime_error(std::string("cannot read the terminal's settings: ") +
                             std::strerror(errno));
  }
  Installed& in = *installed_;
  in.altStack = std::make_unique<char[]>(kAltStackBytes);
  in.previousActions.reserve(kNoticeSignals.size() + kEndingSignals.size() + kCrashSignals.size() +
                             1);
  int notices[2];
  if (::pipe2(notices, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  }
  in.input = input;
  in.output = output;
  in.linuxConsole = linuxConsole;
  in.noticeRead = notices[0];
  in.frames = openOwnDescription(output);
  in.ownDescription = in.frames >= 0;
  if (!in.ownDescription) in.frames = output;

  // The give-back goes where the frames go, so it can wait with a deadline.
  shareWithHandlers(input, in.frames, notices[1], saved, linuxConsole);
  in.installHandlers();
  enter();
}

TerminalGuard::~TerminalGuard() {
  restore({});
  Installed& in = *installed_;
  for (auto it = in.previousActions.rbegin(); it != in.previousActions.rend(); ++it) {
    ::sigaction(it->first, &it->second, nullptr);
  }
  ::sigaltstack(&in.previousStack, nullptr);
  signalShared.armed = 0;
  ::close(signalShared.noticeWrite);
  signalShared.noticeWrite = -1;
  ::close(in.noticeRead);
  if (in.ownDescription) ::close(in.frames);
}

void TerminalGuard::enter() {
  termios raw = signalShared.saved;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  signalShared.owned = 1;
  ::tcsetattr(installed_->input, TCSANOW, &raw);
  writeAll(installed_->output, installed_->linuxConsole ? kTakeOverLinux : kTakeOver);
}

void TerminalGuard::restore(std::string_view report, std::string_view cutRest) {
  const timespec deadline = giveBackDeadline();
  if (signalShared.owned)
    writeWithin(signalShared.output, cutRest.data(), cutRest.size(), deadline);
  const bool given = giveBackTerminal(deadline);
  // After the give-back, never inside a frame; a terminal that did not take
  // the give-back in time would not take the report either.
  if (given) writeWithin(signalShared.output, report.data(), report.size(), deadline);
}

void TerminalGuard::suspend() {
  if (installed_->stopHandled) ::kill(0, SIGTSTP);
}

std::size_t TerminalGuard::writeSome(std::string_view bytes) {
  // A stop waits until the write is done, so no frame lands on the shell's screen.
  sigset_t stop;
  sigset_t previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::pthread_sigmask(SIG_BLOCK, &stop, &previous);
  std::size_t taken = bytes.size();
  if (signalShared.owned) taken = writeWithoutWaiting(bytes);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return taken;
}

std::size_t TerminalGuard::writeWithoutWaiting(std::string_view bytes) {
  const Installed& in = *installed_;
  if (!in.ownDescription) {
    pollfd out{in.frames, POLLOUT, 0};
    if (::poll(&out, 1, 0) == 0) return 0;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(in.frames, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return written;
    return bytes.size();  // the terminal is gone: nothing will take it
  }
  return written;
}

int TerminalGuard::outputDescriptor() const {
  return installed_->frames;
}

int TerminalGuard::noticeDescriptor() const {
  return installed_->noticeRead;
}

TerminalGuard::Notices TerminalGuard::takeNotices() {
  Notices notices;
  char buffer[kNoticeReadBytes];
  for (;;) {
    const ssize_t n = ::read(installed_->noticeRead, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      notices.interrupted |= buffer[i] == kInterruptNotice;
      notices.resized |= buffer[i] == kResizeNotice;
      notices.resumed |= buffer[i] == kResumeNotice;
    }
  }
  return notices;
}

}  // namespace halfblock
