#pragma once
// Bytes read and tested eight at a time in one 64-bit word, for the span
// paths of the interpreter. They take the machine's own byte order to be
// little-endian, so that byte k in memory is byte k of the word; the paths
// that use them are compiled for such machines only.

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace halfblock::byte_words {

inline constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
inline constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101u;
inline constexpr std::uint64_t kLowBits = 0x7F7F'7F7F'7F7F'7F7Fu;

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

// Which byte of a word is the first one a mask of top bits marks; the mask
// must not be 0.
constexpr std::size_t firstMarked(std::uint64_t mask) {
  return static_cast<std::size_t>(std::countr_zero(mask)) / CHAR_BIT;
}

// Every bit of the first n of 16 bytes, as their two words.
struct PrefixMask {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};
inline constexpr std::size_t kMaskedBytes = 2 * kWordBytes;
using PrefixMasks = std::array<PrefixMask, kMaskedBytes + 1>;
constexpr PrefixMasks makePrefixMasks() {
  PrefixMasks masks{};
  for (std::size_t n = 0; n <= kMaskedBytes; ++n) {
    for (std::size_t k = 0; k < n; ++k) {
      std::uint64_t& word = k < kWordBytes ? masks[n].low : masks[n].high;
      word |= std::uint64_t{0xFF} << (k % kWordBytes * CHAR_BIT);
    }
  }
  return masks;
}
inline constexpr PrefixMasks kPrefixMasks = makePrefixMasks();

}  // namespace halfblock::byte_words
