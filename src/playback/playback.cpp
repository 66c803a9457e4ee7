#include "playback/playback.h"

#include <charconv>
#include <string>

#include "core/cell.h"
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
constexpr std::string_view kBaudOptionJoined = "--baud=";

}  // namespace

std::optional<LineRateOption> readLineRateOption(std::span<const std::string_view> words,
                                                 std::size_t& index) {
  const std::string_view word = words[index];
  if (word != kBaudOption && !word.starts_with(kBaudOptionJoined)) return std::nullopt;
  std::string_view rate = word.substr(std::min(word.size(), kBaudOptionJoined.size()));
  if (word == kBaudOption) {
    if (index + 1 == words.size()) return LineRateOption{std::nullopt, "--baud needs a line rate"};
    rate = words[++index];
  }
  LineRateOption option{lineRateNamed(rate), {}};
  if (!option.rate) {
    option.error = "--baud takes a line rate: " + lineRateList() + ", not " + printableName(rate);
  }
  return option;
}

std::optional<int> lineRateNamed(std::string_view word) {
  int rate = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), rate);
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
  const std::int32_t topRow =
      std::clamp(shownTop / rowBytes, cursorRow - (kScreenRows - 1), cursorRow);
  return std::clamp(topRow, 0, lastTopRow) * rowBytes;
}

}  // namespace halfblock
