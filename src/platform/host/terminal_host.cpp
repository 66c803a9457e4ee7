/*
 * Serves the program's screen, keys and clock from one wait: waitOnce() polls the guard's notice
 * pipe, standard input and, while output is kept, the output descriptor. Bytes read pass through
 * decoder_ into keys_ or breakPending_, which the public calls then test. Output goes through
 * kept_: send() appends to it and flushKept() offers it to the guard, which may take only part.
 * sleepUntil(), readKey() and showScreen() loop over present() and waitOnce(), so notices are
 * taken and a frame is tried before each wait.
 */
#include "platform/host/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace halfblock {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr std::size_t kReadBytes = 256;
constexpr std::string_view kBell = "\a";
constexpr KeyCode kCtrlZ = 26;
// A UTF-8 character has at most three bytes after its first.
constexpr std::size_t kMaxCutBytes = 3;

bool isContinuationByte(char c) {
  return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

// getenv returns null for an unset variable, and a string_view must not be built from null.
std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool isLinuxConsole(std::string_view term) {
  return term == "linux" || term.starts_with("linux-");
}

// 1,500,000,000 ns becomes {1, 500,000,000}. A negative duration would give an invalid tv_nsec, so
// waitOnce() clamps to zero first.
timespec timespecOf(std::chrono::nanoseconds d) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
  return {static_cast<std::time_t>(seconds.count()), static_cast<long>((d - seconds).count())};
}

TerminalSize sizeOf(int fd) {
  winsize ws{};
  // The call can succeed and still report 0 by 0, which counts as no answer.
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    return {ws.ws_col, ws.ws_row};
  }
  // A terminal that does not tell its size is taken to fit the screen.
  return {kScreenColumns, kScreenRows};
}

}  // namespace

std::optional<TerminalSize> standardOutputTerminal() {
  if (::isatty(kOutput) == 0) return std::nullopt;
  return sizeOf(kOutput);
}

bool standardInputIsTerminal() {
  return ::isatty(kInput) != 0;
}

ColourMode announcedColourMode() {
  return detectColourMode(environment("COLORTERM"), environment("TERM"));
}

TerminalHost::TerminalHost(const Vga& vga, std::optional<ColourMode> colours)
    : vga_(vga),
      guard_(kInput, kOutput, isLinuxConsole(environment("TERM"))),
      renderer_(ColourMode::kAnsi16),
      start_(std::chrono::steady_clock::now()),
      lastInput_(start_) {
  querySize();
  // Nothing is drawn before the terminal has had its chance to answer.
  colours_ = colours ? *colours : askForTrueColour(announcedColourMode());
  // Nothing was drawn with the first renderer, since askForTrueColour() waits without present(),
  // so replacing it loses no screen state.
  renderer_ = TerminalRenderer(colours_);
}

// The device attributes reply ends the wait early, so a terminal that answers only that one costs
// no full timeout. Keys typed meanwhile are queued as usual.
ColourMode TerminalHost::askForTrueColour(ColourMode announced) {
  if (!shouldAskForTrueColour(announced, environment("TERM"))) return announced;
  send(kTrueColourQuery);
  const Instant deadline = std::chrono::steady_clock::now() + kColourQueryWait;
  while (!attributesAnswered_ && std::chrono::steady_clock::now() < deadline) waitOnce(deadline);
  return trueColourAnswered_ ? ColourMode::kTrueColour : announced;
}

void TerminalHost::giveBack(std::string_view report) {
  // Output cut inside a character: its last bytes are kept, and complete it.
  std::size_t cut = 0;
  while (cut < kept_.size() && cut < kMaxCutBytes && isContinuationByte(kept_[cut])) ++cut;
  // If only the first byte of the three-byte E2 96 80 went out, kept_ begins with 96 80 and cut is
  // 2. What follows belongs to a frame for the screen being left, so it is dropped.
  guard_.restore(report, std::string_view(kept_).substr(0, cut));
  kept_.clear();
}

