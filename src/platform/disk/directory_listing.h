#pragma once
// A snapshot of one directory as the search reports it: its regular files and
// directories (symbolic links followed; devices, FIFOs, sockets and dangling
// links left out), sorted by real name in byte order, each with its short
// name. Below a drive's root the snapshot also holds "." and "..".
//
// The snapshot keeps the directory open, so that its entries are opened
// relative to it: no path is walked again for each file.

#include <cstdint>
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

// An open directory descriptor, closed with its owner.
class DirectoryDescriptor {
 public:
  DirectoryDescriptor() = default;
  explicit DirectoryDescriptor(int descriptor) : descriptor_(descriptor) {}
  DirectoryDescriptor(DirectoryDescriptor&& other) noexcept;
  DirectoryDescriptor& operator=(DirectoryDescriptor&& other) noexcept;
  ~DirectoryDescriptor();

  int get() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

struct Listing {
  std::string directory;  // absolute host path
  std::vector<ListedEntry> entries;
  DirectoryDescriptor opened;  // the directory that was read
  // An open-addressed hash table of entry positions plus one (0: free) by
  // short name, so that a lookup does not walk the whole directory.
  std::vector<std::uint32_t> nameSlots;

  // The entry a caller's name means (the first in entry order), or nullptr.
  const ListedEntry* find(std::string_view name) const;
};

// Reads `directory` once; returns 0, or the Linux error number when the
// directory cannot be read (the listing is then unchanged).
int readListing(const std::string& directory, bool withDotEntries, Listing& listing);

// The host path of an entry of a directory.
std::string childPath(const std::string& directory, std::string_view name);

}  // namespace halfblock
