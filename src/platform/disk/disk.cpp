/*
 * Serves DOS-style directory and file requests from a host tree. Each drive is held as a host root
 * plus the real names leading to its current directory, and host paths are rebuilt from these when
 * needed. A search reads one directory into a snapshot and steps through it; opens and directory
 * changes look names up in the latest snapshot and reread the directory when it is another one or
 * lacks the name. Files are then opened relative to the snapshot's own directory descriptor.
 * Outside the search, results mostly go through finish, which stores the status that checkIo later
 * turns into an exception.
 */
#include "platform/disk/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/end_of_text.h"
#include "platform/disk/directory_listing.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

// O_NONBLOCK lets the open of a FIFO without a writer return at once, O_NOCTTY keeps a terminal
// from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of executed programs.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Gives -1 for anything but an ASCII letter. selectDrive ignores that value and the current drive
// can never equal it, so changeDirectoryStatus reports an invalid drive.
int driveOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// Strips spaces only, and only at the end: "A B  " becomes "A B", and a name of nothing but spaces
// becomes empty.
std::string_view withoutTrailingBlanks(std::string_view name) {
  const std::size_t last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : name.substr(0, last + 1);
}

// Resolves symbolic links in the part of the path that exists and tidies the rest as text. Roots
// and start directories both pass through here, because componentsBelow compares them purely by
// their text.
fs::path realDirectory(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(path, error);
  return error ? path.lexically_normal() : real;
}

// The process's working directory. getcwd() fails for one that has been
// removed; the kernel still names it, with a mark after the name.
fs::path workingDirectory() {
  std::error_code error;
  fs::path current = fs::current_path(error);
  if (!error) return current;
  constexpr std::string_view kRemovedMark = " (deleted)";
  std::string named = fs::read_symlink("/proc/self/cwd", error).string();
  if (error || !named.starts_with('/')) return "/";  // nothing names it: the root
  // "/tmp/a (deleted)" has 16 characters; cutting the 10 of the mark leaves "/tmp/a".
  if (named.ends_with(kRemovedMark)) named.resize(named.size() - kRemovedMark.size());
  return named;
}

// The real names leading from root to start, or none when start lies outside.
std::vector<std::string> componentsBelow(const fs::path& root, const fs::path& start) {
  // Works on the text alone. With root "/home", "/home/a/b" gives "a/b" and so two components,
  // while "/srv" gives "../srv", which lies outside.
  const fs::path relative = start.lexically_relative(root);
  std::vector<std::string> components;
  if (relative.empty() || *relative.begin() == "..") return components;
  for (const fs::path& part : relative) {
    // A start equal to the root gives ".", which must add no component, since an empty list is
    // what stands for the root.
    if (part != "." && !part.empty()) components.push_back(part.string());
  }
  return components;
}

// Needs only the name and kind already in the listing, so no system call. A file ".profile" gets
// 32 + 2 = 34; the entry ".." gets plain 16.
std::uint8_t kindAttributes(const ListedEntry& entry) {
  const bool hidden = entry.realName.starts_with('.') && !isDotEntry(entry.realName);
  const std::uint8_t kind =
      entry.isDirectory ? file_attribute::kDirectory : file_attribute::kArchive;
  return static_cast<std::uint8_t>(kind | (hidden ? file_attribute::kHidden : 0));
}

// DOS reports directories, hidden and system entries only when asked for.
bool maskAdmits(std::uint8_t attributes, std::uint8_t mask) {
  constexpr std::uint8_t kOnlyWhenAsked =
      file_attribute::kHidden | file_attribute::kSystem | file_attribute::kDirectory;
  // Nonzero when the entry has a restricted bit that the mask lacks. A hidden directory (18) under
  // mask 16 leaves 2 and is refused; a plain file (32) has no restricted bit and passes even mask
  // 0.
  return (attributes & kOnlyWhenAsked & ~mask) == 0;
}

