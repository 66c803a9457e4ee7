#pragma once
// Drives A:, C: and D: on a temporary directory tree, C: current, and the
// helpers the catalogue tests share: writing files and SAUCE records, and
// reading the catalogue back by CatalogueIndex.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "platform/disk/disk.h"
#include "support/sauce_record.h"
#include "support/temp_tree.h"

namespace halfblock::testing_support {

namespace fs = std::filesystem;

inline constexpr int kDriveA = 0;
inline constexpr int kDriveD = 3;
inline constexpr int kDrivesMapped = 3;

inline std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

class CatalogueOnDisk : public ::testing::Test {
 protected:
  CatalogueOnDisk() {
    for (const char* drive : {"a", "c", "d"}) tree_.directory(drive);
    // Files on the other drives show up at once if a scan searches the wrong one.
    tree_.file("a/ON_A.TXT", "drive A");
    tree_.file("d/ON_D.TXT", "drive D");
  }

  const fs::path& root() const { return tree_.root(); }
  fs::path driveC() const { return tree_.path("c"); }

  DriveMap driveMap() const {
    DriveMap map;
    map.roots[kDriveA] = tree_.path("a");
    map.roots[kDriveC] = tree_.path("c");
    map.roots[kDriveD] = tree_.path("d");
    return map;
  }

  // A disk whose current directory is directory (relative to C:'s root).
  Disk diskIn(const fs::path& directory = {}) const {
    return Disk(driveMap(), kDriveC, driveC() / directory);
  }

  // Paths are relative to C:'s root.
  void makeDirectory(const fs::path& path) const { tree_.directory("c" / path); }
  void writeFile(const fs::path& path, std::string_view bytes) const {
    tree_.file("c" / path, bytes);
  }

  void build(Disk& disk) {
    catalogue.buildCatalogue(disk);
    disk_ = &disk;
  }

  // Every entry in CatalogueIndex order, as "file NAME", "drive A:" or
  // "dir NAME", following the numbering files, drives, directories.
  std::vector<std::string> entries() const {
    std::vector<std::string> listed;
    const int files = catalogue.fileCount();
    const int tableEntries = catalogue.entryCount - catalogue.dirCount;
    for (int k = 1; k <= catalogue.entryCount; ++k) {
      if (k <= files) {
        listed.push_back("file " + std::string(catalogue.fileEntry(k).name.view()));
      } else if (k <= tableEntries) {
        listed.push_back("drive " + std::string(catalogue.fileEntry(k).name.view()));
      } else {
        listed.push_back("dir " + std::string(catalogue.dirEntry(k - tableEntries).name.view()));
      }
    }
    return listed;
  }

  std::vector<std::string> fileNames() const {
    std::vector<std::string> names;
    for (int k = 1; k <= catalogue.fileCount(); ++k) {
      names.emplace_back(catalogue.fileEntry(k).name.view());
    }
    return names;
  }

  // The file named, with its record read from the disk of the last build.
  const FileEntry* findFile(std::string_view name) {
    for (int k = 1; k <= catalogue.fileCount(); ++k) {
      if (catalogue.fileEntry(k).name == name) return &catalogue.metadataOf(k, *disk_);
    }
    return nullptr;
  }

  Catalogue catalogue;

 private:
  TempTree tree_;
  Disk* disk_ = nullptr;
};

}  // namespace halfblock::testing_support
