/*
 * Keeps a stack of places whose back is the one on show; enterFolder and up work on that back, so
 * both need an earlier enter.
 */
#include "shell/archive_places.h"

#include <utility>

namespace halfblock {

void ArchivePlaces::enter(std::unique_ptr<OpenArchive> archive, const ShortName& name) {
  places_.push_back({std::move(archive), ArchiveTree::kTop, name});
}

void ArchivePlaces::enterFolder(std::size_t folder) {
  places_.back().folder = folder;
}

std::optional<ShortName> ArchivePlaces::up() {
  Place& shown = places_.back();
  if (shown.folder != ArchiveTree::kTop) {
    shown.folder = shown.archive->tree().folder(shown.folder).parent;
    return std::nullopt;
  }
  // Copied before pop_back, which destroys the Place that shown refers to.
  const ShortName name = shown.name;
  places_.pop_back();
  return name;
}

}  // namespace halfblock
