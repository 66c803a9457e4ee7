#include "sources/archive/archive_name.h"

#include <cstdint>
#include <optional>

#include "core/cp437.h"

namespace halfblock {
namespace {

constexpr char kMissing = '?';
constexpr std::uint8_t kFirstNonAscii = 0x80;
constexpr std::uint8_t kContinuationMask = 0xC0;
constexpr std::uint8_t kContinuationBits = 0x80;
constexpr int kContinuationShift = 6;
constexpr std::uint8_t kContinuationValue = 0x3F;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// A lead byte's sequence length, the value bits it carries and the smallest
// code point that length may encode (anything less is an overlong form).
struct Lead {
  int length;
  std::uint8_t valueMask;
  char32_t least;
};

std::optional<Lead> leadOf(std::uint8_t byte) {
  if ((byte & 0xE0) == 0xC0) return Lead{2, 0x1F, 0x80};
  if ((byte & 0xF0) == 0xE0) return Lead{3, 0x0F, 0x800};
  if ((byte & 0xF8) == 0xF0) return Lead{4, 0x07, 0x10000};
  return std::nullopt;
}

// Decodes the multi-byte character at `at`, moving `at` past it; nothing
// when the bytes there are not well-formed UTF-8.
std::optional<char32_t> decodeAt(std::string_view text, std::size_t& at) {
  const std::optional<Lead> lead = leadOf(static_cast<std::uint8_t>(text[at]));
  if (!lead || text.size() - at < static_cast<std::size_t>(lead->length)) return std::nullopt;
  char32_t point = static_cast<std::uint8_t>(text[at]) & lead->valueMask;
  for (int i = 1; i < lead->length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & kContinuationMask) != kContinuationBits) return std::nullopt;
    point = point << kContinuationShift | (next & kContinuationValue);
  }
  if (point < lead->least || point > kLastCodePoint) return std::nullopt;
  if (point >= kFirstSurrogate && point <= kLastSurrogate) return std::nullopt;
  at += static_cast<std::size_t>(lead->length);
  return point;
}

// The name decoded as UTF-8, each character as its CP437 byte; nothing when
// it is not UTF-8.
std::optional<std::string> utf8AsCp437(std::string_view stored) {
  std::string out;
  for (std::size_t at = 0; at < stored.size();) {
    const auto byte = static_cast<std::uint8_t>(stored[at]);
    if (byte < kFirstNonAscii) {
      out += stored[at++];
      continue;
    }
    const std::optional<char32_t> point = decodeAt(stored, at);
    if (!point) return std::nullopt;
    const int cp437 = unicodeToCp437(*point);
    out += cp437 < 0 ? kMissing : static_cast<char>(cp437);
  }
  return out;
}

}  // namespace

std::string nameAsCp437(std::string_view stored) {
  std::optional<std::string> decoded = utf8AsCp437(stored);
  return decoded ? std::move(*decoded) : std::string(stored);
}

std::string nameAsGlyphText(std::string_view stored) {
  std::string text;
  for (const char c : nameAsCp437(stored)) appendCp437AsUtf8(text, static_cast<std::uint8_t>(c));
  return text;
}

}  // namespace halfblock
