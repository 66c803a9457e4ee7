#pragma once
// Loading one art file into a page, and the bounds a view of it keeps to.
//
// The text ends at the physical end of the file, before its first byte 26,
// or where its SAUCE record (and the record's comment block) begins, so that
// neither is interpreted; the source decides that through the spans it
// gives, the record's place through TextBefore. Loading also stops once the
// cursor position is greater than the page's limit: the art has run past
// the page, and the rest is not read.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <span>

#include "core/end_of_text.h"
#include "interpreter/interpreter.h"
#include "interpreter/page.h"

namespace halfblock {

// The text of an art file, as the spans its source holds: text() gives the
// bytes from the read place on (refilling when none are held), empty at the
// end of the text, and skip marks the first `count` of them read. A source
// checks its reads once per refill.
template <class Source>
concept TextSource = requires(Source& source, std::size_t count) {
  { source.text() } -> std::convertible_to<std::span<const std::uint8_t>>;
  source.skip(count);
};

// A text that ends after a count of bytes at the latest: the bytes of a
// SAUCE record and its comments are metadata, not art.
template <TextSource Source>
class TextBefore {
 public:
  TextBefore(Source& text, std::int64_t end) : text_(text), end_(end) {}

  std::span<const std::uint8_t> text() {
    if (read_ >= end_) return {};
    const std::span<const std::uint8_t> bytes = text_.text();
    return bytes.first(static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), end_ - read_)));
  }
  void skip(std::size_t count) {
    read_ += static_cast<std::int64_t>(count);
    text_.skip(count);
  }

 private:
  Source& text_;
  std::int64_t end_ = 0;
  std::int64_t read_ = 0;
};

// Starts the interpreter on `page`, with iCE colours on from the start when the file's record asks
// for them, and feeds it the text. Returns the loaded extent: the cursor position after the last
// byte fed, unbounded (it may lie above or below the page).
template <TextSource Source>
std::int32_t loadArt(Interpreter& interpreter, Page& page, Source& text, bool iceColours = false) {
  interpreter.startPage(page, iceColours);
  for (auto bytes = text.text(); !bytes.empty(); bytes = text.text()) {
    const std::size_t fed = interpreter.feedBytes(bytes);
    text.skip(fed);
    if (fed < bytes.size()) break;  // the art has run past the page
  }
  return interpreter.position();
}

// Text held in memory, with the same end rule as a text file.
class MemoryText {
 public:
  explicit MemoryText(std::span<const std::uint8_t> bytes)
      : bytes_(bytes.first(static_cast<std::size_t>(
            std::find(bytes.begin(), bytes.end(), kEndOfTextByte) - bytes.begin()))) {}

  std::span<const std::uint8_t> text() const { return bytes_.subspan(next_); }
  void skip(std::size_t count) { next_ += count; }
  // How many bytes have been read.
  std::size_t bytesRead() const { return next_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace halfblock
