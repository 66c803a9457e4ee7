#pragma once
// Art played as it arrived over a serial line: at a line rate of N bits a
// second, N / 10 bytes a second come in (a start bit, eight data bits and a
// stop bit each). Once every 70 Hz frame the bytes due by then are fed to
// the interpreter and 25 rows of the page are shown.
//
// The rows shown start as rows 1 to 25, as a terminal's screen. They move
// only as far as keeps the cursor's row on them: down once the cursor goes
// below the bottom row, and up should it go above the top one (an
// animation that homes the cursor after a long frame is seen again from
// row 1). On a page wider than the screen the 80 columns shown start at
// the left edge and move across by 40 at a time, as far as keeps the
// cursor's column on them.
//
// Time comes from a clock (anything with now() and sleepUntil()), so a
// virtual one plays a file at no real cost. A frame whose time has passed
// before it was made is dropped, not made late: the bytes due keep to the
// clock whatever the screen manages.
//
// Keys steer playback as it runs: + and - step the line rate through the
// usual rates, Space pauses (the clock of playback stands still until Space
// again), and any other key stops it.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/key_code.h"
#include "interpreter/page.h"
#include "platform/console/console.h"
#include "platform/vga/vga_ports.h"

namespace halfblock {

inline constexpr std::array<int, 13> kLineRates = {300,   600,   1200,  2400,  4800,  9600,  14400,
                                                   19200, 28800, 33600, 38400, 57600, 115200};
inline constexpr int kDefaultLineRate = 14400;
inline constexpr int kBitsPerByte = 10;
// How far the screen moves across a wide page at a time: half its width.
inline constexpr std::int32_t kSideStepColumns = kScreenColumns / 2;

// The line rate a command-line word names, when it is one of kLineRates.
std::optional<int> lineRateNamed(std::string_view word);

// The command line's --baud option, "--baud N" or "--baud=N", at
// words[index]: nullopt when that word is not the option; otherwise the rate,
// or the usage error when the rate is missing or not a line rate, with
// index moved to the last word the option used.
struct LineRateOption {
  std::optional<int> rate;
  std::string error;  // set when rate is not
};
std::optional<LineRateOption> readLineRateOption(std::span<const std::string_view> words,
                                                 std::size_t& index);

// How many bytes of the file have come in by the start of a frame (frame 0
// is the start of playback).
constexpr std::int64_t bytesDueBy(int lineRate, std::int64_t frame) {
  return frame * lineRate / (kBitsPerByte * kFramesPerSecond);
}

// The frame under way after `elapsed` of playback.
constexpr std::int64_t frameAt(std::chrono::nanoseconds elapsed) {
  return elapsed / kFramePeriod;
}

// The byte offset of the first page row shown, given the one shown before
// and the cursor's position: a multiple of the page's row bytes, from 0 to
// the top of its last screen.
std::int32_t followCursor(std::int32_t shownTop, std::int32_t position,
                          const PageGeometry& geometry);

// The columns left of the screen (0 to W - 80), given the ones before and
// the cursor's position: moved by kSideStepColumns at a time, as few steps
// as bring the cursor's column onto the screen.
std::int32_t followCursorColumn(std::int32_t shownLeft, std::int32_t position,
                                const PageGeometry& geometry);

// What a key does during playback: + and - step the line rate up and down
// through kLineRates (from the next frame on), Space pauses and resumes, and
// any other key ends playback.
enum class PlaybackKey : std::uint8_t { kFaster, kSlower, kPause, kStop };
PlaybackKey playbackKeyOf(KeyCode key);

// The rate of kLineRates one step above (step > 0) or below (step < 0)
// `rate`; the fastest and the slowest stay where they are.
int steppedLineRate(int rate, int step);

// The bytes due by each frame at a line rate that can change: from the
// frame it changes at, the new rate counts on from the bytes due by then.
class LinePace {
 public:
  explicit LinePace(int lineRate) : rate_(lineRate) {}
  std::int64_t bytesDue(std::int64_t frame) const {
    return baseBytes_ + bytesDueBy(rate_, frame - baseFrame_);
  }
  void changeRate(int lineRate, std::int64_t frame) {
    baseBytes_ = bytesDue(frame);
    baseFrame_ = frame;
    rate_ = lineRate;
  }
  int rate() const { return rate_; }

 private:
  int rate_;
  std::int64_t baseFrame_ = 0;
  std::int64_t baseBytes_ = 0;
};

// Playback's keys from the console: Ctrl-Break is looked for at every frame
// and ends the program at once, as it does anywhere else.
class ConsoleKeys {
 public:
  explicit ConsoleKeys(Console& console) : console_(console) {}
  // The next key typed, when one waits; does not wait.
  std::optional<KeyCode> pressed() {
    console_.checkBreak();
    if (!console_.keyPressed()) return std::nullopt;
    return console_.readKeyCode();
  }
  // Waits for the next key, showing the screen.
  KeyCode next() { return console_.readKeyCode(); }

