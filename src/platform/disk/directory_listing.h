#pragma once
// A snapshot of one directory as the search reports it: its regular files and
// directories (symbolic links followed; devices, FIFOs, sockets and dangling
// links left out), sorted by real name in byte order, each with its short
// name. Below a drive's root the snapshot also holds "." and "..".

#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/short_names.h"

namespace halfblock {

struct ListedEntry {
  std::string realName;
  ShortName shortName;
  bool isDirectory = false;
};

struct Listing {
  std::string directory;  // absolute host path
  std::vector<ListedEntry> entries;

  // The entry a caller's name means, or nullptr.
  const ListedEntry* find(std::string_view name) const;
};

// Reads `directory` once; returns 0, or the Linux error number when the
// directory cannot be read (the listing is then unchanged).
int readListing(const std::string& directory, bool withDotEntries, Listing& listing);

// The host path of an entry of a directory.
std::string childPath(const std::string& directory, std::string_view name);

}  // namespace halfblock
