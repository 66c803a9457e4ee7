/*
 * Turns the flat paths of a listing into numbered folders in one pass: each path is split into
 * parts, the parts are walked down from the top, and a file is noted by its entry number in the
 * folder reached. Folders refer to each other by their place in one vector, so the numbers hold
 * when it grows.
 */
#include "sources/archive/archive_tree.h"

#include <algorithm>

namespace halfblock {
namespace {

constexpr char kSeparator = '/';
constexpr std::string_view kNoName = "_";

bool namesAPlace(std::string_view part) {
  return !part.empty() && part != "." && part != "..";
}

}  // namespace

// The parts are views into `path`, whose characters must outlive them.
std::vector<std::string_view> pathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t end = std::min(path.find(kSeparator), path.size());
    if (namesAPlace(path.substr(0, end))) parts.push_back(path.substr(0, end));
    // Steps past the separator, or just to the end when none is left: "a//b" gives "a", an empty
    // part that is dropped, then "b".
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return parts;
}

ArchiveTree::ArchiveTree(const ArchiveListing& listing) : folders_(1) {
  for (std::size_t entry = 0; entry < listing.entries.size(); ++entry) {
    const ArchiveEntry& stored = listing.entries[entry];
    std::vector<std::string_view> parts = pathParts(stored.path);
    std::string_view leaf = kNoName;
    // A folder entry keeps all its parts: "a/b/" makes both a and b, while the file "a/b" makes a
    // and is named "b".
    if (!stored.isFolder && !parts.empty()) {
      leaf = parts.back();
      parts.pop_back();
    }
    std::size_t folder = kTop;
    for (std::string_view part : parts) folder = folderFor(folder, part);
    if (!stored.isFolder) folders_[folder].files.push_back({std::string(leaf), entry});
  }
}

std::optional<std::size_t> ArchiveTree::childFolder(std::size_t number,
                                                    std::string_view name) const {
  const auto found = byName_.find({number, std::string(name)});
  if (found == byName_.end()) return std::nullopt;
  return found->second;
}

std::string ArchiveTree::pathOf(std::size_t number) const {
  std::string path;
  // Climbs from the folder to the top, so each name goes in front: "b", then "a/b". The top itself
  // gives an empty path.
  for (std::size_t at = number; at != kTop; at = folders_[at].parent)
    path = folders_[at].name + (path.empty() ? "" : kSeparator + path);
  return path;
}

std::size_t ArchiveTree::folderFor(std::size_t parent, std::string_view name) {
  if (const std::optional<std::size_t> known = childFolder(parent, name)) return *known;
  const std::size_t made = folders_.size();
  folders_.push_back({std::string(name), parent, {}, {}});
  // The parent is looked up by number only now, as the push_back above may have moved every
  // folder.
  folders_[parent].folders.push_back(made);
  byName_.emplace(std::pair{parent, std::string(name)}, made);
  return made;
}

}  // namespace halfblock
