#pragma once
// The catalogue: the files of the current directory, the drives that can be
// made current, and the subdirectories, numbered together by CatalogueIndex
// from 1: files first, then drive entries, then directories.
//
//   1 .. fileCount                         FileTable entry k (a file)
//   fileCount+1 .. entryCount-dirCount     FileTable entry k (a drive "A:")
//   entryCount-dirCount+1 .. entryCount    DirTable entry k-(entryCount-dirCount)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/counted_text.h"
#include "platform/disk/short_names.h"
#include "sources/archive/archive.h"

namespace halfblock {

inline constexpr std::uint8_t kDriveEntryAttribute = 64;

using CatalogueIndex = std::int32_t;

// How many characters of each SAUCE text field a file entry keeps; the info
// box shows them at these widths.
inline constexpr std::size_t kAuthorChars = 20;
inline constexpr std::size_t kTitleChars = 21;
inline constexpr std::size_t kGroupChars = 20;

// Where an entry's real name is kept (Catalogue::longNames): the search
// reports it beside the short name. 0 names the empty name, a drive entry's.
using LongNameSlot = std::uint32_t;

// An entry number or folder number that is none: the entry is no part of
// an archive.
inline constexpr std::uint32_t kNotInArchive = 0xFFFFFFFF;

// What unpacking an archive's entry said, once its record was read.
struct UnpackNote {
  UnpackProblem problem = UnpackProblem::kNone;
  bool cut = false;  // stopped at kUnpackLimit
};

struct FileEntry {
  ShortName name;
  LongNameSlot longName = 0;
  std::uint8_t attribute = 0;  // as the search reports it, without the read-only bit
  // The SAUCE fields are read the first time they are asked for (see
  // metadataOf); until then they are blank.
  bool metadataRead = false;
  CountedText<kAuthorChars> author;
  CountedText<kTitleChars> title;
  CountedText<kGroupChars> group;
  // A file of an archive being browsed: its number in the listing.
  std::uint32_t archiveEntry = kNotInArchive;
  UnpackNote note;
};

struct DirEntry {
  ShortName name;
  LongNameSlot longName = 0;
  std::uint8_t attribute = 0;
  // A folder of an archive being browsed: its number in the archive's tree
  // (kNotInArchive for "." and "..").
  std::uint32_t archiveFolder = kNotInArchive;
};

class Disk;
class OpenArchive;

// The tables and counters are plain data, as the rest of the program reads
// them; only the build operations below write them. The tables hold every
// entry the scan finds, however many.
struct Catalogue {
  std::vector<FileEntry> fileTable;  // fileTable[k - 1] is entry k
  std::vector<DirEntry> dirTable;    // dirTable[k - 1] is entry k
  std::int32_t entryCount = 0;
  std::int32_t driveCount = 0;
  std::int32_t dirCount = 0;
  // The real names in the order the scan met them. Entries keep only their
  // slot, so that the sorts move a few bytes an entry rather than a name of
  // up to 255; longNames[0] is the empty name.
  std::vector<std::string> longNames = std::vector<std::string>(1);

  // Tables are numbered from 1, as the index is.
  FileEntry& fileEntry(int k) { return fileTable[k - 1]; }
  const FileEntry& fileEntry(int k) const { return fileTable[k - 1]; }
  DirEntry& dirEntry(int k) { return dirTable[k - 1]; }
  const DirEntry& dirEntry(int k) const { return dirTable[k - 1]; }

  // Keeps a real name; its slot.
  LongNameSlot keepLongName(std::string_view name);
  std::string_view longName(LongNameSlot slot) const { return longNames[slot]; }

  // Never stored: always entryCount - driveCount - dirCount.
  std::int32_t fileCount() const { return entryCount - driveCount - dirCount; }

  void resetCatalogue();
  void scanDirectory(Disk& disk);
  void sortFiles();
  void sortDirectories();

  // The four above in order: the catalogue of the disk's current directory.
  // No file is opened: a record is read only when it is first asked for, so
  // the build costs the directory read and no more.
  void buildCatalogue(Disk& disk);

  // The catalogue of a folder of an archive, in the same form as a
  // directory's: its files, the drives, then "." and ".." and its folders,
  // each group in name order, with 8.3 names made by the same rule. The
  // archive must outlive the catalogue's tables.
  void buildArchiveCatalogue(OpenArchive& archive, std::size_t folder, Disk& disk);
  // The archive whose folder the tables hold, or none.
  OpenArchive* archive = nullptr;

  // File entry k (1 .. fileCount) with its SAUCE fields, read the first
  // time they are asked for and kept while the catalogue stands: from the
  // disk, or for a file of an archive from its unpacked bytes (with what
  // unpacking said). A file that cannot be read has no record: blank fields.
  const FileEntry& metadataOf(int k, Disk& disk);
};

}  // namespace halfblock
