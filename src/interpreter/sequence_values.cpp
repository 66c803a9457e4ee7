#include "interpreter/sequence_values.h"

#include <algorithm>
#include <array>

namespace halfblock {

namespace {

constexpr char kSeparator = ';';
constexpr char kBlank = ' ';
constexpr char kHexMark = '$';
constexpr std::uint32_t kLargestPositive = 2147483647u;
constexpr std::uint32_t kLargestNegative = 2147483648u;

// The value of each byte as a hexadecimal digit; kNoDigit for the rest.
constexpr std::uint8_t kNoDigit = 0xFF;
using DigitTable = std::array<std::uint8_t, 256>;
constexpr DigitTable makeDigitTable() {
  DigitTable table{};
  table.fill(kNoDigit);
  for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<std::uint8_t>(d);
  for (int d = 0; d < 6; ++d) {
    table['A' + d] = table['a' + d] = static_cast<std::uint8_t>(10 + d);
  }
  return table;
}
constexpr DigitTable kDigitValue = makeDigitTable();
constexpr std::uint32_t kDecimalBase = 10;
constexpr std::uint32_t kHexBase = 16;
constexpr std::uint64_t kLargestHex = 0xFFFF'FFFFu;

// One parameter, read up to the next ";" or the end of the text in a single
// pass: its value (0 for text that is no number) and where it stopped.
struct ParameterScan {
  std::uint8_t value = 0;
  const char* stop = nullptr;
};

constexpr bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool endsParameter(const char* next, const char* end) {
  return next == end || *next == kSeparator;
}

// Any parameter, with blanks, a sign or hexadecimal digits.
ParameterScan scanSignedParameter(const char* next, const char* end) {
  while (next != end && *next == kBlank) ++next;
  bool negative = false;
  if (next != end && (*next == '+' || *next == '-')) negative = *next++ == '-';
  const bool hex = next != end && *next == kHexMark;
  if (hex) ++next;
  const std::uint32_t base = hex ? kHexBase : kDecimalBase;
  const std::uint64_t largest = hex ? kLargestHex : negative ? kLargestNegative : kLargestPositive;
  bool valid = next != end && *next != kSeparator;  // at least one digit
  std::uint64_t magnitude = 0;
  for (; next != end && *next != kSeparator; ++next) {
    const std::uint32_t digit = kDigitValue[static_cast<std::uint8_t>(*next)];
    valid = valid && digit < base;
    // Held just above the largest, so that it can neither overflow nor pass.
    magnitude = std::min(magnitude * base + digit, largest + 1);
  }
  if (!valid || magnitude > largest) return {0, next};
  const auto value = static_cast<std::uint32_t>(magnitude);
  return {static_cast<std::uint8_t>(negative ? 0u - value : value), next};
}

ParameterScan scanParameter(const char* next, const char* end) {
  // Nearly every parameter is one or two plain digits, which cannot overflow.
  if (next != end && isDecimalDigit(next[0])) {
    const auto first = static_cast<std::uint8_t>(next[0] - '0');
    if (endsParameter(next + 1, end)) return {first, next + 1};
    if (isDecimalDigit(next[1]) && endsParameter(next + 2, end)) {
      return {static_cast<std::uint8_t>(first * kDecimalBase + (next[1] - '0')), next + 2};
    }
  }
  return scanSignedParameter(next, end);
}

// The value of a whole text, which a ";" in it makes no number.
std::uint8_t wholeValue(const char* next, const char* end) {
  const ParameterScan scan = scanParameter(next, end);
  return scan.stop == end ? scan.value : 0;
}

std::int32_t placeValue(std::uint8_t value) {
  return value == 0 ? 1 : value;
}

constexpr std::int8_t kKeepColour = -1;
constexpr std::int8_t kBlack = 0;
constexpr std::int8_t kLightGrey = 7;
constexpr std::uint8_t kResetRendition = 0;
constexpr std::uint8_t kBoldRendition = 1;
constexpr std::uint8_t kSlowBlinkRendition = 5;
constexpr std::uint8_t kFastBlinkRendition = 6;
constexpr std::uint8_t kBlinkOffRendition = 25;
constexpr std::uint8_t kFirstForeground = 30;
constexpr std::uint8_t kFirstBackground = 40;
constexpr std::uint8_t kAnsiColours = 8;

// What rendition values do to the colours and the flags: a mask of the
// flag bits kept and the bits set. The effects of values one after the
// other compose into one.
struct RenditionEffect {
  std::int8_t foreground = kKeepColour;
  std::int8_t background = kKeepColour;
  std::uint8_t keepsFlags = kBothFlags;
  std::uint8_t setsFlags = 0;
  std::uint8_t setsWithIceColours = 0;

