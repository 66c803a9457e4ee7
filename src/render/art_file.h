#pragma once
// An art file read as text from the Linux file system: buffered, and ending
// at the physical end or before the first byte 26, like the program's own
// text reading; textLayout finds its SAUCE record by the program's own rule.
// All of the render tool's file access is here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk/sauce.h"

namespace halfblock {

class ArtFile {
 public:
  // Opens for reading; throws std::system_error when that fails.
  explicit ArtFile(const std::string& path);
  ~ArtFile();
  ArtFile(const ArtFile&) = delete;
  ArtFile& operator=(const ArtFile&) = delete;

  // Throw std::system_error when a read fails.
  bool textAtEnd();
  std::uint8_t readChar();
  // Where the text ends by the file's SAUCE record, and whether the record
  // asks for iCE colours; leaves the text reading where it was. Throws
  // std::system_error when the file's size or record cannot be read.
  TextLayout textLayout();

 private:
  bool bufferHasByte();

  int descriptor_ = -1;
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool atPhysicalEnd_ = false;
};

}  // namespace halfblock
