#pragma once
// Checks for loads of arbitrary bytes, shared by the randomized test and
// the fuzz target: a page with guard bytes on both sides that no write may
// touch, and a text source that checks the interpreter after every byte.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/cell.h"
#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "interpreter/page_buffer.h"

namespace halfblock {

// Every place a load could reach if it ignored the page's edges lies
// within this many bytes of it: the loop feeds no byte once the position is
// past 64000, and an erase reaches at most 162 bytes beyond the cursor.
inline constexpr std::size_t kGuardBytes = 512;
inline constexpr std::uint8_t kGuardByte = 0xA5;

struct GuardedPage {
  GuardedPage() {
    before.fill(kGuardByte);
    after.fill(kGuardByte);
  }
  bool guardsIntact() const {
    static constexpr std::array<std::uint8_t, kGuardBytes> kIntact = [] {
      std::array<std::uint8_t, kGuardBytes> a{};
      a.fill(kGuardByte);
      return a;
    }();
    return std::memcmp(before.data(), kIntact.data(), kGuardBytes) == 0 &&
           std::memcmp(after.data(), kIntact.data(), kGuardBytes) == 0;
  }

  std::array<std::uint8_t, kGuardBytes> before{};
  PageBuffer page{};
  std::array<std::uint8_t, kGuardBytes> after{};
};
static_assert(sizeof(GuardedPage) == 2 * kGuardBytes + kPageBytes,
              "the guards must touch the page");

inline bool cursorConsistent(const ArtCursor& c) {
  return c.position == cellOffset(c.column, c.row);
}

// Text in memory given to the load loop one byte at a time, so that the
// state each byte leaves is checked before the next. The first fault is
// kept.
class CheckedMemoryText {
 public:
  CheckedMemoryText(std::span<const std::uint8_t> bytes, const Interpreter& interpreter,
                    const GuardedPage& page)
      : text_(bytes), interpreter_(interpreter), page_(page) {}

  std::span<const std::uint8_t> text() {
    check();
    return text_.text().first(std::min<std::size_t>(text_.text().size(), 1));
  }
  void skip(std::size_t count) { text_.skip(count); }

  bool faultFound() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }

 private:
  void check() {
    if (faultFound()) return;
    const ArtCursor& c = interpreter_.cursor();
    if (!cursorConsistent(c)) {
      fault_ = "after byte " + std::to_string(text_.bytesRead()) + ": position " +
               std::to_string(c.position) + " at column " + std::to_string(c.column) + ", row " +
               std::to_string(c.row);
    } else if (!page_.guardsIntact()) {
      fault_ = "after byte " + std::to_string(text_.bytesRead()) + ": a write left the page";
    }
  }

  MemoryText text_;
  const Interpreter& interpreter_;
  const GuardedPage& page_;
  std::string fault_;
};

}  // namespace halfblock
