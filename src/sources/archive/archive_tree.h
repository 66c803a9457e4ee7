#pragma once
// The folders an archive's stored paths make, for browsing it as a
// directory. A path is split at "/"; empty, "." and ".." parts are dropped,
// as they name no folder of their own here (nothing is ever extracted, so
// "../x" is only the file "x" at the top). Folders named by a path and never
// stored as entries of their own are made all the same, as ZIP packs often
// store files alone. A file whose path has no part left is named "_".

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sources/archive/archive.h"

namespace halfblock {

struct ArchiveFile {
  std::string name;   // the last part of its path
  std::size_t entry;  // its number in the listing
};

struct ArchiveFolder {
  std::string name;                  // empty for the top
  std::size_t parent = 0;            // the top is its own parent
  std::vector<std::size_t> folders;  // folder numbers, in the order first met
  std::vector<ArchiveFile> files;    // in the listing's order
};

class ArchiveTree {
 public:
  static constexpr std::size_t kTop = 0;

  explicit ArchiveTree(const ArchiveListing& listing);

  const ArchiveFolder& folder(std::size_t number) const { return folders_[number]; }
  // The folder named `name` directly inside folder `number`.
  std::optional<std::size_t> childFolder(std::size_t number, std::string_view name) const;
  // The parts of a folder's path from the top, "/" between them.
  std::string pathOf(std::size_t number) const;

 private:
  std::size_t folderFor(std::size_t parent, std::string_view name);

  std::vector<ArchiveFolder> folders_;
  // Each folder by its parent and name, so that a pack of thousands of
  // folders is built in n log n.
  std::map<std::pair<std::size_t, std::string>, std::size_t> byName_;
};

// A stored path's parts, empty, "." and ".." dropped.
std::vector<std::string_view> pathParts(std::string_view path);

}  // namespace halfblock
