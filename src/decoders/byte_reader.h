#pragma once
// Reading a file's bytes front to back without ever reading past them: every
// read says how much it could give, so a decoder meets a file cut short as
// a short read, never as a read out of bounds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace halfblock {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t left() const { return bytes_.size() - next_; }
  bool has(std::size_t count) const { return left() >= count; }
  bool atEnd() const { return next_ == bytes_.size(); }

  // The next byte; has(1) must hold.
  std::uint8_t byte() { return bytes_[next_++]; }
  // The next two bytes as a little-endian number; has(2) must hold.
  std::uint16_t word() {
    const auto low = bytes_[next_];
    const auto high = bytes_[next_ + 1];
    next_ += 2;
    return static_cast<std::uint16_t>(low | high << 8);
  }
  // Up to `count` bytes: fewer at the end of the bytes.
  std::span<const std::uint8_t> take(std::size_t count) {
    const std::span<const std::uint8_t> taken = bytes_.subspan(next_, std::min(count, left()));
    next_ += taken.size();
    return taken;
  }
  std::span<const std::uint8_t> rest() const { return bytes_.subspan(next_); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace halfblock
