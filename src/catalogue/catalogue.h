#pragma once
// The catalogue: the files of the current directory, the drives that can be
// made current, and the subdirectories, numbered together by CatalogueIndex
// from 1: files first, then drive entries, then directories.
//
//   1 .. fileCount                         FileTable entry k (a file)
//   fileCount+1 .. entryCount-dirCount     FileTable entry k (a drive "A:")
//   entryCount-dirCount+1 .. entryCount    DirTable entry k-(entryCount-dirCount)

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/counted_text.h"
#include "platform/disk/short_names.h"

namespace halfblock {

inline constexpr int kFileSlots = 540;
inline constexpr int kDirSlots = 150;
inline constexpr std::uint8_t kDriveEntryAttribute = 64;

using CatalogueIndex = std::int16_t;

// How many characters of each SAUCE text field a file entry keeps; the info
// box shows them at these widths.
inline constexpr std::size_t kAuthorChars = 20;
inline constexpr std::size_t kTitleChars = 21;
inline constexpr std::size_t kGroupChars = 20;

// Where an entry's real name is kept (Catalogue::longNames): the search
// reports it beside the short name. 0 names the empty name, a drive entry's.
using LongNameSlot = std::uint16_t;
inline constexpr int kLongNameSlots = kFileSlots + kDirSlots;

struct FileEntry {
  ShortName name;
  LongNameSlot longName = 0;
  std::uint8_t attribute = 0;
  CountedText<kAuthorChars> author;
  CountedText<kTitleChars> title;
  CountedText<kGroupChars> group;
};

struct DirEntry {
  ShortName name;
  LongNameSlot longName = 0;
  std::uint8_t attribute = 0;
};

class Disk;

// The tables and counters are plain data, as the rest of the program reads
// them; only the five build operations below write them.
struct Catalogue {
  std::array<FileEntry, kFileSlots> fileTable{};  // fileTable[k - 1] is entry k
  std::array<DirEntry, kDirSlots> dirTable{};     // dirTable[k - 1] is entry k
  std::int16_t entryCount = 0;
  std::int16_t driveCount = 0;
  std::int16_t dirCount = 0;
  // The real names in the order the scan met them. Entries keep only their
  // slot, so that the sorts move a few bytes an entry rather than a name of
  // up to 255; longNames[0] stays empty.
  std::array<LongName, kLongNameSlots + 1> longNames{};
  LongNameSlot longNameCount = 0;

  // Tables are numbered from 1, as the index is.
  FileEntry& fileEntry(int k) { return fileTable[k - 1]; }
  const FileEntry& fileEntry(int k) const { return fileTable[k - 1]; }
  DirEntry& dirEntry(int k) { return dirTable[k - 1]; }
  const DirEntry& dirEntry(int k) const { return dirTable[k - 1]; }

  // Keeps a real name; its slot, or 0 (the empty name) once every slot is taken.
  LongNameSlot keepLongName(std::string_view name);
  const LongName& longName(LongNameSlot slot) const { return longNames[slot]; }

  // Never stored: always entryCount - driveCount - dirCount.
  std::int16_t fileCount() const {
    return static_cast<std::int16_t>(entryCount - driveCount - dirCount);
  }

  void resetCatalogue();
  void scanDirectory(Disk& disk);
  void sortFiles();
  void sortDirectories();
  void readMetadata(Disk& disk);

  // The five above in order: the catalogue of the disk's current directory.
  void buildCatalogue(Disk& disk);
};

}  // namespace halfblock
