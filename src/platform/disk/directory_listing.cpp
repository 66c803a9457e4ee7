#include "platform/disk/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <numeric>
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

// The names as the directory read gives them, in one buffer, so that reading
// and sorting a large directory allocate nothing a name.
class ReadNames {
 public:
  struct Name {
    std::uint64_t prefix;  // the first bytes, big-endian and zero-padded
    std::uint32_t offset;
    std::uint32_t length;
    bool isDirectory;
  };
  std::string bytes;
  std::vector<Name> names;

  std::string_view view(const Name& name) const {
    return {bytes.data() + name.offset, name.length};
  }

  void add(std::string_view name, bool isDirectory) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < sizeof prefix; ++i) {
      const auto byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0U;
      prefix = prefix << CHAR_BIT | byte;
    }
    names.push_back({prefix, static_cast<std::uint32_t>(bytes.size()),
                     static_cast<std::uint32_t>(name.size()), isDirectory});
    bytes += name;
  }

  // Byte order of the names: a radix sort of the prefixes, then the few names
  // of equal prefix by the bytes behind it (no name holds a zero byte, so
  // equal prefixes leave only those to decide). A comparison sort of ten
  // thousand names costs more than the directory read's own work.
  void sort() {
    sortByPrefix();
    const auto byRest = [this](const Name& a, const Name& b) { return rest(a) < rest(b); };
    for (auto run = names.begin(); run != names.end();) {
      const std::uint64_t prefix = run->prefix;
      const auto end =
          std::find_if(run, names.end(), [prefix](const Name& n) { return n.prefix != prefix; });
      std::sort(run, end, byRest);
      run = end;
    }
  }

 private:
  std::string_view rest(const Name& name) const {
    return view(name).substr(std::min<std::size_t>(name.length, sizeof name.prefix));
  }

  // Least significant byte first; a byte all names share needs no pass.
  void sortByPrefix() {
    constexpr std::size_t kDigits = 1U << CHAR_BIT;
    constexpr std::uint64_t kDigitMask = kDigits - 1;
    std::vector<Name> sorted(names.size());
    for (std::size_t shift = 0; shift < CHAR_BIT * sizeof(std::uint64_t); shift += CHAR_BIT) {
      std::array<std::size_t, kDigits + 1> start{};
      for (const Name& name : names) ++start[(name.prefix >> shift & kDigitMask) + 1];
      if (std::find(start.begin(), start.end(), names.size()) != start.end()) continue;
      std::partial_sum(start.begin(), start.end(), start.begin());
      for (const Name& name : names) sorted[start[name.prefix >> shift & kDigitMask]++] = name;
      names.swap(sorted);
    }
  }
};

// Returns 0 or the error number of the failed read.
int readEntries(DIR* stream, ReadNames& read) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) return errno;
    const std::string_view name = entry->d_name;
    if (isDotEntry(name)) continue;
    const EntryKind kind = kindOf(::dirfd(stream), *entry);
    if (kind != EntryKind::kOther) read.add(name, kind == EntryKind::kDirectory);
  }
}

std::vector<ListedEntry> namedEntries(ReadNames& read) {
  read.sort();
  std::vector<std::string_view> realNames;
  realNames.reserve(read.names.size());
  for (const ReadNames::Name& name : read.names) realNames.push_back(read.view(name));
  const std::vector<ShortName> shortNames = makeShortNames(realNames);
  std::vector<ListedEntry> entries;
  entries.reserve(read.names.size());
  for (std::size_t i = 0; i < read.names.size(); ++i) {
    entries.push_back({std::string(realNames[i]), shortNames[i], read.names[i].isDirectory});
  }
  return entries;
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
  ReadNames read;
  // The directory read's own "." and ".." are skipped and these put in their
  // place, so that they appear exactly below a drive's root.
  if (withDotEntries) {
    read.add(".", true);
    read.add("..", true);
  }
  const int error = readEntries(stream, read);
  ::closedir(stream);
  if (error != 0) return error;
  std::vector<ListedEntry> entries = namedEntries(read);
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
