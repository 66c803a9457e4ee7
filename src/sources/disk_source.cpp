/*
 * Passes each operation to the disk and calls checkIo straight after it, before the result is
 * handed on.
 */
#include "sources/disk_source.h"

#include <algorithm>
#include <limits>

namespace halfblock {

DiskSource::DiskSource(Disk& disk, Console& console, std::string_view name)
    : disk_(disk), console_(console) {
  disk_.openText(file_, name);
  disk_.checkIo();
}

std::int64_t DiskSource::size() {
  const std::int32_t size = disk_.textSize(file_);
  disk_.checkIo();
  return size;
}

// The disk's positions are 32-bit; its sizes never reach past them.
std::int32_t DiskSource::readAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  // Capped before the cast: an offset of 3000000000 becomes 2147483647 rather than a negative
  // position.
  const auto position = static_cast<std::int32_t>(
      std::min<std::int64_t>(offset, std::numeric_limits<std::int32_t>::max()));
  const std::int32_t count = disk_.readTextAt(file_, position, bytes);
  disk_.checkIo();
  return count;
}

std::span<const std::uint8_t> DiskSource::bytes() {
  // Looked for only when the bytes at hand are used up, so calls served from them skip the check.
  if (disk_.textNeedsRead(file_)) console_.checkBreak();
  const std::span<const std::uint8_t> bytes = disk_.textBytes(file_);
  disk_.checkIo();
  return bytes;
}

void DiskSource::close() {
  disk_.closeFile(file_);
  disk_.checkIo();
}

}  // namespace halfblock
