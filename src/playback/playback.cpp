/*
 * Turns the user's words and keys into line rates and playback actions, and works out which part
 * of the page to show. An option's value must match an entry of kLineRates, and the stepping keys
 * move along that same ascending table. The two follow functions keep no state: the caller passes
 * back the last place shown, and they move it only as far as the cursor requires.
 */
#include "playback/playback.h"

#include <charconv>
#include <string>

#include "core/cell.h"
#include "core/option_value.h"
#include "core/printable_name.h"
#include "interpreter/page.h"

namespace halfblock {

namespace {

// Rows counted from 0; a position above the page counts as row 0.
std::int32_t rowOf(std::int32_t position, std::int32_t rowBytes) {
  return position < 0 ? 0 : position / rowBytes;
}

// The rates as a sentence names them: "300, 600, ... or 115200".
std::string lineRateList() {
  std::string list;
  for (std::size_t i = 0; i < kLineRates.size(); ++i) {
    if (i > 0) list += i + 1 == kLineRates.size() ? " or " : ", ";
    list += std::to_string(kLineRates[i]);
  }
  return list;
}

constexpr KeyCode kFasterKey = '+';
constexpr KeyCode kSlowerKey = '-';
constexpr KeyCode kPauseKey = ' ';

constexpr std::string_view kBaudOption = "--baud";

// The cursor's column counted from 0; a position above the page is in column 0.
std::int32_t columnOf(std::int32_t position, std::int32_t rowBytes) {
  // The remainder is a byte offset within the row: with 160-byte rows, position 163 leaves 3,
  // which is column 1.
  return position < 0 ? 0 : position % rowBytes / kCellBytes;
}

}  // namespace

std::optional<LineRateOption> readLineRateOption(std::span<const std::string_view> words,
                                                 std::size_t& index) {
  const std::optional<OptionValue> option = readOptionValue(words, index, kBaudOption);
  if (!option) return std::nullopt;
  if (!option->value) return LineRateOption{std::nullopt, "--baud needs a line rate"};
  LineRateOption rate{lineRateNamed(*option->value), {}};
  if (!rate.rate) {
    rate.error =
        "--baud takes a line rate: " + lineRateList() + ", not " + printableName(*option->value);
  }
  return rate;
}

std::optional<int> lineRateNamed(std::string_view word) {
  int rate = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), rate);
  // The whole word must be digits that fit an int: an empty word, "9600x" and "+9600" are all
  // refused.
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (std::find(kLineRates.begin(), kLineRates.end(), rate) == kLineRates.end()) {
    return std::nullopt;
  }
  return rate;
}

PlaybackKey playbackKeyOf(KeyCode key) {
  switch (key) {
    case kFasterKey:
      return PlaybackKey::kFaster;
    case kSlowerKey:
      return PlaybackKey::kSlower;
    case kPauseKey:
      return PlaybackKey::kPause;
    default:
      return PlaybackKey::kStop;
  }
}

int steppedLineRate(int rate, int step) {
  // The search needs kLineRates in ascending order. A rate between entries counts as the next
  // higher one: 10000 lands on 14400, so a step down gives 9600.
  const auto* const at = std::lower_bound(kLineRates.begin(), kLineRates.end(), rate);
  const auto index = static_cast<std::ptrdiff_t>(at - kLineRates.begin());
  const std::ptrdiff_t stepped =
      std::clamp<std::ptrdiff_t>(index + (step > 0   ? 1
                                          : step < 0 ? -1
                                                     : 0),
                                 0, static_cast<std::ptrdiff_t>(kLineRates.size()) - 1);
  return kLineRates[static_cast<std::size_t>(stepped)];
}

std::int32_t followCursor(std::int32_t shownTop, std::int32_t position,
                          const PageGeometry& geometry) {
  const std::int32_t rowBytes = geometry.rowBytes();
  const std::int32_t lastTopRow = geometry.rowLimit - kScreenRows;
  const std::int32_t cursorRow = rowOf(position, rowBytes);
  // The top row may lie from 24 rows above the cursor to the cursor's own row. From top row 0, a
  // cursor on row 30 gives 6.
  const std::int32_t topRow =
      std::clamp(shownTop / rowBytes, cursorRow - (kScreenRows - 1), cursorRow);
  // Keeps the last screen within the page, which needs a rowLimit of at least kScreenRows for the
  // bounds to be in order.
  return std::clamp(topRow, 0, lastTopRow) * rowBytes;
}

std::int32_t followCursorColumn(std::int32_t shownLeft, std::int32_t position,
                                const PageGeometry& geometry) {
  const std::int32_t column = columnOf(position, geometry.rowBytes());
  std::int32_t left = shownLeft;
  if (column < left) {
    left = column / kSideStepColumns * kSideStepColumns;
  } else if (column >= left + kScreenColumns) {
    // The fewest whole steps that reach the column: from 0, column 80 gives 40 and column 120
    // gives 80.
    left = ((column - kScreenColumns) / kSideStepColumns + 1) * kSideStepColumns;
  }
  // The page's edge can cut a step short: at 100 columns wide, column 99 asks for 40 but gets 20.
  return std::clamp(left, 0, geometry.columns - kScreenColumns);
}

}  // namespace halfblock
