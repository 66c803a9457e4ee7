#include "playback/playback.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "support/case_name.h"

namespace halfblock {
namespace {

struct RateWord {
  const char* name;
  std::string_view word;
  std::optional<int> rate;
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
  const std::int32_t position = (c.cursorRow - 1) * kRowBytes + (c.cursorColumn - 1) * kCellBytes;
  EXPECT_EQ(followCursor(c.shownTopRow * kRowBytes, position), c.expectedTopRow * kRowBytes);
}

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

}  // namespace
}  // namespace halfblock
