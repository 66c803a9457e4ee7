#include "playback/playback.h"

#include <charconv>

#include "core/cell.h"
#include "interpreter/page_buffer.h"

namespace halfblock {

namespace {

constexpr std::int32_t kLastTopRow = kPageRows - kScreenRows;

// Rows counted from 0; a position above the page counts as row 0.
std::int32_t rowOf(std::int32_t position) {
  return position < 0 ? 0 : position / kRowBytes;
}

}  // namespace

std::optional<int> lineRateNamed(std::string_view word) {
  int rate = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), rate);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (std::find(kLineRates.begin(), kLineRates.end(), rate) == kLineRates.end()) {
    return std::nullopt;
  }
  return rate;
}

std::int32_t followCursor(std::int32_t shownTop, std::int32_t position) {
  const std::int32_t cursorRow = rowOf(position);
  const std::int32_t topRow =
      std::clamp(shownTop / kRowBytes, cursorRow - (kScreenRows - 1), cursorRow);
  return std::clamp(topRow, 0, kLastTopRow) * kRowBytes;
}

}  // namespace halfblock
