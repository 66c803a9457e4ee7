#pragma once
// Art packs as they are published: ZIP, RAR, LHA/LZH, 7z, tar and tar under
// gzip, bzip2 or xz, recognised by their content and read by libarchive.
//
// Nothing is ever written to disk: an entry is unpacked into memory, at most
// kUnpackLimit bytes of it (a bomb stops there, and what came before is
// kept). An archive inside an archive opens the same way from those bytes.
// Names are data only: a stored path is kept byte for byte, ".." and a
// leading "/" included, and never used to open anything.
//
// Entries are numbered in the order the archive gives them; unpackEntry
// reads the archive again up to that number, as every format can be read
// forwards. A damaged archive lists the entries read before the damage.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/archive/archive_bytes.h"

namespace halfblock {

inline constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kUnpackLimitMebibytes = 64;
inline constexpr std::uint64_t kUnpackLimit = kUnpackLimitMebibytes * kMebibyte;
// A listing stops here: far more than any pack holds, and it bounds the
// time and memory a crafted stream of empty headers could take.
inline constexpr std::size_t kMostEntries = 65536;

// Why an entry cannot be unpacked.
enum class UnpackProblem {
  kNone,
  kEncrypted,
  kUnsupportedMethod,  // e.g. PKZIP 1.x shrink, reduce and implode
  kDamaged,
  kLink,      // a symbolic or hard link: its bytes are another entry's
  kNotAFile,  // a device, a FIFO, a folder
  kOutOfMemory,
};

// A few words for a problem: "encrypted", "unsupported method" ...
std::string_view problemText(UnpackProblem problem);
// "cannot unpack: <reason>", the one line shown for an entry with a problem.
std::string cannotUnpackText(UnpackProblem problem);
// "cut at 64 MiB", shown for an entry that stopped at the limit.
std::string cutText();

struct ArchiveEntry {
  std::string path;        // as stored, byte for byte
  std::uint64_t size = 0;  // unpacked, as the header states it
  bool sizeKnown = false;
  bool isFolder = false;
  // What the header already tells (encrypted, a link ...); a method that
  // cannot be unpacked shows only when unpacking is tried.
  UnpackProblem problem = UnpackProblem::kNone;
};

// How an archive was read. A ZIP is read by its central directory at the
// end; when that is damaged, its entries are read again in the order they
// stand from the start, which finds those before the damage.
enum class ArchiveReading { kSeekable, kInOrder };

struct ArchiveListing {
  std::vector<ArchiveEntry> entries;
  // How the entries were read, and so numbered.
  ArchiveReading reading = ArchiveReading::kSeekable;
  // Empty when every entry was read; otherwise why the listing stopped
  // early, in printable ASCII.
  std::string damage;
};

// Whether the bytes are an archive of a format above. Art of any kind is
// not: an empty tar (what 1 KiB of zero bytes looks like) is no archive,
// while an empty ZIP or 7z is one, as its signature says.
bool isArchive(ArchiveBytes& bytes);

// The archive's entries, or nothing when the bytes are no archive.
std::optional<ArchiveListing> listArchive(ArchiveBytes& bytes);

// The first entry whose path is exactly `path`.
std::optional<std::size_t> findEntry(const ArchiveListing& listing, std::string_view path);

struct UnpackedEntry {
  std::vector<std::uint8_t> bytes;  // what was unpacked, up to the limit
  bool cut = false;                 // the entry goes on past the limit
  UnpackProblem problem = UnpackProblem::kNone;
  std::string detail;  // libarchive's own words on a problem, printable ASCII
};

// Unpacks entry `index` of a listing of these bytes into memory, at most
// `limit` bytes. An entry with a problem gives no bytes; so does one that is
// no longer where the listing found it.
UnpackedEntry unpackEntry(ArchiveBytes& bytes, const ArchiveListing& listing, std::size_t index,
                          std::uint64_t limit = kUnpackLimit);

}  // namespace halfblock