  constexpr void add(const RenditionEffect& next) {
    foreground = next.foreground == kKeepColour ? foreground : next.foreground;
    background = next.background == kKeepColour ? background : next.background;
    keepsFlags &= next.keepsFlags;
    setsFlags = (setsFlags & next.keepsFlags) | next.setsFlags;
    setsWithIceColours = (setsWithIceColours & next.keepsFlags) | next.setsWithIceColours;
  }
};
using RenditionTable = std::array<RenditionEffect, 256>;

constexpr RenditionTable makeRenditionTable() {
  RenditionTable table{};
  table[kResetRendition] = {.foreground = kLightGrey, .background = kBlack, .keepsFlags = 0};
  table[kBoldRendition].setsFlags = kBoldFlagBit;
  table[kSlowBlinkRendition].setsWithIceColours = kBlinkFlagBit;
  table[kFastBlinkRendition].setsWithIceColours = kBlinkFlagBit;
  table[kBlinkOffRendition].keepsFlags = kBoldFlagBit;
  for (std::uint8_t k = 0; k < kAnsiColours; ++k) {
    table[kFirstForeground + k].foreground = static_cast<std::int8_t>(kColourMap.foreground[k]);
    table[kFirstBackground + k].background = static_cast<std::int8_t>(kColourMap.background[k]);
  }
  return table;
}
constexpr RenditionTable kRenditionOfValue = makeRenditionTable();

// Values separated by ";", left to right. An empty piece counts as 0, a full
// reset; an empty piece after a final ";" is never reached.
RenditionEffect renditionOf(std::string_view parameterText) {
  const char* next = parameterText.data();
  const char* end = next + parameterText.size();
  RenditionEffect rendition;
  do {
    const ParameterScan piece = scanParameter(next, end);
    rendition.add(kRenditionOfValue[piece.value]);
    next = piece.stop == end ? end : piece.stop + 1;
  } while (next != end);
  return rendition;
}

// Colour bits as a colour command changes them: a foreground keeps only the
// background bits, a background keeps only the rest.
constexpr TextAttribute kBackgroundBits = kBackgroundMask;
constexpr TextAttribute kAllButBackground = kAllButBackgroundMask;

}  // namespace

std::uint8_t parameterValue(std::string_view text) {
  return wholeValue(text.data(), text.data() + text.size());
}

std::int32_t moveCountOf(std::string_view parameterText) {
  return parameterText.empty() ? 1 : parameterValue(parameterText);
}

Place placeOf(std::string_view parameterText) {
  const char* end = parameterText.data() + parameterText.size();
  const ParameterScan row = scanParameter(parameterText.data(), end);
  const std::uint8_t column = row.stop == end ? 0 : wholeValue(row.stop + 1, end);
  return {placeValue(column), placeValue(row.value)};
}

ColourChange colourChangeOf(std::string_view parameterText, bool iceColours) {
  const RenditionEffect rendition = renditionOf(parameterText);
  ColourChange change;
  if (rendition.foreground != kKeepColour) {
    change.attributeKept = kBackgroundBits;
    change.attributeSet = static_cast<TextAttribute>(rendition.foreground);
  }
  if (rendition.background != kKeepColour) {
    change.attributeKept &= kAllButBackground;
    change.attributeSet = static_cast<TextAttribute>((change.attributeSet & kAllButBackground) |
                                                     (rendition.background << kBackgroundShift));
  }
  change.flagsKept = rendition.keepsFlags;
  change.flagsSet = static_cast<std::uint8_t>(rendition.setsFlags |
                                              (iceColours ? rendition.setsWithIceColours : 0));
  return change;
}

}  // namespace halfblock
