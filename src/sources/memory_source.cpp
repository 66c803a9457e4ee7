/*
 * Copies bytes out by offset, leaving the read place of bytes() and skip() alone.
 */
#include "sources/memory_source.h"

#include <algorithm>

namespace halfblock {

std::int32_t MemorySource::readAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  if (offset < 0 || offset >= size()) return 0;
  const std::span<const std::uint8_t> from = bytes_.subspan(static_cast<std::size_t>(offset));
  // With 10 bytes held, offset 8 and room for 4, 2 are copied.
  const std::size_t count = std::min(from.size(), bytes.size());
  std::copy_n(from.begin(), count, bytes.begin());
  return static_cast<std::int32_t>(count);
}

}  // namespace halfblock
