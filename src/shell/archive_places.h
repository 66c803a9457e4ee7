#pragma once
// The archives being browsed, outermost first: each with the folder its list
// shows and the short name it had in the list it was entered from, so that
// leaving it highlights it there again. An archive inside an archive is one
// more place; the disk's current directory stays where the outermost one is.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/disk/short_names.h"
#include "sources/archive/open_archive.h"

namespace halfblock {

class ArchivePlaces {
 public:
  bool inside() const { return !places_.empty(); }
  // The archive shown and its folder; only while inside().
  OpenArchive& archive() { return *places_.back().archive; }
  std::size_t folder() const { return places_.back().folder; }

  // Into an archive, at its top; `name` is its entry in the list left.
  void enter(std::unique_ptr<OpenArchive> archive, const ShortName& name);
  // Into a folder of the archive shown.
  void enterFolder(std::size_t folder);
  // Up one folder; at an archive's top, out of the archive, and then the
  // name to highlight in the list it was entered from.
  std::optional<ShortName> up();
  // Out of every archive, for a drive or a directory of the disk.
  void leaveAll() { places_.clear(); }

 private:
  struct Place {
    std::unique_ptr<OpenArchive> archive;
    std::size_t folder;
    ShortName name;
  };

  std::vector<Place> places_;
};

}  // namespace halfblock
