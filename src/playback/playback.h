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

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "interpreter/page.h"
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

enum class PlaybackEnd : std::uint8_t { kFinished, kStopped };
struct PlaybackResult {
  PlaybackEnd end = PlaybackEnd::kFinished;
  std::int32_t shownTop = 0;   // the rows shown last, as followCursor gives them
  std::int32_t shownLeft = 0;  // and their columns, as followCursorColumn gives them
};

// Plays the feed (a picture's, see picture/load_picture.h: feedUntil,
// finished, position and geometry) at the line rate: for each frame, waits for its
// time, feeds the bytes due by then and hands the place to show (the byte
// offset of the first row, the columns left of the screen) to `showFrame`,
// which puts the rows on the screen and returns false to stop playback.
template <class Timer, class Feed, class ShowFrame>
PlaybackResult playAtRate(Timer& timer, Feed& feed, int lineRate, ShowFrame&& showFrame) {
  const std::chrono::nanoseconds start = timer.now();
  PlaybackResult result;
  for (std::int64_t frame = 1;;) {
    timer.sleepUntil(start + frame * kFramePeriod);
    feed.feedUntil(bytesDueBy(lineRate, frame));
    result.shownTop = followCursor(result.shownTop, feed.position(), feed.geometry());
    result.shownLeft = followCursorColumn(result.shownLeft, feed.position(), feed.geometry());
    if (!showFrame(result.shownTop, result.shownLeft)) {
      result.end = PlaybackEnd::kStopped;
      return result;
    }
    if (feed.finished()) return result;
    frame = std::max(frame + 1, frameAt(timer.now() - start) + 1);
  }
}

}  // namespace halfblock