// Asks with the effective user and group, relative to the open directory. Any failure counts as
// read-only, including an entry that has vanished since the listing was read.
std::uint8_t readOnlyBit(const Listing& listing, const ListedEntry& entry) {
  const bool writable =
      ::faccessat(listing.opened.get(), entry.realName.c_str(), W_OK, AT_EACCESS) == 0;
  return writable ? 0 : file_attribute::kReadOnly;
}

// pread() that retries when a signal interrupts it; returns -1 with errno set.
ssize_t readAtRetrying(int descriptor, void* buffer, std::size_t bytes, std::int64_t offset) {
  ssize_t count = 0;
  do {
    count = ::pread(descriptor, buffer, bytes, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  return count;
}

// Sizes are 32-bit counts; larger files report the largest.
std::int32_t clampedSize(off_t size) {
  constexpr auto kLargest = std::numeric_limits<std::int32_t>::max();
  // The comparison is made in off_t, before narrowing: 3221225472 bytes become 2147483647 instead
  // of wrapping to a negative count.
  return static_cast<std::int32_t>(std::min<off_t>(size, kLargest));
}

// close() that reports its error but never retries: the descriptor is gone
// either way.
int closeDescriptor(int& descriptor) {
  // The caller's descriptor becomes -1 before the result is known, so a destructor or a later open
  // cannot close a number that may have been reused. Closing a file that is not open passes -1 and
  // yields EBADF.
  const int result = ::close(std::exchange(descriptor, -1));
  return result == 0 ? io_status::kOk : errno;
}

}  // namespace

// No root means the letter does not exist; an empty component list means the drive stands at its
// root.
struct Disk::Drive {
  std::optional<std::string> root;      // absolute host path of the drive's root
  std::vector<std::string> components;  // real names from the root to the current directory
};

// The search and the name lookup share ownership of a listing. A lookup may replace `names` while
// a search goes on through its own, which stays alive with its directory descriptor.
struct Disk::State {
  std::array<Drive, kDriveLetters> drives{};
  struct Search {
    // Null before the first search and after one whose directory could not be read; findNext then
    // reports no more files.
    std::shared_ptr<const Listing> listing;
    std::string pattern;
    std::uint8_t mask = 0;
    ReadOnlyProbe probe = ReadOnlyProbe::kProbe;
  } search;
  // The snapshot names are looked up in: normally the last search's.
  std::shared_ptr<const Listing> names;
};

ByteFile::~ByteFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// Roots are resolved first, because the check of `current` and the placing of the start directory
// both need them. The range tests come before the index they protect. Drives other than the
// current one start at their root.
Disk::Disk(DriveMap drives, int current, const std::string& startDirectory)
    : state_(std::make_unique<State>()) {
  auto& places = state_->drives;
  for (int d = 0; d < kDriveLetters; ++d) {
    if (drives.roots[d]) places[d].root = realDirectory(*drives.roots[d]).string();
  }
  if (current < 0 || current >= kDriveLetters || !places[current].root) {
    throw std::invalid_argument("the drive current at start must be mapped");
  }
  current_ = current;
  places[current].components =
      componentsBelow(*places[current].root, realDirectory(startDirectory));
}

// Defined here because destroying the unique_ptr needs the full State type, which the header only
// declares. A moved-from Disk has no state and may only be destroyed or assigned to.
Disk::Disk(Disk&&) noexcept = default;
Disk& Disk::operator=(Disk&&) noexcept = default;
Disk::~Disk() = default;

Disk Disk::forThisMachine() {
  return forThisMachine(workingDirectory().string());
}

Disk Disk::forThisMachine(const std::string& startDirectory) {
  DriveMap drives;
  drives.roots[kDriveC] = "/";
  return Disk(std::move(drives), kDriveC, startDirectory);
}

bool Disk::belowRoot() const {
  return !state_->drives[current_].components.empty();
}

// --- search ---------------------------------------------------------------

int Disk::findFirst(std::string_view pattern, std::uint8_t mask, SearchResult& result,
                    ReadOnlyProbe probe) {
  // Clearing the old search first means that a failed read leaves nothing to continue, rather than
  // the previous directory's entries. The name snapshot is kept on failure.
  state_->search = State::Search{};
  const Drive& drive = state_->drives[current_];
  auto listing = std::make_shared<Listing>();
  const int error =
      readListing(directoryPath(drive, drive.components), !drive.components.empty(), *listing);
  if (error != 0) return error;
  // The pattern is copied, so the caller's text need not outlive this call.
  state_->search = State::Search{listing, std::string(pattern), mask, probe};
  state_->names = std::move(listing);
  result.next = 0;
  return findNext(result);
}

// The position lives in the caller's result, so the same SearchResult must be handed back for each
// step. At the end its name and attribute keep their last values.
int Disk::findNext(SearchResult& result) {
  if (!state_->search.listing) return io_status::kNoMoreFiles;
  const Listing& listing = *state_->search.listing;
  while (result.next < listing.entries.size()) {
    // The position moves on before the filters run, so a rejected entry is not met again.
    const ListedEntry& entry = listing.entries[result.next++];
    const std::uint8_t attributes = kindAttributes(entry);
    if (!maskAdmits(attributes, state_->search.mask)) continue;
    if (!matchesPattern(state_->search.pattern, entry.shortName.view())) continue;
    // The probe comes after both filters, so its system call is spent only on entries that are
    // reported.
    const bool probed = state_->search.probe == ReadOnlyProbe::kProbe;
    result.attribute =
        static_cast<std::uint8_t>(attributes | (probed ? readOnlyBit(listing, entry) : 0));
    result.name = entry.shortName;
    result.longName = entry.realName;
    return io_status::kOk;
  }
  return io_status::kNoMoreFiles;
}

// --- drives and directories ----------------------------------------------

void Disk::selectDrive(int drive) {
  if (drive >= 0 && drive < kDriveLetters && state_->drives[drive].root) current_ = drive;
}

int Disk::currentDrive() const {
  return current_;
}

void Disk::changeDirectory(std::string_view text) {
  finish(changeDirectoryStatus(text), error_location::kChangeDirectory);
}

// The drive switch comes first and stays even when the path after it fails. "D:" only selects the
// drive, "D:SUB" walks from that drive's current directory, and "D:\SUB" from its root. Both early
// returns also keep an empty path from walkTo, which reads its first character.
int Disk::changeDirectoryStatus(std::string_view text) {
  if (text.empty()) return io_status::kOk;
  constexpr std::size_t kDrivePrefix = 2;
  if (text.size() >= kDrivePrefix && text[1] == ':') {
    const int drive = driveOfLetter(text[0]);
    selectDrive(drive);
    // selectDrive reports nothing, so success is seen by whether the drive asked for is now
    // current.
    if (currentDrive() != drive) return io_status::kInvalidDrive;
    if (text.size() == kDrivePrefix) return io_status::kOk;
    text.remove_prefix(kDrivePrefix);
  }
  return walkTo(text);
}

// Follows a DOS path from the current directory (or the root, after a leading
// separator) one entry at a time, so that no part of it can lead outside the
// drive; the current directory changes only when the whole path is good.
int Disk::walkTo(std::string_view path) {
  Drive& drive = state_->drives[current_];
  std::vector<std::string> components;
  if (!isSeparator(path.front())) components = drive.components;
  while (!path.empty()) {
    // Without a further separator the search gives npos, and the minimum turns that into the whole
    // remainder. "\GAMES\DOOM" yields "", "GAMES" and "DOOM"; the empty part from a leading or
    // doubled separator is skipped.
    const std::size_t end = std::min(path.size(), path.find_first_of("\\/"));
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(std::min(path.size(), end + 1));
    if (part.empty() || part == ".") continue;
    // Drops the last name without consulting the host, so leaving a removed or unreadable
    // directory works, and leaving one entered through a symbolic link returns to where the link
    // was.
    if (part == "..") {
      if (components.empty()) return ENOENT;
      components.pop_back();
      continue;
    }
    ListedEntry entry;
    const int error = lookUp(directoryPath(drive, components), !components.empty(), part, entry);
    if (error != 0) return error;
    if (!entry.isDirectory) return ENOTDIR;
    components.push_back(std::move(entry.realName));
  }
  const std::string target = directoryPath(drive, components);
  // A path made only of ".." steps has had no lookup, so the target is tested here for permission
  // to enter. This happens before the drive is touched, so a failure leaves its current directory
  // as it was.
  if (::faccessat(AT_FDCWD, target.c_str(), X_OK, AT_EACCESS) != 0) return errno;
  drive.components = std::move(components);
  return io_status::kOk;
}

std::string Disk::directoryPath(const Drive& drive,
                                const std::vector<std::string>& components) const {
  std::string path = *drive.root;
  for (const std::string& component : components) path = childPath(path, component);
  return path;
}

// Names are looked up in the snapshot the caller's names came from; only a
// name missing from it makes the directory be read again.
int Disk::lookUp(const std::string& directory, bool belowRoot, std::string_view name,
                 ListedEntry& found) {
  // A snapshot of another directory is no use here, even if it holds the same name.
  if (state_->names && state_->names->directory == directory) {
    if (const ListedEntry* entry = state_->names->find(name)) {
      // Copied out, because the snapshot that owns the entry can be replaced by the next lookup.
      found = *entry;
      return io_status::kOk;
    }
  }
  auto fresh = std::make_shared<Listing>();
  const int error = readListing(directory, belowRoot, *fresh);
  if (error != 0) return error;
  // Stored before the name is sought, so that a found entry comes from `names` on either path;
  // findInCurrentDirectory relies on this. A failed read leaves the earlier snapshot in place.
  state_->names = std::move(fresh);
  const ListedEntry* entry = state_->names->find(name);
  if (entry == nullptr) return ENOENT;
  found = *entry;
  return io_status::kOk;
}

// --- files ----------------------------------------------------------------

int Disk::findInCurrentDirectory(std::string_view name, int& directory, std::string& realName) {
  // The descriptor handed out still belongs to the snapshot. The caller must not close it, and
  // must use it before another lookup or search can replace that snapshot.
  const Drive& drive = state_->drives[current_];
  ListedEntry entry;
  const int error =
      lookUp(directoryPath(drive, drive.components), !drive.components.empty(), name, entry);
  if (error != 0) return error;
  if (entry.isDirectory) return EISDIR;
  // A name that was found is an entry of state_->names, the listing lookUp used:
  // opens go through that directory as it was listed.
  directory = state_->names->opened.get();
  realName = std::move(entry.realName);
  return io_status::kOk;
}

// A file still open is closed first, so a TextFile can be reused. Trailing spaces are dropped from
// the name here, whereas openFile takes its name as given.
void Disk::openText(TextFile& file, std::string_view name) {
  if (file.reader_.isOpen()) file.reader_.close();
  int directory = -1;
  std::string realName;
  int status = findInCurrentDirectory(withoutTrailingBlanks(name), directory, realName);
  if (status == io_status::kOk)
    status = file.reader_.open(directory, realName, TextLimit::kSizeAtOpen);
  finish(status, error_location::kOpenText);
}

bool Disk::textNeedsRead(const TextFile& file) const {
  return file.reader_.needsRead();
}

bool Disk::textAtEnd(TextFile& file) {
  const int error = file.reader_.refill();
  finish(error, error_location::kTextAtEnd);
  // An error counts as the end, so a loop that reads until the end also stops when reading fails;
  // ioStatus tells the two apart.
  return error != 0 || file.reader_.atTextEnd();
}

std::uint8_t Disk::readChar(TextFile& file) {
  const int error = file.reader_.refill();
  finish(error, error_location::kReadChar);
  // Still needing a read straight after a refill means that no byte was left to fetch.
  if (error != 0 || file.reader_.needsRead()) return kEndOfTextByte;
  return file.reader_.take();
}

std::span<const std::uint8_t> Disk::textBytes(TextFile& file) {
  const int error = file.reader_.refill();
  // Failures are reported under the textAtEnd operation, since this has no code of its own.
  finish(error, error_location::kTextAtEnd);
  if (error != 0) return {};
  return file.reader_.bytes();
}

// Leaves ioStatus as the preceding operation set it.
void Disk::skipText(TextFile& file, std::size_t count) {
  file.reader_.skip(count);
}

std::int32_t Disk::textSize(TextFile& file) {
  TextReader::Extent extent;
  finish(file.reader_.extent(extent), error_location::kTextLayout);
  return clampedSize(extent.bytes);
}

std::int32_t Disk::readTextAt(TextFile& file, std::int32_t position,
                              std::span<std::uint8_t> bytes) {
  std::size_t count = 0;
  // A negative position is refused before the reader is asked, and the count returned is then 0.
  finish(position < 0 ? EINVAL : file.reader_.readAt(position, bytes, count),
         error_location::kTextLayout);
  return static_cast<std::int32_t>(count);
}

void Disk::closeFile(TextFile& file) {
  finish(file.reader_.close(), error_location::kCloseFile);
}

// Descriptor and offset are reset before the lookup, so a failed open leaves the file closed
// rather than still reading the earlier one.
void Disk::openFile(ByteFile& file, std::string_view name) {
  if (file.descriptor_ >= 0) ::close(std::exchange(file.descriptor_, -1));
  file.offset_ = 0;
  int directory = -1;
  std::string realName;
  int status = findInCurrentDirectory(name, directory, realName);
  if (status == io_status::kOk) {
    file.descriptor_ = ::openat(directory, realName.c_str(), kOpenFlags);
    if (file.descriptor_ < 0) status = errno;
  }
  finish(status, error_location::kOpenFile);
}

std::int32_t Disk::fileSize(ByteFile& file) {
  struct stat status {};
  // A file that is not open has descriptor -1, so fstat itself supplies EBADF.
  if (::fstat(file.descriptor_, &status) != 0) {
    finish(errno, error_location::kFileSize);
    return 0;
  }
  finish(io_status::kOk, error_location::kFileSize);
  return clampedSize(status.st_size);
}

void Disk::seekTo(ByteFile& file, std::int32_t position) {
  int status = io_status::kOk;
  if (file.descriptor_ < 0) {
    status = EBADF;
  } else if (position < 0) {
    status = EINVAL;
  } else {
    // No upper limit is checked: a place past the end is accepted, and readBlock there returns 0
    // bytes with status 0.
    file.offset_ = position;
  }
  finish(status, error_location::kSeekTo);
}

// Repeats short reads until the buffer is full or the file ends. With 100 bytes in the file,
// offset 80 and a buffer of 50, the first read gives 20, the next 0, and 20 is returned with the
// offset at 100. After an error, the bytes already read are still counted and the offset stands
// behind them.
std::int32_t Disk::readBlock(ByteFile& file, std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t count = readAtRetrying(file.descriptor_, buffer.data() + total,
                                         buffer.size() - total, file.offset_);
    if (count < 0) {
      finish(errno, error_location::kReadBlock);
      return static_cast<std::int32_t>(total);
    }
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
    file.offset_ += count;
  }
  finish(io_status::kOk, error_location::kReadBlock);
  return static_cast<std::int32_t>(total);
}

void Disk::closeFile(ByteFile& file) {
  finish(closeDescriptor(file.descriptor_), error_location::kCloseFile);
}

// --- status ---------------------------------------------------------------

int Disk::ioStatus() const {
  return status_;
}

void Disk::checkIo() {
  // The status is cleared before the throw, so code that catches the exception does not meet the
  // same failure at its next check.
  const int status = std::exchange(status_, io_status::kOk);
  if (status != io_status::kOk) throw runtimeError(status, failedAt_);
}

// Each call overwrites the status, so a later success hides an earlier failure unless checkIo or
// ioStatus is used in between. The place is kept from the last failure and means something only
// while the status is not 0.
void Disk::finish(int status, ErrorLocation where) {
  status_ = status;
  if (status != io_status::kOk) failedAt_ = where;
}

}  // namespace halfblock
