#include "playback/playback.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace halfblock {
namespace {

struct RateWord {
  const char* name;
  std::string_view word;
  // Empty when the word must be refused, either because it is not a whole number or because the
  // number is not in the list of rates.
  std::optional<int> rate;
  // GoogleTest finds this overload by argument-dependent lookup and prints the case's name on a
  // failure instead of the raw bytes of the struct.
  friend void PrintTo(const RateWord& c, std::ostream* os) { *os << c.name; }
};

class LineRateWords : public testing::TestWithParam<RateWord> {};

TEST_P(LineRateWords, NameOnlyTheUsualRates) {
  EXPECT_EQ(lineRateNamed(GetParam().word), GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(
    Playback, LineRateWords,
    testing::Values(RateWord{"slowest", "300", 300}, RateWord{"modem", "14400", 14400},
                    RateWord{"fastest", "115200", 115200}, RateWord{"v34", "33600", 33600},
                    RateWord{"between rates", "2401", std::nullopt},
                    RateWord{"below the slowest", "150", std::nullopt},
                    RateWord{"above the fastest", "230400", std::nullopt},
                    RateWord{"zero", "0", std::nullopt}, RateWord{"negative", "-300", std::nullopt},
                    RateWord{"trailing text", "2400bps", std::nullopt},
                    RateWord{"leading blank", " 2400", std::nullopt},
                    RateWord{"empty", "", std::nullopt},
                    RateWord{"too large for int", "99999999999", std::nullopt}),
    testing_support::caseName<RateWord>);

struct DueCase {
  const char* name;
  int rate;
  std::int64_t frame;
  std::int64_t bytes;
  friend void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }
};

class BytesDue : public testing::TestWithParam<DueCase> {};

// At 70 frames a second and ten bits a byte, the count is rate times frame divided by 700, rounded
// down. At 300 baud, frame 2 gives 600 / 700, so nothing is due, and frame 3 gives 900 / 700, so
// one byte is. The case of an hour has a product of about 29 billion, which needs 64-bit
// arithmetic.
TEST_P(BytesDue, KeepToTenBitsAByte) {
  EXPECT_EQ(bytesDueBy(GetParam().rate, GetParam().frame), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Playback, BytesDue,
                         testing::Values(DueCase{"nothing at the start", 2400, 0, 0},
                                         DueCase{"one second at 2400", 2400, 70, 240},
                                         DueCase{"one second at 300", 300, 70, 30},
                                         DueCase{"less than a byte is not due", 300, 2, 0},
                                         DueCase{"the first byte at 300", 300, 3, 1},
                                         DueCase{"one frame at 115200", 115200, 1, 164},
                                         DueCase{"an hour at 115200", 115200, 70 * 3600,
                                                 41'472'000}),
                         testing_support::caseName<DueCase>);

TEST(PlaybackFrames, CountFromTheClock) {
  EXPECT_EQ(frameAt(std::chrono::nanoseconds{0}), 0);
  // One nanosecond before the boundary still belongs to frame 0, so the division must round down
  // and not to the nearest frame.
  EXPECT_EQ(frameAt(kFramePeriod - std::chrono::nanoseconds{1}), 0);
  EXPECT_EQ(frameAt(kFramePeriod), 1);
  EXPECT_EQ(frameAt(std::chrono::seconds{2}), 140);
}

struct FollowCase {
  const char* name;
  int shownTopRow;  // from 0
  int cursorRow;    // from 1
  int cursorColumn;
  int expectedTopRow;
  friend void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }
};

class FollowingTheCursor : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowingTheCursor, KeepsItsRowOnScreen) {
  const FollowCase& c = GetParam();
  // The cursor is a byte offset into the page, so rows and columns counted from 1 are reduced by
  // one first. Row -3 gives a negative offset, which followCursor must accept.
  const std::int32_t position = (c.cursorRow - 1) * kRowBytes + (c.cursorColumn - 1) * kCellBytes;
  EXPECT_EQ(followCursor(c.shownTopRow * kRowBytes, position, kClassicPage),
            c.expectedTopRow * kRowBytes);
}

// The view moves only as far as it must to include the cursor's row. Row 100 becomes the bottom
// one of 25, which puts 75 rows above the view, while row 50 seen from 75 becomes the top one. The
// largest result is 375, the 400 rows less one screen.
INSTANTIATE_TEST_SUITE_P(
    Playback, FollowingTheCursor,
    testing::Values(FollowCase{"row 1 at the start", 0, 1, 1, 0},
                    FollowCase{"row 25 is still the first screen", 0, 25, 80, 0},
                    FollowCase{"row 26 moves one row", 0, 26, 1, 1},
                    FollowCase{"a jump moves as far", 0, 100, 5, 75},
                    FollowCase{"up within the screen stays", 75, 90, 1, 75},
                    FollowCase{"home goes back to the top", 75, 1, 1, 0},
                    FollowCase{"above the screen shows it as the top row", 75, 50, 1, 49},
                    FollowCase{"row 400 is the last bottom row", 0, 400, 1, 375},
                    FollowCase{"past the page stops at the last rows", 0, 401, 1, 375},
                    FollowCase{"above the page stays at row 1", 10, -3, 1, 0}),
    testing_support::caseName<FollowCase>);

struct ColumnCase {
  const char* name;
  int columns;       // W
  int shownLeft;     // L before
  int cursorColumn;  // from 1
  int expectedLeft;
  friend void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }
};

