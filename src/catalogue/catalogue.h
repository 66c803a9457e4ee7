#pragma once
// The catalogue: the files of the current directory, the drives that can be
// made current, and the subdirectories, numbered together by CatalogueIndex
// from 1: files first, then drive entries, then directories.
//
//   1 .. fileCount                         FileTable entry k (a file)
//   fileCount+1 .. entryCount-dirCount     FileTable entry k (a drive "A:")
//   entryCount-dirCount+1 .. entryCount    DirTable entry k-(entryCount-dirCount)

#include <array>
#include <cstdint>

#include "core/counted_text.h"

namespace halfblock {

inline constexpr int kFileSlots = 540;
inline constexpr int kDirSlots = 150;
inline constexpr std::uint8_t kDriveEntryAttribute = 64;

using CatalogueIndex = std::int16_t;

struct FileEntry {
  CountedText<12> name;
  std::uint8_t attribute = 0;
  CountedText<20> author;
  CountedText<21> title;
  CountedText<20> group;
};

struct DirEntry {
  CountedText<12> name;
  std::uint8_t attribute = 0;
};

class Disk;

class Catalogue {
 public:
  // Tables are numbered from 1, as the index is.
  FileEntry& fileEntry(int k) { return fileTable_[k - 1]; }
  const FileEntry& fileEntry(int k) const { return fileTable_[k - 1]; }
  DirEntry& dirEntry(int k) { return dirTable_[k - 1]; }
  const DirEntry& dirEntry(int k) const { return dirTable_[k - 1]; }

  std::int16_t entryCount() const { return entryCount_; }
  std::int16_t driveCount() const { return driveCount_; }
  std::int16_t dirCount() const { return dirCount_; }
  std::int16_t fileCount() const {
    return static_cast<std::int16_t>(entryCount_ - driveCount_ - dirCount_);
  }

  void resetCatalogue();
  void scanDirectory(Disk& disk);
  void sortFiles();
  void sortDirectories();
  void readMetadata(Disk& disk);

 private:
  std::array<FileEntry, kFileSlots> fileTable_{};
  std::array<DirEntry, kDirSlots> dirTable_{};
  std::int16_t entryCount_ = 0;
  std::int16_t driveCount_ = 0;
  std::int16_t dirCount_ = 0;
};

}  // namespace halfblock