// With the notice up from second 4 to second 7, the clock reads 7 s when 10 s have passed. While
// it is up, both terms grow alike and the result stands still.
std::chrono::nanoseconds TerminalHost::now() {
  const Instant t = std::chrono::steady_clock::now();
  return t - start_ - hiddenUntil(t);
}

TerminalHost::Instant::duration TerminalHost::hiddenUntil(Instant t) const {
  return noticeSince_ ? hidden_ + (t - *noticeSince_) : hidden_;
}

void TerminalHost::sleepUntil(std::chrono::nanoseconds when) {
  for (;;) {
    present();
    if (breakPending_ || inputClosed_) return;
    const std::chrono::nanoseconds left = when - now();
    if (left <= std::chrono::nanoseconds::zero()) return;
    // While the notice is up the clock stands still: only the terminal
    // growing (or a key, or Ctrl-C) can move things on.
    std::optional<Instant> deadline;
    if (!noticeSince_) {
      // The time left is measured on the clock that leaves hidden time out; adding it to the
      // steady clock's present gives the deadline waitOnce() needs.
      deadline =
          std::chrono::steady_clock::now() + std::chrono::duration_cast<Instant::duration>(left);
    }
    waitOnce(deadline);
  }
}

void TerminalHost::pause(std::chrono::milliseconds duration) {
  sleepUntil(now() + duration);
}

std::optional<KeyCode> TerminalHost::readKey() {
  for (;;) {
    present();
    // A break goes ahead of queued keys and is used up here. A closed input is not, so each later
    // call returns nullopt too.
    if (breakPending_ || inputClosed_) {
      breakPending_ = false;
      return std::nullopt;
    }
    if (keyReady()) {
      const KeyCode key = keys_.front();
      keys_.pop_front();
      return key;
    }
    waitOnce(std::nullopt);
  }
}

bool TerminalHost::breakRequested() {
  // A deadline of now makes ppoll look without waiting. The break stays pending until readKey() or
  // discardInput() clears it.
  waitOnce(std::chrono::steady_clock::now());
  return breakPending_ || inputClosed_;
}

bool TerminalHost::keyPressed() {
  waitOnce(std::chrono::steady_clock::now());
  return keyReady();
}

// Keys typed while the notice is up wait for the screen they are meant for.
bool TerminalHost::keyReady() const {
  return !keys_.empty() && screenFits(size_);
}

void TerminalHost::discardInput() {
  waitOnce(std::chrono::steady_clock::now());
  keys_.clear();
  breakPending_ = false;
  decoder_ = KeyDecoder{};
}

void TerminalHost::startTone(int /*hertz*/) {
  send(kBell);
}

void TerminalHost::bell() {
  send(kBell);
}

void TerminalHost::showScreen() {
  // A frame skipped or half sent is waited for; Ctrl-Break is not.
  while (!present() || !kept_.empty()) {
    if (breakPending_ || inputClosed_) return;
    waitOnce(std::nullopt);
  }
}

bool TerminalHost::present() {
  // A resume must be seen before drawing, or the frame would go to the shell.
  takeNotices();
  if (!flushKept()) return false;  // the terminal is behind: skip this frame
  // The renderer records a frame as shown once it is made, so its bytes may be delayed but not
  // skipped; hence a frame is made only when kept_ is empty.
  frame_.clear();
  renderer_.render(vga_, size_, frame_);
  send(frame_);
  return true;
}

// Appending before flushing keeps the order: a bell sent while a frame is half out follows it
// instead of landing inside a sequence.
void TerminalHost::send(std::string_view bytes) {
  kept_ += bytes;
  flushKept();
}

bool TerminalHost::flushKept() {
  if (!kept_.empty()) kept_.erase(0, guard_.writeSome(kept_));
  return kept_.empty();
}

