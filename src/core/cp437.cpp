#include "core/cp437.h"

#include <algorithm>
#include <utility>

namespace halfblock {

namespace {

// Sorted pairs (code point, byte) for the bytes above 127 and the control
// glyphs, built once at compile time from the forward table.
struct ReverseTable {
  std::array<std::pair<char32_t, std::uint8_t>, 256> entries{};
  constexpr ReverseTable() {
    for (int b = 0; b < 256; ++b) entries[b] = {kCp437ToUnicode[b], static_cast<std::uint8_t>(b)};
    std::sort(entries.begin(), entries.end());
  }
};

constexpr ReverseTable kReverse{};

}  // namespace

int unicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  const auto& e = kReverse.entries;
  const auto it = std::lower_bound(e.begin(), e.end(), std::pair<char32_t, std::uint8_t>{c, 0});
  if (it == e.end() || it->first != c) return -1;
  return it->second;
}

}  // namespace halfblock
