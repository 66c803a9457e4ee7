/*
 * Opens an archive by path and either unpacks one entry into a picture source held in memory or
 * turns the listing into printable lines. Both ways go through openArchiveFile and open the
 * archive anew on each call. What cannot be used is thrown as ArchiveFailure.
 */
#include "render/archive_file.h"

#include <optional>
#include <utility>

#include "core/printable_name.h"
#include "sources/archive/archive.h"
#include "sources/archive/archive_name.h"
#include "sources/archive/open_archive.h"
#include "sources/file_source.h"
#include "sources/memory_source.h"

namespace halfblock {
namespace {

constexpr std::string_view kNoArchive = "not an archive (ZIP, RAR, LHA, 7z or tar)";

std::unique_ptr<OpenArchive> openArchiveFile(const std::string& path) {
  std::unique_ptr<OpenArchive> archive =
      OpenArchive::open(std::make_unique<SourceArchiveBytes>(openArtFile(path)));
  if (!archive) throw ArchiveFailure(std::string(kNoArchive));
  return archive;
}

}  // namespace

ArchiveEntrySource openArchiveEntry(const std::string& path, std::string_view entry) {
  const std::unique_ptr<OpenArchive> archive = openArchiveFile(path);
  const std::optional<std::size_t> index = findEntry(archive->listing(), entry);
  if (!index) throw ArchiveFailure("no entry " + printableName(entry));
  UnpackedEntry unpacked = archive->takeUnpacked(*index);
  if (unpacked.problem != UnpackProblem::kNone) {
    throw ArchiveFailure(printableName(entry) + ": " + cannotUnpackText(unpacked.problem));
  }
  // The bytes move into the source, so it outlives the archive, which closes on return. A cut
  // entry is no failure.
  return {std::make_unique<MemorySource>(std::move(unpacked.bytes)), unpacked.cut};
}

ArchiveEntryList listArchiveFile(const std::string& path) {
  const std::unique_ptr<OpenArchive> archive = openArchiveFile(path);
  ArchiveEntryList list;
  for (const ArchiveEntry& entry : archive->listing().entries)
    list.lines += nameAsGlyphText(entry.path) + '\n';
  // Damage is returned rather than thrown, so the entries listed before it are kept.
  list.damage = archive->listing().damage;
  return list;
}

}  // namespace halfblock
