#pragma once
// Disk and directory services over the Linux file system, in the form the
// program expects from DOS: drive letters, each with its own current
// directory; 8.3 names; attribute bytes; an I/O status after each operation
// and checkIo, which ends the program when it is not 0.
//
// Attributes reported by the search: 16 directory, 2 a name that starts with
// a dot, 1 an entry the user may not write, 32 a regular file. Only regular
// files and directories are reported (symbolic links followed).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/counted_text.h"
#include "core/runtime_error.h"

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
using ShortName = CountedText<12>;

struct SearchResult {
  std::uint8_t attribute = 0;
  ShortName name;
  // The search state carried between findFirst and findNext.
  std::size_t next = 0;
};

// An open file read as text: buffered, so reading a byte is no system call.
class TextFile {
  // filled in by the implementation
};

// An open file read as bytes.
class ByteFile {
  // filled in by the implementation
};

// The drives of a Disk: a host directory for each mapped letter (0 = A).
struct DriveMap {
  std::array<std::optional<std::filesystem::path>, kDriveLetters> roots;
};

class Disk {
 public:
  // current: the drive made current at start; startDirectory: a directory
  // inside that drive's root that becomes its current directory.
  Disk(DriveMap drives, int current, const std::filesystem::path& startDirectory);
  // The program's map: C: is the root of the file system and its current
  // directory the working directory.
  static Disk forThisMachine();

  // Directory search of the current directory of the current drive.
  int findFirst(std::string_view pattern, std::uint8_t mask, SearchResult& result);
  int findNext(SearchResult& result);

  void selectDrive(int drive);  // an unmapped drive changes nothing
  int currentDrive() const;     // 0 = A

  void changeDirectory(std::string_view text);

  void openText(TextFile& file, std::string_view name);
  bool textAtEnd(TextFile& file);
  std::uint8_t readChar(TextFile& file);
  void closeFile(TextFile& file);

  void openFile(ByteFile& file, std::string_view name);
  std::int32_t fileSize(ByteFile& file);
  void seekTo(ByteFile& file, std::int32_t position);
  std::int32_t readBlock(ByteFile& file, std::span<std::uint8_t> buffer);
  void closeFile(ByteFile& file);

  // The status the last operation left: 0, the Linux error number, or 15.
  int ioStatus() const;
  // Ends the program with the run-time error report when ioStatus is not 0.
  void checkIo();
};

}  // namespace halfblock