 private:
  Console& console_;
};

enum class PlaybackEnd : std::uint8_t { kFinished, kStopped };
struct PlaybackResult {
  PlaybackEnd end = PlaybackEnd::kFinished;
  std::int32_t shownTop = 0;   // the rows shown last, as followCursor gives them
  std::int32_t shownLeft = 0;  // and their columns, as followCursorColumn gives them
  KeyCode stopKey = 0;         // the key that stopped playback
};

// The clock and the keys of one playback: where frame 0 began (moved on by
// the time spent paused) and the pace the keys set.
template <class Timer, class Keys>
class PlaybackSteering {
 public:
  PlaybackSteering(Timer& timer, Keys& keys, int lineRate)
      : timer_(timer), keys_(keys), start_(timer.now()), pace_(lineRate) {}

  void sleepUntilFrame(std::int64_t frame) { timer_.sleepUntil(start_ + frame * kFramePeriod); }
  std::int64_t bytesDue(std::int64_t frame) const { return pace_.bytesDue(frame); }
  // The frame to make after `frame`: the next one, or the one under way
  // when the clock has passed it.
  std::int64_t frameAfter(std::int64_t frame) {
    return std::max(frame + 1, frameAt(timer_.now() - start_) + 1);
  }

  // Acts on every key typed by the end of `frame`; the key that ends
  // playback, if one did.
  std::optional<KeyCode> takeKeys(std::int64_t frame) {
    while (const std::optional<KeyCode> key = keys_.pressed()) {
      if (!obey(*key, frame)) return key;
      if (playbackKeyOf(*key) == PlaybackKey::kPause && !stayPaused(frame)) return stopKey_;
    }
    return std::nullopt;
  }

 private:
  // Changes the rate for + and -; false for a key that ends playback.
  bool obey(KeyCode key, std::int64_t frame) {
    switch (playbackKeyOf(key)) {
      case PlaybackKey::kFaster:
        pace_.changeRate(steppedLineRate(pace_.rate(), 1), frame);
        return true;
      case PlaybackKey::kSlower:
        pace_.changeRate(steppedLineRate(pace_.rate(), -1), frame);
        return true;
      case PlaybackKey::kPause:
        return true;
      case PlaybackKey::kStop:
        break;
    }
    return false;
  }

  // Waits for keys while paused; the clock of playback stands still. True
  // when Space resumes, false when a key ends playback (kept in stopKey_).
  bool stayPaused(std::int64_t frame) {
    const std::chrono::nanoseconds pausedAt = timer_.now();
    bool resumed = false;
    for (;;) {
      const KeyCode key = keys_.next();
      if (!obey(key, frame)) {
        stopKey_ = key;
        break;
      }
      if (playbackKeyOf(key) == PlaybackKey::kPause) {
        resumed = true;
        break;
      }
    }
    start_ += timer_.now() - pausedAt;
    return resumed;
  }

  Timer& timer_;
  Keys& keys_;
  std::chrono::nanoseconds start_;
  LinePace pace_;
  KeyCode stopKey_ = 0;
};

// Plays the feed (a picture's, see picture/load_picture.h: feedUntil,
// finished, position and geometry) at the line rate: for each frame, waits
// for its time, feeds the bytes due by then and hands the place to show (the
// byte offset of the first row, the columns left of the screen) to
// `showFrame`, which puts the rows on the screen; then acts on the keys
// typed (see PlaybackKey). `keys` gives pressed() (a key, without waiting) and next()
// (waiting for one).
template <class Timer, class Feed, class ShowFrame, class Keys>
PlaybackResult playAtRate(Timer& timer, Feed& feed, int lineRate, ShowFrame&& showFrame,
                          Keys& keys) {
  PlaybackSteering steering(timer, keys, lineRate);
  PlaybackResult result;
  for (std::int64_t frame = 1;; frame = steering.frameAfter(frame)) {
    steering.sleepUntilFrame(frame);
    feed.feedUntil(steering.bytesDue(frame));
    result.shownTop = followCursor(result.shownTop, feed.position(), feed.geometry());
    result.shownLeft = followCursorColumn(result.shownLeft, feed.position(), feed.geometry());
    showFrame(result.shownTop, result.shownLeft);
    if (const std::optional<KeyCode> stop = steering.takeKeys(frame)) {
      result.end = PlaybackEnd::kStopped;
      result.stopKey = *stop;
      return result;
    }
    if (feed.finished()) return result;
  }
}

}  // namespace halfblock
