#pragma once
// Text formats whose own codes stand among ANSI text (PCBoard's @ codes,
// Avatar's control codes): a filter in front of the interpreter takes the
// codes out and calls the interpreter's operations for them, and hands all
// the rest to the interpreter in bulk, to act as in ANSI.
//
// A code may be split across the spans a source gives: its first bytes wait
// in the filter until the code is whole, or turn out to be no code and go on
// as text. A byte inside an escape sequence the interpreter is collecting
// belongs to the sequence, never to a code.
//
// `Codes` says which bytes may start a code, whether some first bytes are a
// code, part of one or none, and what a whole code does.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "interpreter/colour_step.h"
#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "interpreter/page.h"

namespace halfblock {

enum class CodeMatch : std::uint8_t { kPart, kWhole, kNone };

// The colour change that makes the attribute `a`, its bits 3 and 7 the
// bold and blink flags as a colour command leaves them.
constexpr ColourChange attributeChange(TextAttribute a) {
  return ColourChange{0, static_cast<TextAttribute>(a & ~kBothFlags), 0,
                      static_cast<std::uint8_t>(a & kBothFlags)};
}

template <class Codes>
concept TextCodes = requires(std::uint8_t b, std::span<const std::uint8_t> code,
                             Interpreter& interpreter) {
  { Codes::kLongest } -> std::convertible_to<std::size_t>;
  { Codes::startsCode(b) } -> std::convertible_to<bool>;
  { Codes::match(code) } -> std::convertible_to<CodeMatch>;
  Codes::execute(code, interpreter);
};

template <TextCodes Codes>
class CodeFilter {
 public:
  explicit CodeFilter(Interpreter& interpreter) : interpreter_(interpreter) {}

  // The next bytes of the file, as Interpreter::feedBytes takes them (so a
  // paced feed may take either): returns how many were taken, fewer than
  // given only once the art has run past the page.
  std::size_t feedBytes(std::span<const std::uint8_t> bytes);
  // The end of the file: the first bytes of a code that never came whole are text.
  void finish();

 private:
  // Feeds text up to the next byte that may start a code; gives where it stopped.
  std::size_t feedText(std::span<const std::uint8_t> bytes, std::size_t from);
  void takeCodeByte(std::uint8_t b);

  Interpreter& interpreter_;
  std::array<std::uint8_t, Codes::kLongest> pending_{};
  std::size_t pendingCount_ = 0;
};

template <TextCodes Codes>
std::size_t CodeFilter<Codes>::feedBytes(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && !interpreter_.pastPage()) {
    if (pendingCount_ == 0) {
      at = feedText(bytes, at);
      if (at == bytes.size() || interpreter_.pastPage()) break;
      if (interpreter_.collector().collecting) {
        at += interpreter_.feedBytes(bytes.subspan(at, 1));
        continue;
      }
    }
    takeCodeByte(bytes[at++]);
  }
  return at;
}

template <TextCodes Codes>
std::size_t CodeFilter<Codes>::feedText(std::span<const std::uint8_t> bytes, std::size_t from) {
  const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(from);
  const auto code =
      std::find_if(start, bytes.end(), [](std::uint8_t b) { return Codes::startsCode(b); });
  const auto text = bytes.subspan(from, static_cast<std::size_t>(code - start));
  return from + interpreter_.feedBytes(text);
}

template <TextCodes Codes>
void CodeFilter<Codes>::takeCodeByte(std::uint8_t b) {
  pending_[pendingCount_++] = b;
  const auto code = std::span<const std::uint8_t>(pending_).first(pendingCount_);
  switch (Codes::match(code)) {
    case CodeMatch::kPart:
      return;
    case CodeMatch::kWhole:
      pendingCount_ = 0;
      Codes::execute(code, interpreter_);
      return;
    case CodeMatch::kNone: {
      // Its first byte is text; a code may start at any byte after it.
      const std::array<std::uint8_t, Codes::kLongest> rest = pending_;
      pendingCount_ = 0;
      interpreter_.feedBytes(code.first(1));
      feedBytes(std::span<const std::uint8_t>(rest).subspan(1, code.size() - 1));
      return;
    }
  }
}

template <TextCodes Codes>
void CodeFilter<Codes>::finish() {
  const std::array<std::uint8_t, Codes::kLongest> rest = pending_;
  const std::size_t count = pendingCount_;
  pendingCount_ = 0;
  interpreter_.feedBytes(std::span<const std::uint8_t>(rest).first(count));
}

// Loads a file of such a format as loadArt loads ANSI text: the same start,
// the same stop once the art has run past the page, the same extent.
template <TextCodes Codes, TextSource Source>
std::int32_t loadWithCodes(Interpreter& interpreter, Page& page, Source& text,
                           bool iceColours = false) {
  interpreter.startPage(page, iceColours);
  CodeFilter<Codes> filter(interpreter);
  for (auto bytes = text.text(); !bytes.empty(); bytes = text.text()) {
    const std::size_t fed = filter.feedBytes(bytes);
    text.skip(fed);
    if (fed < bytes.size()) break;  // the art has run past the page
  }
  filter.finish();
  return interpreter.position();
}

}  // namespace halfblock
