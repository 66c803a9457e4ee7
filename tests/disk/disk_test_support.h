#pragma once
// Drive maps over temporary directory trees for the disk tests, and the
// listings their searches report.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/disk.h"
#include "support/temp_tree.h"

namespace halfblock::disk_test {

namespace fs = std::filesystem;
using testing_support::TempTree;

inline constexpr int kDriveA = 0;
inline constexpr int kDriveB = 1;
inline constexpr int kDriveD = 3;

// A: tree/a, C: tree/c, D: tree/d; B: and the rest unmapped.
inline DriveMap drivesACD(const TempTree& tree) {
  DriveMap drives;
  drives.roots[kDriveA] = tree.path("a");
  drives.roots[kDriveC] = tree.path("c");
  drives.roots[kDriveD] = tree.path("d");
  for (const char* root : {"a", "c", "d"}) tree.directory(root);
  return drives;
}

// Every entry a search reports, as "NAME attribute", checking that the search
// ends with status 18; or "status N" when findFirst fails.
inline std::vector<std::string> searchAll(Disk& disk, std::uint8_t mask = file_attribute::kAnyEntry,
                                          std::string_view pattern = "*.*") {
  std::vector<std::string> reported;
  SearchResult result;
  int status = disk.findFirst(pattern, mask, result);
  while (status == io_status::kOk) {
    reported.push_back(std::string(result.name.view()) + " " + std::to_string(result.attribute));
    status = disk.findNext(result);
  }
  if (status != io_status::kNoMoreFiles) reported.push_back("status " + std::to_string(status));
  return reported;
}

// The names of the normal files a search of the current directory reports.
inline std::vector<std::string> fileNames(Disk& disk) {
  std::vector<std::string> names;
  SearchResult result;
  for (int status = disk.findFirst("*.*", 0, result); status == io_status::kOk;
       status = disk.findNext(result)) {
    names.emplace_back(result.name.view());
  }
  return names;
}

}  // namespace halfblock::disk_test
