#pragma once
// Disk and directory services over the Linux file system, in the form the
// program expects from DOS: drive letters, each with its own current
// directory; 8.3 names; attribute bytes; an I/O status after each operation
// and checkIo, which ends the program when it is not 0.
//
// Drives. A DriveMap gives a host directory to each letter that exists; a
// letter exists exactly when it is mapped. The program's map has only C:, the
// root of the file system, whose current directory at start is the process's
// working directory (with symbolic links resolved), even one that has been
// removed: its search then fails, and ".." still leads out of it. Every
// drive keeps its own current directory, never above its root; the
// process's own working directory is never changed.
//
// Names. The search reports short names (see short_names.h): a valid 8.3 name
// upper-cased, every other name as a unique "BASIS~N.EXT"; beside each, the
// entry's real name as the directory holds it, for showing. The file opens
// and changeDirectory look names up in the current snapshot of the directory
// (the one the last search read, re-read when the name is not in it), ASCII
// case ignored, so a caller's name only ever reaches an entry the search
// reports. A file open takes one name of the current directory; "/", "\",
// ".." or an absolute path in it name nothing. changeDirectory takes a DOS
// path: an optional "X:", "\" (or "/") separators, a leading one for the
// drive's root, "." and ".." (".." at a drive's root is an error).
//
// Search. findFirst reads the directory once and findNext walks that
// snapshot, in byte order of the real names. The mask works as in DOS:
// directories and hidden entries are reported only when their bits are in it,
// other entries always (63 asks for everything; there is no volume label).
// Only the pattern "*.*" is used by the program; other patterns get the DOS
// wildcard match of short_names.h. A new findFirst starts a new search.
//
// Attributes: 16 a directory, 32 a regular file, plus 2 for a name that
// starts with a dot (not "." and ".."), plus 1 when the user may not write it.
//
// Statuses. The search returns 0 for an entry, 18 when no entry is left, or
// the Linux error number when the directory cannot be read; it never touches
// ioStatus. Every other operation except selectDrive and currentDrive sets
// ioStatus: 0, the Linux error number of the failed call (ENOENT 2 for a name
// that means no entry, ENOTDIR 20 for a file named as a directory, EISDIR 21
// for a directory named as a file, EACCES 13, EBADF 9 for a file not open,
// EINVAL 22 for a negative position ...), or 15 for a drive that did not
// become current. checkIo reads the status and sets it back to 0; a status
// that was not 0 ends the program with the report
//   Runtime error NNN at SSSS:OOOO.
// where NNN is the status (also the exit code), SSSS the module (0001 this
// disk layer) and OOOO the operation (0001 openText, 0002 textAtEnd, 0003
// readChar, 0004 openFile, 0005 fileSize, 0006 seekTo, 0007 readBlock, 0008
// closeFile, 0009 changeDirectory, 000A textSize and readTextAt), as listed in
// core/runtime_error.h.
//
// Files. Text is read through a 64 KiB buffer, and only as many bytes as
// the file held when it was opened (none of a FIFO or device), so a file
// that grows while it is read still ends; textAtEnd is true at that end or
// before a byte 26, which stays unread; readChar gives 26 at the physical
// end, which is no failure. textBytes hands out the buffered bytes as they
// stand, byte 26 included, for a reader that applies the end rule itself.
// textSize and readTextAt give an open text file's size and bytes at a place
// without moving where its text is read, so that its SAUCE record can be
// found. Byte files:
// fileSize is the size as a 32-bit count (larger files report 2^31-1),
// readBlock may read less than asked at the end, which is no failure. Files
// are opened read-only and without blocking, so a file swapped for a FIFO
// cannot hang the program.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/counted_text.h"
#include "core/runtime_error.h"
#include "platform/disk/short_names.h"
#include "platform/disk/text_reader.h"

namespace halfblock {

namespace file_attribute {
inline constexpr std::uint8_t kReadOnly = 1;
inline constexpr std::uint8_t kHidden = 2;
inline constexpr std::uint8_t kSystem = 4;
inline constexpr std::uint8_t kVolumeLabel = 8;
inline constexpr std::uint8_t kDirectory = 16;
inline constexpr std::uint8_t kArchive = 32;
inline constexpr std::uint8_t kAnyEntry = 63;
}  // namespace file_attribute

namespace io_status {
inline constexpr int kOk = 0;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kNoMoreFiles = 18;
}  // namespace io_status

inline constexpr int kDriveLetters = 26;
// Drives are numbered from A = 0; C is the one the program starts on.
inline constexpr int kDriveC = 2;

// Whether a search probes each entry for the read-only bit, which costs a
// system call an entry; a caller that never reads the bit can skip it.
enum class ReadOnlyProbe : std::uint8_t { kProbe, kSkip };

struct SearchResult {
  std::uint8_t attribute = 0;
  ShortName name;
  LongName longName;
  // The search state carried between findFirst and findNext.
  std::size_t next = 0;
};

// An open file read as text (text_reader.h). Closed again when it goes out
// of scope while open.
class TextFile {
 private:
  friend class Disk;
  TextReader reader_;
};

// An open file read as bytes. Closed again when it goes out of scope while
// open.
class ByteFile {
 public:
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile();

