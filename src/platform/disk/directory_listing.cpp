#include "platform/disk/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <utility>

namespace halfblock {
namespace {

constexpr std::uint32_t kFreeSlot = 0;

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

// Sorting views of the names and moving each entry once is cheaper than
// sorting the entries themselves.
void sortByRealName(std::vector<ListedEntry>& entries) {
  struct Key {
    std::string_view name;
    std::uint32_t position;
  };
  std::vector<Key> keys;
  keys.reserve(entries.size());
  for (const ListedEntry& entry : entries) {
    keys.push_back({entry.realName, static_cast<std::uint32_t>(keys.size())});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.name < b.name; });
  std::vector<ListedEntry> sorted;
  sorted.reserve(entries.size());
  for (const Key& key : keys) sorted.push_back(std::move(entries[key.position]));
  entries = std::move(sorted);
}

void nameEntries(std::vector<ListedEntry>& entries) {
  sortByRealName(entries);
  std::vector<std::string_view> realNames;
  realNames.reserve(entries.size());
  for (const ListedEntry& entry : entries) realNames.push_back(entry.realName);
  const std::vector<ShortName> shortNames = makeShortNames(realNames);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].shortName = shortNames[i];
}

// The slot holding the entry that name means, or the free slot where the
// probe for it ends. The table is at least twice the entries, so a free slot
// always ends the probe.
std::size_t probe(const std::vector<std::uint32_t>& slots, const std::vector<ListedEntry>& entries,
                  std::string_view name) {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = shortNameHash(name) & mask;
  while (slots[slot] != kFreeSlot &&
         !sameShortName(name, entries[slots[slot] - 1].shortName.view())) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// Entries go in in order and a name already in the table keeps its slot, so
// a lookup finds the first entry of equal names, as a walk in order would.
std::vector<std::uint32_t> nameTable(const std::vector<ListedEntry>& entries) {
  std::vector<std::uint32_t> slots(std::bit_ceil(2 * entries.size() + 1), kFreeSlot);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint32_t& slot = slots[probe(slots, entries, entries[i].shortName.view())];
    if (slot == kFreeSlot) slot = static_cast<std::uint32_t>(i + 1);
  }
  return slots;
}

}  // namespace

DirectoryDescriptor::DirectoryDescriptor(DirectoryDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

DirectoryDescriptor& DirectoryDescriptor::operator=(DirectoryDescriptor&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

DirectoryDescriptor::~DirectoryDescriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

const ListedEntry* Listing::find(std::string_view name) const {
  if (nameSlots.empty()) return nullptr;
  const std::uint32_t position = nameSlots[probe(nameSlots, entries, name)];
  return position == kFreeSlot ? nullptr : &entries[position - 1];
}

int readListing(const std::string& directory, bool withDotEntries, Listing& listing) {
  DIR* stream = ::opendir(directory.c_str());
  if (stream == nullptr) return errno;
  // A descriptor of its own outlives the directory read, for the opens.
  DirectoryDescriptor opened(::fcntl(::dirfd(stream), F_DUPFD_CLOEXEC, 0));
  if (opened.get() < 0) {
    const int error = errno;
    ::closedir(stream);
    return error;
  }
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
  listing.nameSlots = nameTable(entries);
  listing.entries = std::move(entries);
  listing.opened = std::move(opened);
  return 0;
}

std::string childPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace halfblock
