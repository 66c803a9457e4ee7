/*
 * Runs a program on a pseudo-terminal and plays its output into an emulated screen that a test can
 * wait on. Output travels from read through take into screen_, and the emulator's replies go back
 * to the program through send. No thread reads in the background: output moves while a method here
 * pumps or waits, so a program can block once the terminal's buffer is full. closed_ records that
 * the program's side is gone and status_ that its exit was collected, and both steer the waits.
 */
#include "vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace halfblock::e2e {

namespace {

constexpr std::size_t kReadBytes = 65536;
// A failed exec shows up as a normal exit with code 127, which a program could also return itself.
constexpr int kExecFailed = 127;
// How often a program that closed its terminal is checked for having ended.
constexpr std::chrono::milliseconds kReapInterval{5};
// How long a terminal's buffer stays full before it counts as full.
constexpr std::chrono::milliseconds kSettle{200};
// A throttled read takes one second's share of output at a time, as a slow
// link delivers it in bursts.
constexpr int kThrottleTicksPerSecond = 1;
constexpr std::chrono::milliseconds kThrottleTick{1000 / kThrottleTicksPerSecond};

std::string nameOf(std::string_view entry) {
  return std::string(entry.substr(0, entry.find('=')));
}

std::vector<std::string> environmentFor(const SessionOptions& options) {
  std::vector<std::string> result;
  // An inherited variable is dropped when it is unset or given anew, so no setting ends up beside
  // its old value. A name in both lists is still set, because the settings are appended last.
  const auto replaced = [&options](const std::string& name) {
    if (std::find(options.unsetEnvironment.begin(), options.unsetEnvironment.end(), name) !=
        options.unsetEnvironment.end()) {
      return true;
    }
    return std::any_of(options.environment.begin(), options.environment.end(),
                       [&name](const auto& setting) { return setting.first == name; });
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaced(nameOf(*e))) result.emplace_back(*e);
  }
  for (const auto& [name, value] : options.environment) result.push_back(name + "=" + value);
  return result;
}

// The pointers refer into strings, which must outlive them and stay unchanged until the exec.
// execve needs the closing null.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A negative timeout would make poll wait forever, so a passed deadline becomes 0.
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The replies less every status string (ESC P ... ESC \\).
std::string withoutStatusStrings(std::string replies) {
  for (std::size_t at = replies.find("\x1bP"); at != std::string::npos;
       at = replies.find("\x1bP", at)) {
    const std::size_t end = replies.find("\x1b\\", at + 2);
    replies.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }
  return replies;
}

ExitStatus statusOf(int status) {
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), 0};
  return {false, 0, WTERMSIG(status)};
}

}  // namespace

VtermSession::VtermSession(const SessionOptions& options)
    : readBytesPerSecond_(options.readBytesPerSecond),
      answers_(options.answers),
      screen_(options.columns, options.rows) {
  // Everything the child needs is made before the fork: after it, it only execs.
  std::vector<std::string> arguments{options.program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environment = environmentFor(options);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);

  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(kExecFailed);
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  const char* slave = ::ptsname(master_);
  if (slave != nullptr) slaveName_ = slave;
}

VtermSession::~VtermSession() {
  // Once the exit has been collected the pid may belong to another process, so the kill is for an
  // uncollected program. The waitpid then keeps it from staying a zombie.
  if (!status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ::close(master_);
}

void VtermSession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program is not reading yet: keep its output flowing meanwhile.
      pollfd fd{master_, POLLOUT | POLLIN, 0};
      ::poll(&fd, 1, -1);
      pump();
      continue;
    }
    throw std::runtime_error(std::string("writing to the program: ") + std::strerror(errno));
  }
}