void TerminalHost::waitOnce(std::optional<Instant> deadline) {
  const Instant now = std::chrono::steady_clock::now();
  std::optional<Instant> wake = deadline;
  const auto wakeBy = [&wake](Instant t) {
    if (!wake || t < *wake) wake = t;
  };
  // A lone Esc key looks like the start of a sequence, so the wait must not outlast the timeout
  // that tells them apart.
  if (decoder_.waiting()) wakeBy(lastInput_ + KeyDecoder::kEscTimeout);

  // A negative descriptor is left out by poll.
  pollfd fds[3] = {{guard_.noticeDescriptor(), POLLIN, 0},
                   {inputClosed_ ? -1 : kInput, POLLIN, 0},
                   {kept_.empty() ? -1 : guard_.outputDescriptor(), POLLOUT, 0}};
  timespec timeout{};
  if (wake) timeout = timespecOf(std::max(*wake - now, Instant::duration::zero()));
  if (::ppoll(fds, 3, wake ? &timeout : nullptr, nullptr) > 0) {
    // Notices come first: a resume clears kept_ and takes the terminal again before anything is
    // flushed.
    if (fds[0].revents != 0) takeNotices();
    // Testing for any event, not just POLLIN, lets a hangup reach read(), which then marks the
    // input closed. waitOnce() stops polling it from then on, or it would wake at once every time.
    if (fds[1].revents != 0) takeInput();
    if (fds[2].revents != 0) flushKept();
  }
  resolveEscTimeout();
}

void TerminalHost::takeInput() {
  char buffer[kReadBytes];
  const ssize_t n = ::read(kInput, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    inputClosed_ = true;
    return;
  }
  lastInput_ = std::chrono::steady_clock::now();
  decoded_.clear();
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(static_cast<std::uint8_t>(buffer[i]), decoded_);
  for (KeyCode key : decoded_) takeKey(key);
  takeReplies();
}

void TerminalHost::takeReplies() {
  for (const TerminalReply& reply : decoder_.takeReplies()) {
    if (reply.kind == TerminalReply::Kind::kDeviceAttributes) attributesAnswered_ = true;
    if (reply.kind == TerminalReply::Kind::kStatusString && answersTrueColour(reply.text)) {
      trueColourAnswered_ = true;
    }
  }
}

void TerminalHost::resolveEscTimeout() {
  if (!decoder_.waiting()) return;
  if (std::chrono::steady_clock::now() - lastInput_ < KeyDecoder::kEscTimeout) return;
  decoded_.clear();
  decoder_.timeout(decoded_);
  for (KeyCode key : decoded_) takeKey(key);
}

void TerminalHost::takeKey(KeyCode key) {
  if (key == keys::kCtrlC) {
    breakPending_ = true;
    return;
  }
  if (key == kCtrlZ) {
    // Once the program is continued, the stop handler has left a resume notice; taking it here
    // re-enters the terminal before more output is made.
    guard_.suspend();
    takeNotices();
    return;
  }
  if (keys_.size() < kTypeAheadKeys) keys_.push_back(key);
}

void TerminalHost::takeNotices() {
  const TerminalGuard::Notices notices = guard_.takeNotices();
  if (notices.interrupted) breakPending_ = true;
  if (notices.resumed) {
    // The give-back cut off whatever was half sent; all is drawn afresh.
    kept_.clear();
    guard_.enter();
    renderer_.invalidate();
  }
  if (notices.resized || notices.resumed) querySize();
}

// Shrinking further while the notice is up keeps its first start time. When it ends, hiddenUntil()
// must run before the reset because it reads noticeSince_: 2 s hidden earlier and a notice from 10
// to 13 make 5 s.
void TerminalHost::querySize() {
  size_ = sizeOf(kOutput);
  const Instant t = std::chrono::steady_clock::now();
  if (!screenFits(size_) && !noticeSince_) noticeSince_ = t;
  if (screenFits(size_) && noticeSince_) {
    hidden_ = hiddenUntil(t);
    noticeSince_.reset();
  }
}

}  // namespace halfblock
