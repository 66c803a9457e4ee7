#pragma once
// Archives made in memory with libarchive's writer, for the tests: ZIP
// stored or deflated (optionally encrypted, or with names in CP437 and no
// UTF-8 flag, as DOS packers wrote them), tar, tar under gzip, and 7z;
// and, as no archive, one file under gzip alone.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halfblock::testing_support {

enum class ArchiveForm {
  kZipStored,
  kZipDeflated,
  kZipEncrypted,
  kZipCp437,
  kTar,
  kTarGz,
  k7z,
  kGzipOnly,
};

struct MadeEntry {
  std::string path;
  std::string bytes;
  // Written after `bytes` in blocks, so that a huge entry never stands whole
  // in memory: this many bytes of `fill`.
  std::uint64_t fillCount = 0;
  char fill = 'A';
  enum class Kind { kFile, kFolder, kSymlink } kind = Kind::kFile;
};

inline MadeEntry folderEntry(std::string path) {
  return {std::move(path), "", 0, 'A', MadeEntry::Kind::kFolder};
}

// The archive's bytes; throws std::runtime_error when the writer refuses.
std::string makeArchive(ArchiveForm form, const std::vector<MadeEntry>& entries);

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string textOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace halfblock::testing_support
