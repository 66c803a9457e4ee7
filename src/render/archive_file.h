#pragma once
// An archive named by a path, for the render tool: one of its entries as a
// picture's source, unpacked into memory, or the list of its entries.
//
// The archive is read through openArtFile (sources/file_source.h), so its
// failures throw as a file's do: std::system_error, or StreamTooLong for
// a stream past its limit.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sources/picture_source.h"

namespace halfblock {

// Why an archive's entry cannot be rendered, in one line: the file is no
// archive, it has no such entry, or the entry cannot be unpacked.
class ArchiveFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchiveEntrySource {
  std::unique_ptr<PictureSource> source;
  bool cut = false;  // the entry goes on past the unpacking limit
};

// The entry stored under `entry`, exactly as stored, unpacked; throws
// ArchiveFailure when there is none to render.
ArchiveEntrySource openArchiveEntry(const std::string& path, std::string_view entry);

struct ArchiveEntryList {
  // Every entry's stored path, one a line, as the UTF-8 of the CP437 glyphs
  // it stands for, so that no name acts on a terminal.
  std::string lines;
  // Why the listing stopped early; empty when the whole archive was read.
  std::string damage;
};

// Throws ArchiveFailure when the file is no archive.
ArchiveEntryList listArchiveFile(const std::string& path);

}  // namespace halfblock
