#pragma once
// An archive being browsed: where its bytes come from, its listing and the
// folders its paths make, and the entry unpacked last. The catalogue reads
// an entry's SAUCE record from its unpacked bytes when the entry is first
// highlighted; the view that follows takes the same bytes, so nothing is
// unpacked twice.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sources/archive/archive.h"
#include "sources/archive/archive_bytes.h"
#include "sources/archive/archive_tree.h"
#include "sources/picture_source.h"

namespace halfblock {

// Bytes of its own, as an archive inside an archive has: the outer entry's
// unpacked bytes, kept while the inner archive is browsed.
class HeldArchiveBytes final : public ArchiveBytes {
 public:
  explicit HeldArchiveBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::uint64_t size() const override { return bytes_.size(); }
  std::span<const std::uint8_t> bytesFrom(std::uint64_t offset) override {
    return MemoryArchiveBytes(bytes_).bytesFrom(offset);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A picture's source (a file on disk, or one named by a path) read as an
// archive, in blocks. What the source throws on a failed read passes on.
class SourceArchiveBytes final : public ArchiveBytes {
 public:
  explicit SourceArchiveBytes(std::unique_ptr<PictureSource> source);

  std::uint64_t size() const override { return size_; }
  std::span<const std::uint8_t> bytesFrom(std::uint64_t offset) override;

 private:
  std::unique_ptr<PictureSource> source_;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> block_;
};

class OpenArchive {
 public:
  // The archive in these bytes, listed; nothing when they are no archive.
  static std::unique_ptr<OpenArchive> open(std::unique_ptr<ArchiveBytes> bytes);

  const ArchiveListing& listing() const { return listing_; }
  const ArchiveTree& tree() const { return tree_; }
  // The entry unpacked, the first time it is asked for; kept until another
  // entry is.
  const UnpackedEntry& unpacked(std::size_t entry);
  // The same, the bytes taken out of the archive's keeping (for an archive
  // inside it, which keeps them as long as it is browsed).
  UnpackedEntry takeUnpacked(std::size_t entry);

 private:
  OpenArchive(std::unique_ptr<ArchiveBytes> bytes, ArchiveListing listing);

  std::unique_ptr<ArchiveBytes> bytes_;
  ArchiveListing listing_;
  ArchiveTree tree_;
  std::optional<std::size_t> unpackedEntry_;
  UnpackedEntry unpacked_;
};

}  // namespace halfblock