 private:
  friend class Disk;
  int descriptor_ = -1;
  // Where the next readBlock starts. Positioning only records it, and the
  // read says where it reads (pread), which saves a system call per file.
  std::int64_t offset_ = 0;
};

// The drives of a Disk: a host directory for each mapped letter (0 = A).
struct DriveMap {
  std::array<std::optional<std::string>, kDriveLetters> roots;
};

struct ListedEntry;

class Disk {
 public:
  // current: the drive made current at start (it must be mapped);
  // startDirectory: a directory inside that drive's root that becomes its
  // current directory (the root when it lies outside).
  Disk(DriveMap drives, int current, const std::string& startDirectory);
  Disk(Disk&&) noexcept;
  Disk& operator=(Disk&&) noexcept;
  ~Disk();
  // The program's map: C: is the root of the file system and its current
  // directory the working directory.
  static Disk forThisMachine();
  // The same map, with C:'s current directory at start given instead.
  static Disk forThisMachine(const std::string& startDirectory);

  // Directory search of the current directory of the current drive.
  int findFirst(std::string_view pattern, std::uint8_t mask, SearchResult& result,
                ReadOnlyProbe probe = ReadOnlyProbe::kProbe);
  int findNext(SearchResult& result);

  void selectDrive(int drive);  // an unmapped drive changes nothing
  int currentDrive() const;     // 0 = A
  // Whether the current directory of the current drive lies below its root,
  // so that ".." leads somewhere even when the directory cannot be read.
  bool belowRoot() const;

  void changeDirectory(std::string_view text);

  void openText(TextFile& file, std::string_view name);
  bool textAtEnd(TextFile& file);
  std::uint8_t readChar(TextFile& file);
  // The file's size now (larger files report 2^31-1), and up to
  // bytes.size() of its bytes from a position, which may be fewer at its
  // end; neither moves where the text is read.
  std::int32_t textSize(TextFile& file);
  std::int32_t readTextAt(TextFile& file, std::int32_t position, std::span<std::uint8_t> bytes);
  void closeFile(TextFile& file);
  // Whether the next textAtEnd, readChar or textBytes refills the buffer from the file.
  bool textNeedsRead(const TextFile& file) const;
  // The buffered bytes from the read place on, byte 26s among them,
  // refilled first when every buffered one has been read (its status as
  // textAtEnd's); empty at the end of what the file is read to.
  std::span<const std::uint8_t> textBytes(TextFile& file);
  // Marks the first `count` bytes of the last textBytes read.
  void skipText(TextFile& file, std::size_t count);

  void openFile(ByteFile& file, std::string_view name);
  std::int32_t fileSize(ByteFile& file);
  void seekTo(ByteFile& file, std::int32_t position);
  std::int32_t readBlock(ByteFile& file, std::span<std::uint8_t> buffer);
  void closeFile(ByteFile& file);

  // The status the last operation left: 0, the Linux error number, or 15.
  int ioStatus() const;
  // Ends the program with the run-time error report when ioStatus is not 0;
  // reading the status sets it back to 0.
  void checkIo();

 private:
  struct Drive;
  // The drives' places, the search under way and the name snapshot (disk.cpp).
  struct State;

  std::string directoryPath(const Drive& drive, const std::vector<std::string>& components) const;
  int lookUp(const std::string& directory, bool belowRoot, std::string_view name,
             ListedEntry& found);
  // Looks a file's `name` up in the current directory: the descriptor of
  // the directory as listed, and the entry's real name to open there.
  int findInCurrentDirectory(std::string_view name, int& directory, std::string& realName);
  int changeDirectoryStatus(std::string_view text);
  int walkTo(std::string_view path);
  void finish(int status, ErrorLocation where);

  std::unique_ptr<State> state_;
  int current_ = 0;
  int status_ = io_status::kOk;
  ErrorLocation failedAt_{};
};

}  // namespace halfblock
