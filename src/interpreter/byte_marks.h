#pragma once
// Which of 64 bytes are what, bit k for byte k: the places span feeding
// steps to are found from these without reading the bytes again.

#include <cstddef>
#include <cstdint>

#include "interpreter/escape_grammar.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halfblock {

inline constexpr std::size_t kMarkedBytes = 64;

struct ByteMarks {
  std::uint64_t escapes = 0;
  std::uint64_t runEnds = 0;  // ESC, CR and LF
  std::uint64_t finals = 0;   // 0x40-0x7E
};

inline ByteMarks marksOf(const std::uint8_t* bytes) {
  ByteMarks marks;
#if defined(__SSE2__)
  constexpr std::size_t kVectorBytes = 16;
  const __m128i escape = _mm_set1_epi8(static_cast<char>(kEscapeByte));
  const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturnByte));
  const __m128i lineFeed = _mm_set1_epi8(static_cast<char>(kLineFeedByte));
  // Signed compares: bytes from 0x80 on are below both bounds.
  const __m128i belowFinals = _mm_set1_epi8(static_cast<char>(kFirstFinalByte - 1));
  const __m128i aboveFinals = _mm_set1_epi8(static_cast<char>(kLastFinalByte + 1));
  for (std::size_t at = 0; at < kMarkedBytes; at += kVectorBytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i escapes = _mm_cmpeq_epi8(v, escape);
    const __m128i ends = _mm_or_si128(
        escapes, _mm_or_si128(_mm_cmpeq_epi8(v, carriageReturn), _mm_cmpeq_epi8(v, lineFeed)));
    const __m128i finals =
        _mm_and_si128(_mm_cmpgt_epi8(v, belowFinals), _mm_cmplt_epi8(v, aboveFinals));
    const auto mark = [at](__m128i bits) {
      return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(bits))) << at;
    };
    marks.escapes |= mark(escapes);
    marks.runEnds |= mark(ends);
    marks.finals |= mark(finals);
  }
#else
  for (std::size_t at = 0; at < kMarkedBytes; ++at) {
    const std::uint64_t bit = std::uint64_t{1} << at;
    marks.escapes |= bytes[at] == kEscapeByte ? bit : 0;
    marks.runEnds |= breaksRun(bytes[at]) ? bit : 0;
    marks.finals |= isFinalByte(bytes[at]) ? bit : 0;
  }
#endif
  return marks;
}

}  // namespace halfblock
