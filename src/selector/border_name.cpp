#include "selector/border_name.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/cp437.h"

namespace halfblock {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

struct Utf8Lead {
  int continuationBytes;  // -1: not a lead byte
  char32_t bits;
  char32_t smallest;  // below it the encoding is overlong
};

constexpr Utf8Lead leadOf(std::uint8_t byte) {
  if (byte < 0x80) return {0, byte, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {1, byte & 0x1FU, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF) return {2, byte & 0x0FU, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4) return {3, byte & 0x07U, 0x10000};
  return {-1, 0, 0};
}

constexpr bool isContinuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The code point of the character at `at`, or nullopt when no valid one
// starts there; `at` moves past the character, or past the one byte.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
  const Utf8Lead lead = leadOf(static_cast<std::uint8_t>(text[at]));
  const std::size_t end = at + 1 + static_cast<std::size_t>(std::max(lead.continuationBytes, 0));
  if (lead.continuationBytes < 0 || end > text.size()) {
    ++at;
    return std::nullopt;
  }
  char32_t c = lead.bits;
  for (std::size_t i = at + 1; i < end; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if (!isContinuation(next)) {
      ++at;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3FU);
  }
  at = end;
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  if (c < lead.smallest || c > kLastCodePoint || surrogate) return std::nullopt;
  return c;
}

// Control codes have no code point in the table (their glyphs stand for
// other characters), so they too show as "?".
char glyphOf(std::optional<char32_t> c) {
  const int glyph = c ? unicodeToCp437(*c) : -1;
  return glyph < 0 ? kNoGlyph : static_cast<char>(glyph);
}

}  // namespace

std::string borderName(std::string_view realName, std::size_t width) {
  std::string glyphs;
  for (std::size_t at = 0; at < realName.size();) glyphs += glyphOf(nextCodePoint(realName, at));
  if (glyphs.size() > width && width > 0) {
    glyphs.resize(width - 1);
    glyphs += kCutMark;
  }
  return glyphs;
}

}  // namespace halfblock