class FollowingTheCursorAcross : public testing::TestWithParam<ColumnCase> {};

// The left edge moves in steps of 40 columns, and a left edge of L shows columns L + 1 to L + 80.
// Column 121 therefore needs 80, since 40 reaches only to column 120. The last screen overrides
// the step: a page of 100 columns stops at 20, not 40.
TEST_P(FollowingTheCursorAcross, KeepsItsColumnOnScreenBySteps) {
  const ColumnCase& c = GetParam();
  const PageGeometry geometry{c.columns, 400};
  const std::int32_t row = 3;
  EXPECT_EQ(followCursorColumn(c.shownLeft, geometry.cellOffset(c.cursorColumn, row), geometry),
            c.expectedLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Playback, FollowingTheCursorAcross,
    testing::Values(ColumnCase{"80 columns never move", 80, 0, 80, 0},
                    ColumnCase{"column 80 is still on the first screen", 160, 0, 80, 0},
                    ColumnCase{"column 81 moves one step", 160, 0, 81, 40},
                    ColumnCase{"column 120 is on the screen of one step", 160, 0, 120, 40},
                    ColumnCase{"column 121 moves two steps", 160, 0, 121, 80},
                    ColumnCase{"no further than the last screen", 200, 0, 200, 120},
                    ColumnCase{"the last screen of a width between steps", 100, 0, 100, 20},
                    ColumnCase{"within the screen stays", 160, 40, 60, 40},
                    ColumnCase{"left of the screen moves back by steps", 1450, 400, 50, 40},
                    ColumnCase{"column 1 goes back to the left edge", 1450, 800, 1, 0},
                    ColumnCase{"a far jump right", 1450, 0, 1000, 920}),
    testing_support::caseName<ColumnCase>);

// A negative offset lies in no row, so it counts as column 1 and brings the left edge back from 80
// to 0.
TEST(FollowingTheCursorAcross, APositionAboveThePageIsColumn1) {
  EXPECT_EQ(followCursorColumn(80, -40, PageGeometry{160, 400}), 0);
}

// A feed that only counts: every byte due is "fed" at once.
struct CountingFeed {
  // Capping at total lets finished() become true by equality even when the last frame has more
  // bytes due than are left.
  void feedUntil(std::int64_t due) { fed = std::min(due, total); }
  bool finished() const { return fed == total; }
  std::int32_t position() const { return 0; }
  PageGeometry geometry() const { return {}; }
  // Must stay the first data member, because the tests set it by aggregate initialisation, as in
  // CountingFeed{2400}.
  std::int64_t total = 0;
  std::int64_t fed = 0;
};

// A clock whose screen takes `framesPerShow` frame periods to show each frame.
struct SlowScreenClock {
  std::chrono::nanoseconds now() const { return time; }
  void sleepUntil(std::chrono::nanoseconds when) {
    // The max keeps time from running backwards when the moment asked for has already passed. The
    // extra periods stand for the slow showing: with three frames per show, sleeping until frame 1
    // wakes at frame 3, so the next frame that can still be met is 4.
    time = std::max(time, when) + (framesPerShow - 1) * kFramePeriod;
  }
  int framesPerShow = 1;
  std::chrono::nanoseconds time{0};
};

// Keys typed at moments of the clock: pressed() gives one once its moment
// has come, next() waits for it (moving the clock on).
struct TimedKey {
  std::chrono::nanoseconds at;
  KeyCode key;
};
class ScriptedKeys {
 public:
  ScriptedKeys(SlowScreenClock& clock, std::vector<TimedKey> keys)
      : clock_(clock), keys_(keys.begin(), keys.end()) {}
  std::optional<KeyCode> pressed() {
    // A key due exactly now counts as pressed, so a key set at atFrame(10) can be seen in frame
    // 10.
    if (keys_.empty() || keys_.front().at > clock_.time) return std::nullopt;
    return take();
  }
  KeyCode next() {
    // An endless wait cannot be simulated, so this records a failure and returns a letter, which
    // ends playback instead of leaving it paused.
    if (keys_.empty()) {
      ADD_FAILURE() << "playback waited for a key that never comes";
      return 'q';
    }
    // Waiting moves the shared clock on to the key's moment, which is how a pause takes time. A
    // key already due leaves the clock as it is.
    clock_.time = std::max(clock_.time, keys_.front().at);
    return take();
  }
  std::size_t left() const { return keys_.size(); }

 private:
  KeyCode take() {
    // Copied before pop_front destroys the element. Both callers have checked that the queue is
    // not empty.
    const KeyCode key = keys_.front().key;
    keys_.pop_front();
    return key;
  }
  // Held by reference so that the keys see the time the playback loop has reached. The clock must
  // outlive this object.
  SlowScreenClock& clock_;
  std::deque<TimedKey> keys_;
};

// Multiplies the same period the playback clock uses, so scripted keys fall exactly on frame
// boundaries with no rounding.
constexpr std::chrono::nanoseconds atFrame(std::int64_t frame) {
  return frame * kFramePeriod;
}

struct PaceCase {
  const char* name;
  int framesPerShow;
  int shown;  // frames made for 2400 bytes at 9600 baud (two and a half seconds)
  friend void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }
};

