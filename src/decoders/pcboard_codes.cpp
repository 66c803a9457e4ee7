/*
 * Recognises the codes and carries them out. CodeFilter calls match() again after each byte it
 * adds, so every matcher judges a growing prefix and must refuse it at the first byte that cannot
 * fit. Only a whole match reaches execute(), which therefore reads digits without testing them
 * again.
 */
#include "decoders/pcboard_codes.h"

#include <algorithm>
#include <string_view>

namespace halfblock {
namespace {

constexpr std::string_view kClear = "@CLS@";
constexpr std::string_view kColumnStart = "@POS:";
constexpr std::size_t kAttributeCodeBytes = 4;  // "@X" and two digits
constexpr std::size_t kMostColumnDigits = 2;
constexpr char kCodeEnd = '@';

std::string_view textOf(std::span<const std::uint8_t> code) {
  return {reinterpret_cast<const char*>(code.data()), code.size()};
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the code so far is the first bytes of `word` (or all of it).
CodeMatch matchWord(std::string_view code, std::string_view word) {
  if (!word.starts_with(code)) return CodeMatch::kNone;
  return code.size() == word.size() ? CodeMatch::kWhole : CodeMatch::kPart;
}

// Needs at least two bytes, which match() sees to. With just "@X" there is no digit to refuse, so
// the code is still a part.
CodeMatch matchAttribute(std::string_view code) {
  if (std::any_of(code.begin() + 2, code.end(), [](char c) { return hexDigitValue(c) < 0; })) {
    return CodeMatch::kNone;
  }
  return code.size() == kAttributeCodeBytes ? CodeMatch::kWhole : CodeMatch::kPart;
}

CodeMatch matchColumn(std::string_view code) {
  if (code.size() <= kColumnStart.size()) {
    return kColumnStart.starts_with(code) ? CodeMatch::kPart : CodeMatch::kNone;
  }
  if (!code.starts_with(kColumnStart)) return CodeMatch::kNone;
  const std::string_view digits = code.substr(kColumnStart.size());
  const std::size_t count = static_cast<std::size_t>(
      std::find_if_not(digits.begin(), digits.end(), isDigit) - digits.begin());
  // Refusing a third digit keeps a code within the filter's kLongest bytes: "@POS:12" waits for
  // its end, "@POS:123" is text.
  if (count == digits.size())
    return count <= kMostColumnDigits ? CodeMatch::kPart : CodeMatch::kNone;
  // At least one digit must come before the closing @, so "@POS:@" is text.
  const bool ends = count > 0 && count + 1 == digits.size() && digits.back() == kCodeEnd;
  return ends ? CodeMatch::kWhole : CodeMatch::kNone;
}

}  // namespace

CodeMatch PcBoardCodes::match(std::span<const std::uint8_t> bytes) {
  const std::string_view code = textOf(bytes);
  // The second byte picks the matcher, so a lone @ has to wait for it.
  if (code.size() < 2) return CodeMatch::kPart;
  switch (code[1]) {
    case 'X':
      return matchAttribute(code);
    case 'C':
      return matchWord(code, kClear);
    case 'P':
      return matchColumn(code);
    default:
      return CodeMatch::kNone;
  }
}

void PcBoardCodes::execute(std::span<const std::uint8_t> bytes, Interpreter& interpreter) {
  const std::string_view code = textOf(bytes);
  if (code == kClear) {
    interpreter.erasePage();
  } else if (code[1] == 'X') {
    // The first digit fills the high four bits: "@X1F" gives 1 << 4 | 15, attribute 0x1F.
    interpreter.setColours(attributeChange(
        static_cast<TextAttribute>(hexDigitValue(code[2]) << 4 | hexDigitValue(code[3]))));
  } else {
    int column = 0;
    for (const char c : code.substr(kColumnStart.size(), code.size() - kColumnStart.size() - 1)) {
      column = column * 10 + (c - '0');
    }
    // Column 0 is taken as column 1, and the row stays the cursor's own.
    interpreter.placeCursor(std::max(column, 1), interpreter.cursor().row);
  }
}

}  // namespace halfblock