void VtermSession::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The screen changes size first, so it is ready when the ioctl's SIGWINCH makes the program
  // redraw.
  screen_.resize(columns, rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void VtermSession::sendSignal(int signal) {
  ::kill(pid_, signal);
}

// Plays output into the screen and answers the emulator's replies.
void VtermSession::take(std::string_view bytes) {
  output_ += bytes;
  screen_.feed(bytes);
  std::string replies = screen_.takeReplies();
  if (answers_ == QueryAnswers::kNoStatusStrings) replies = withoutStatusStrings(replies);
  if (answers_ != QueryAnswers::kNone && !replies.empty()) send(replies);
}

bool VtermSession::readAvailable() {
  if (readBytesPerSecond_ > 0) return readThrottled();
  char buffer[kReadBytes];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      take(std::string_view(buffer, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    closed_ = true;  // EIO: the program's side of the terminal is closed
    return false;
  }
}

// One tick's share of the output, then the rest of the tick waited out.
bool VtermSession::readThrottled() {
  char buffer[kReadBytes];
  // A rate of 9600 asks for 9600 bytes a tick, and the read is capped at the buffer's size. The
  // floor of 1 matters because a zero-length read returns 0, which would count as closed below.
  const auto share =
      static_cast<std::size_t>(std::max(readBytesPerSecond_ / kThrottleTicksPerSecond, 1));
  const ssize_t n = ::read(master_, buffer, std::min(share, sizeof buffer));
  if (n > 0) {
    take(std::string_view(buffer, static_cast<std::size_t>(n)));
    std::this_thread::sleep_for(kThrottleTick);
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  closed_ = true;
  return false;
}

void VtermSession::pump() {
  if (!closed_) readAvailable();
}

// True means that calling again may bring more; false means that time ran out, poll failed or the
// terminal closed. An interrupted poll returns true so that the caller's loop tries again with the
// time left.
bool VtermSession::readUntil(Instant deadline) {
  if (closed_) return false;
  pollfd fd{master_, POLLIN, 0};
  const int ready = ::poll(&fd, 1, millisecondsLeft(deadline));
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  return readAvailable();
}

bool VtermSession::waitUntil(const Condition& holds, std::chrono::milliseconds timeout) {
  const Instant deadline = std::chrono::steady_clock::now() + timeout;
  pump();
  while (!holds(screen_)) {
    // The read that finds the terminal closed may have played the program's last output first, so
    // the condition gets one more look.
    if (!readUntil(deadline)) return holds(screen_);
  }
  return true;
}

bool VtermSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitUntil([text](const VtermScreen& s) { return s.contains(text); }, timeout);
}

std::string VtermSession::waitForFacts(const ScreenFacts& facts,
                                       std::chrono::milliseconds timeout) {
  const auto allHold = [&facts](const VtermScreen& s) {
    return std::all_of(facts.begin(), facts.end(),
                       [&s](const ScreenFact& f) { return f.holds(s); });
  };
  // The result can be ignored: nothing is read between the wait and the loop below, so both judge
  // the same screen. An empty string means that all facts hold.
  waitUntil(allHold, timeout);
  std::string failing;
  for (const ScreenFact& f : facts) {
    if (!f.holds(screen_)) failing += f.name + '\n';
  }
  return failing;
}

std::optional<ExitStatus> VtermSession::waitForExit(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  // Reading comes first, since a program blocked on a full terminal would not end. It may close
  // its terminal shortly before it ends, hence the polling afterwards.
  const Instant deadline = std::chrono::steady_clock::now() + timeout;
  while (!closed_ && std::chrono::steady_clock::now() < deadline) readUntil(deadline);
  for (;;) {
    if (reap()) return status_;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kReapInterval);
  }
}

// Nothing is read here, so a program that writes more than the terminal holds stays blocked and
// the wait runs out.
std::optional<ExitStatus> VtermSession::waitForExitUnread(std::chrono::milliseconds timeout) {
  const Instant deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kReapInterval);
  }
  return status_;
}

bool VtermSession::waitUntilOutputBlocked(std::chrono::milliseconds timeout) {
  // Not our controlling terminal, and writing nothing: only polled. Held
  // open no longer than this, or the terminal would never close.
  const int slave = ::open(slaveName_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("the terminal's program side cannot be opened");
  const Instant deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<Instant> blockedSince;
  for (;;) {
    const Instant now = std::chrono::steady_clock::now();
    pollfd fd{slave, POLLOUT, 0};
    if (::poll(&fd, 1, 0) != 0) {
      // Any room starts the count again: full at 0 ms, room at 100 and full again at 120 puts the
      // end of the settle time at 320.
      blockedSince.reset();
    } else if (!blockedSince) {
      blockedSince = now;
    }
    // The kernel moves output between its buffers on its own: full once it
    // has stayed full a while.
    if (blockedSince && now - *blockedSince >= kSettle) break;
    if (now >= deadline) break;
    std::this_thread::sleep_for(kReapInterval);
  }
  ::close(slave);
  return blockedSince.has_value();
}

// Silence does not end this early: it goes on until the deadline or until the terminal closes.
void VtermSession::drainOutput(std::chrono::milliseconds timeout) {
  const Instant deadline = std::chrono::steady_clock::now() + timeout;
  while (readUntil(deadline)) {
  }
}

// The program's status once it has ended.
std::optional<ExitStatus> VtermSession::reap() {
  if (status_) return status_;
  int status = 0;
  // WNOHANG gives 0 while the program runs. waitpid hands out an exit once, so it is kept in
  // status_ for later calls and for the destructor.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = statusOf(status);
  return status_;
}

}  // namespace halfblock::e2e