class PlaybackPace : public testing::TestWithParam<PaceCase> {};

TEST_P(PlaybackPace, SkipsFramesASlowScreenCannotShow) {
  SlowScreenClock clock{GetParam().framesPerShow};
  CountingFeed feed{2400};
  ScriptedKeys noKeys(clock, {});
  int shown = 0;
  const PlaybackResult result = playAtRate(
      clock, feed, 9600, [&](std::int32_t, std::int32_t) { ++shown; }, noKeys);
  EXPECT_EQ(result.end, PlaybackEnd::kFinished);
  EXPECT_EQ(shown, GetParam().shown);
  // However slow the screen, the file takes as long as the line rate says,
  // and at most the last frame begun and its showing beyond.
  EXPECT_LE(clock.now(),
            std::chrono::milliseconds(2500) + 2 * GetParam().framesPerShow * kFramePeriod);
}

// At 9600 baud, 2400 bytes are all due at frame 175. A screen that keeps up shows each of those
// frames. At three periods a frame, the count matches frames 1, 4, 7 and so on to 175, which is
// 59. At seventy it matches frames 1, 71, 141 and 211, so the fourth is the first to have all the
// bytes.
INSTANTIATE_TEST_SUITE_P(Playback, PlaybackPace,
                         testing::Values(PaceCase{"a screen that keeps up", 1, 175},
                                         PaceCase{"a screen three times too slow", 3, 59},
                                         PaceCase{"a screen that takes a second a frame", 70, 4}),
                         testing_support::caseName<PaceCase>);

