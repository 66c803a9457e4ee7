#pragma once
// Bytes read and tested eight at a time in one 64-bit word, for the span
// paths of the interpreter. They take the machine's own byte order to be
// little-endian, so that byte k in memory is byte k of the word; the paths
// that use them are compiled for such machines only.

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace halfblock::byte_words {

inline constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
inline constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101u;
inline constexpr std::uint64_t kLowBits = 0x7F7F'7F7F'7F7F'7F7Fu;
inline constexpr std::uint64_t kTopBits = 0x8080'8080'8080'8080u;

inline constexpr bool kLittleEndian = std::endian::native == std::endian::little;

inline std::uint64_t readWord(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, kWordBytes);
  return word;
}

inline void writeWord(std::uint8_t* bytes, std::uint64_t word) {
  std::memcpy(bytes, &word, kWordBytes);
}

// The top bit of every byte of `word` that is `b`, and no other bit: the
// sums stay inside each byte.
constexpr std::uint64_t bytesEqualTo(std::uint64_t word, std::uint8_t b) {
  const std::uint64_t x = word ^ (kEveryByte * b);
  return ~(((x & kLowBits) + kLowBits) | x | kLowBits);
}

// The top bit of every byte of `word` from `low` to `high` (both below
// 0x80), and no other bit.
constexpr std::uint64_t bytesBetween(std::uint64_t word, std::uint8_t low, std::uint8_t high) {
  const std::uint64_t seven = word & kLowBits;
  const std::uint64_t atLeastLow = seven + kEveryByte * (0x80 - low);
  const std::uint64_t aboveHigh = seven + kEveryByte * (0x7F - high);
  return atLeastLow & ~aboveHigh & ~word & kTopBits;
}

// Which byte of a word is the first one a mask of top bits marks; the mask
// must not be 0.
constexpr std::size_t firstMarked(std::uint64_t mask) {
  return static_cast<std::size_t>(std::countr_zero(mask)) / CHAR_BIT;
}

// Every bit of the bytes up to and including the first one a mask of top
// bits marks; every bit when the mask is 0.
constexpr std::uint64_t throughFirstMarked(std::uint64_t mask) {
  return ((mask & (0 - mask)) << 1) - 1;
}

}  // namespace halfblock::byte_words
