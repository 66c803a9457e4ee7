#pragma once
// One pass over an archive through libarchive: its headers in order, and
// the bytes of the entry whose header was read last. Whatever reading the
// bytes throws (the program's disk ends the program on a failed read) is
// thrown from the operation that read them. Only the formats an
// art pack comes in are enabled, and no "raw", "empty" or "mtree" reader,
// which would take any file, or any text, for an archive.

#include <locale.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "sources/archive/archive.h"
#include "sources/archive/archive_bytes.h"

struct archive;
struct archive_entry;

namespace halfblock {

class ArchiveReader {
 public:
  ArchiveReader(ArchiveBytes& bytes, ArchiveReading reading);
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;
  ~ArchiveReader();

  // Whether one of the formats took the bytes.
  bool opened() const { return opened_; }
  // Whether the tar reader took them, known once nextEntry was asked. Tar
  // has no signature beyond a header's checksum and takes 1 KiB of zero
  // bytes for an empty archive, so a tar counts as one only with an entry;
  // the other formats' signatures are proof enough.
  bool isTar() const;

  // The next entry's header; nothing at the end or when the archive cannot
  // be read on, and then damage() says why (empty at a clean end).
  std::optional<ArchiveEntry> nextEntry();
  const std::string& damage() const { return damage_; }

  // Unpacks the entry nextEntry gave last, at most `limit` bytes.
  UnpackedEntry unpack(const ArchiveEntry& entry, std::uint64_t limit);

  // Where libarchive's read, skip and seek callbacks stand in the bytes,
  // and what a read threw: it cannot pass through libarchive's C, so it is
  // kept and thrown again once libarchive has returned.
  struct Cursor {
    ArchiveBytes* bytes = nullptr;
    std::uint64_t position = 0;
    std::exception_ptr failure;
  };

 private:
  // Names are read as UTF-8 while the archive is open (7z and RAR5 store
  // them in Unicode); the thread's own locale comes back afterwards. Only
  // bytes a format took need it, so other files never load the locale.
  class Utf8Names {
   public:
    Utf8Names();
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;
    ~Utf8Names();

   private:
    locale_t previous_ = nullptr;
  };

  ArchiveEntry entryOf(archive_entry* header) const;
  void stop(std::string reason);
  void throwWhatReadsThrew() const;
  archive* handle() const { return reader_.get(); }
  bool readInto(UnpackedEntry& out, std::uint64_t limit);

  // Frees libarchive's reader, also when the constructor throws.
  struct FreeReader {
    void operator()(archive* reader) const;
  };

  std::optional<Utf8Names> names_;
  Cursor cursor_;
  std::unique_ptr<archive, FreeReader> reader_;
  archive_entry* current_ = nullptr;
  bool opened_ = false;
  std::string damage_;
};

}  // namespace halfblock