struct KeyMeaning {
  const char* name;
  KeyCode key;
  PlaybackKey meaning;
  friend void PrintTo(const KeyMeaning& c, std::ostream* os) { *os << c.name; }
};

class PlaybackKeys : public testing::TestWithParam<KeyMeaning> {};

// Only plus, minus and space steer. Everything else stops playback, including the equals sign,
// which shares a key with plus on many keyboards.
TEST_P(PlaybackKeys, SteerOrStop) {
  EXPECT_EQ(playbackKeyOf(GetParam().key), GetParam().meaning);
}

INSTANTIATE_TEST_SUITE_P(
    Playback, PlaybackKeys,
    testing::Values(KeyMeaning{"plus is faster", '+', PlaybackKey::kFaster},
                    KeyMeaning{"minus is slower", '-', PlaybackKey::kSlower},
                    KeyMeaning{"space pauses", ' ', PlaybackKey::kPause},
                    KeyMeaning{"a letter stops", 'x', PlaybackKey::kStop},
                    KeyMeaning{"equals, plus unshifted, stops", '=', PlaybackKey::kStop},
                    KeyMeaning{"Esc stops", keys::kEsc, PlaybackKey::kStop},
                    KeyMeaning{"Enter stops", keys::kEnter, PlaybackKey::kStop},
                    KeyMeaning{"an extended key stops", keys::kDown, PlaybackKey::kStop}),
    testing_support::caseName<KeyMeaning>);

struct RateStep {
  const char* name;
  int rate;
  int step;
  int stepped;
  friend void PrintTo(const RateStep& c, std::ostream* os) { *os << c.name; }
};

class LineRateSteps : public testing::TestWithParam<RateStep> {};

// A step goes to the neighbour in the list of rates, not to a doubled or halved number: 14400 goes
// up to 19200. At either end the rate stays as it is.
TEST_P(LineRateSteps, GoThroughTheRatesList) {
  EXPECT_EQ(steppedLineRate(GetParam().rate, GetParam().step), GetParam().stepped);
}

INSTANTIATE_TEST_SUITE_P(Playback, LineRateSteps,
                         testing::Values(RateStep{"up from the slowest", 300, 1, 600},
                                         RateStep{"up from the modem rate", 14400, 1, 19200},
                                         RateStep{"up past v34", 33600, 1, 38400},
                                         RateStep{"the fastest stays", 115200, 1, 115200},
                                         RateStep{"down from the modem rate", 14400, -1, 9600},
                                         RateStep{"down to the slowest", 600, -1, 300},
                                         RateStep{"the slowest stays", 300, -1, 300}),
                         testing_support::caseName<RateStep>);

// One playback of 9600 bytes at 9600 baud under scripted keys: what was fed
// by each frame shown, and how it ended.
struct Steered {
  // Index i holds frame i + 1, because nothing is recorded for frame 0. An index of 9 below
  // therefore means frame 10.
  std::vector<std::int64_t> fedByFrame;  // the bytes fed when each frame was shown
  std::vector<std::chrono::nanoseconds> shownAt;
  PlaybackResult result;
  std::size_t keysLeft = 0;
};

Steered steer(std::vector<TimedKey> keys) {
  SlowScreenClock clock;
  CountingFeed feed{9600};
  ScriptedKeys scripted(clock, std::move(keys));
  Steered steered;
  steered.result = playAtRate(
      clock, feed, 9600,
      [&](std::int32_t, std::int32_t) {
        // Read inside the show callback, so each entry is the feed's count at the moment that
        // frame appears, alongside the clock's time.
        steered.fedByFrame.push_back(feed.fed);
        steered.shownAt.push_back(clock.now());
      },
      scripted);
  steered.keysLeft = scripted.left();
  return steered;
}

