/*
 * Joins an archive's bytes, its listing and its folder tree, and keeps one unpacked entry at a
 * time. The bytes are listed first, and an object is made only when that gives a listing.
 * Unpacking another entry refills the same slot, so a reference handed out earlier then shows the
 * newer entry.
 */
#include "sources/archive/open_archive.h"

#include <algorithm>
#include <utility>

namespace halfblock {
namespace {

// An archive's file is read a block at a time.
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

}  // namespace

// The size is asked of source_, as the parameter is already moved from; a negative size counts as
// 0.
SourceArchiveBytes::SourceArchiveBytes(std::unique_ptr<PictureSource> source)
    : source_(std::move(source)),
      size_(static_cast<std::uint64_t>(std::max<std::int64_t>(source_->size(), 0))),
      block_(kBlockBytes) {}

// The span lies in block_, so the next read overwrites it.
std::span<const std::uint8_t> SourceArchiveBytes::bytesFrom(std::uint64_t offset) {
  if (offset >= size_) return {};
  const std::int32_t count = source_->readAt(static_cast<std::int64_t>(offset), block_);
  return std::span<const std::uint8_t>(block_).first(
      static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
}

std::unique_ptr<OpenArchive> OpenArchive::open(std::unique_ptr<ArchiveBytes> bytes) {
  std::optional<ArchiveListing> listing = listArchive(*bytes);
  if (!listing) return nullptr;
  return std::unique_ptr<OpenArchive>(new OpenArchive(std::move(bytes), std::move(*listing)));
}

// tree_ is built from the member listing_, which must be declared before it: the parameter is
// empty-handed by then.
OpenArchive::OpenArchive(std::unique_ptr<ArchiveBytes> bytes, ArchiveListing listing)
    : bytes_(std::move(bytes)), listing_(std::move(listing)), tree_(listing_) {}

const UnpackedEntry& OpenArchive::unpacked(std::size_t entry) {
  if (unpackedEntry_ != entry) {
    unpackedEntry_.reset();  // nothing kept if the unpacking throws
    unpacked_ = unpackEntry(*bytes_, listing_, entry);
    unpackedEntry_ = entry;
  }
  return unpacked_;
}

UnpackedEntry OpenArchive::takeUnpacked(std::size_t entry) {
  unpacked(entry);
  // With the number forgotten, asking for this entry again unpacks it anew instead of returning
  // the moved-out bytes.
  unpackedEntry_.reset();
  return std::move(unpacked_);
}

}  // namespace halfblock
