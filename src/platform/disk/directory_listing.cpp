#include "platform/disk/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace halfblock {
namespace {

enum class EntryKind { kOther, kFile, kDirectory };

EntryKind kindOfStatus(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(status.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

// The entry type comes with the directory read; only links and file systems
// that do not tell the type cost a stat.
EntryKind kindOf(int directoryFd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return EntryKind::kFile;
    case DT_DIR:
      return EntryKind::kDirectory;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return EntryKind::kOther;
  }
  struct stat status {};
  if (::fstatat(directoryFd, entry.d_name, &status, 0) != 0) return EntryKind::kOther;
  return kindOfStatus(status);
}

// Returns 0 or the error number of the failed read.
int readEntries(DIR* stream, std::vector<ListedEntry>& entries) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) return errno;
    const std::string_view name = entry->d_name;
    if (isDotEntry(name)) continue;
    const EntryKind kind = kindOf(::dirfd(stream), *entry);
    if (kind != EntryKind::kOther) {
      entries.push_back({std::string(name), {}, kind == EntryKind::kDirectory});
    }
  }
}

void nameEntries(std::vector<ListedEntry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return a.realName < b.realName; });
  std::vector<std::string_view> realNames;
  realNames.reserve(entries.size());
  for (const ListedEntry& entry : entries) realNames.push_back(entry.realName);
  const std::vector<ShortName> shortNames = makeShortNames(realNames);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].shortName = shortNames[i];
}

}  // namespace

const ListedEntry* Listing::find(std::string_view name) const {
  const auto found = std::find_if(entries.begin(), entries.end(), [name](const ListedEntry& e) {
    return sameShortName(name, e.shortName.view());
  });
  return found == entries.end() ? nullptr : &*found;
}

int readListing(const std::string& directory, bool withDotEntries, Listing& listing) {
  DIR* stream = ::opendir(directory.c_str());
  if (stream == nullptr) return errno;
  std::vector<ListedEntry> entries;
  // The directory read's own "." and ".." are skipped and these put in their
  // place, so that they appear exactly below a drive's root.
  if (withDotEntries) {
    entries.push_back({".", {}, true});
    entries.push_back({"..", {}, true});
  }
  const int error = readEntries(stream, entries);
  ::closedir(stream);
  if (error != 0) return error;
  nameEntries(entries);
  listing.directory = directory;
  listing.entries = std::move(entries);
  return 0;
}

std::string childPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace halfblock