TEST(PlaybackSteering, AKeyStopsAtTheFrameItIsSeenAndIsHandedBack) {
  // Both keys are due at the same moment, which shows that reading ends with the key that stops.
  // The second stays in the queue for whoever reads keys next.
  const Steered s = steer({{atFrame(10), 'x'}, {atFrame(10), keys::kDown}});
  EXPECT_EQ(s.result.end, PlaybackEnd::kStopped);
  EXPECT_EQ(s.result.stopKey, 'x');
  ASSERT_EQ(s.fedByFrame.size(), 10U);
  EXPECT_EQ(s.fedByFrame.back(), bytesDueBy(9600, 10));
  EXPECT_EQ(s.keysLeft, 1U) << "the key after the one that stopped was read";
}

TEST(PlaybackSteering, PlusAndMinusStepTheRateFromTheNextFrameOn) {
  // At frame 10 up to 14400, at frame 20 back down twice to 4800.
  const Steered s = steer({{atFrame(10), '+'}, {atFrame(20), '-'}, {atFrame(20), '-'}});
  // An ASSERT, because the indexes below would read past the end of the vector if playback had
  // stopped early.
  ASSERT_GT(s.fedByFrame.size(), 30U);
  const std::int64_t at10 = bytesDueBy(9600, 10);
  EXPECT_EQ(s.fedByFrame[9], at10);
  // Each change of rate starts a new count from the bytes already fed. Frame 10 has 137 bytes, and
  // one frame at 14400 adds 20, giving 157. By frame 20 the total is 137 + 205 = 342. Both minus
  // keys are taken before the next frame, so frame 21 adds 6 bytes at 4800, not 13 at 9600.
  EXPECT_EQ(s.fedByFrame[10], at10 + bytesDueBy(14400, 1));
  const std::int64_t at20 = at10 + bytesDueBy(14400, 10);
  EXPECT_EQ(s.fedByFrame[19], at20);
  EXPECT_EQ(s.fedByFrame[20], at20 + bytesDueBy(4800, 1));
  EXPECT_EQ(s.fedByFrame[29], at20 + bytesDueBy(4800, 10));
  EXPECT_EQ(s.result.end, PlaybackEnd::kFinished);
}

TEST(PlaybackSteering, SpacePausesAndTheClockOfPlaybackStandsStillUntilSpaceAgain) {
  // Five seconds are 350 frames. If they counted as playing time, 4950 bytes would be due at the
  // next frame instead of 150.
  const auto pausedFor = std::chrono::seconds(5);
  const Steered s = steer({{atFrame(10), ' '}, {atFrame(10) + pausedFor, ' '}});
  ASSERT_GT(s.fedByFrame.size(), 11U);
  // Nothing came in while paused: the frame after the pause has the bytes
  // of frame 11, shown one frame period after the pause ended.
  EXPECT_EQ(s.fedByFrame[10], bytesDueBy(9600, 11));
  EXPECT_EQ(s.shownAt[10], atFrame(11) + pausedFor);
  EXPECT_EQ(s.result.end, PlaybackEnd::kFinished);
}

TEST(PlaybackSteering, WhilePausedTheRateStepsAndAnyOtherKeyStops) {
  // The plus comes while paused, so it must show neither a frame nor feed a byte. It takes effect
  // after the second space, when the next frame adds 20 bytes at 14400 to the 137 already fed.
  const Steered stepped = steer({{atFrame(10), ' '}, {atFrame(15), '+'}, {atFrame(20), ' '}});
  ASSERT_GT(stepped.fedByFrame.size(), 11U);
  EXPECT_EQ(stepped.fedByFrame[10], bytesDueBy(9600, 10) + bytesDueBy(14400, 1));

  // No second space is scripted, so Esc has to end the pause and the playback together. The count
  // of 10 shows that no further frame was drawn on the way out.
  const Steered stopped = steer({{atFrame(10), ' '}, {atFrame(15), keys::kEsc}});
  EXPECT_EQ(stopped.result.end, PlaybackEnd::kStopped);
  EXPECT_EQ(stopped.result.stopKey, keys::kEsc);
  EXPECT_EQ(stopped.fedByFrame.size(), 10U);
}

}  // namespace
}  // namespace halfblock
