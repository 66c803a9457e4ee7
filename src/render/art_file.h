#pragma once
// An art file read as text through the disk layer's text reader, to its
// physical end (so that a pipe is read whole) or before the first byte 26;
// textLayout finds its SAUCE record by the program's own rule. All of the
// render tool's file access is here.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/disk/sauce.h"
#include "platform/disk/text_reader.h"

namespace halfblock {

class ArtFile {
 public:
  // Opens for reading; throws std::system_error when that fails.
  explicit ArtFile(const std::string& path);

  // The text source of load_art.h; text throws std::system_error when a
  // read fails.
  std::span<const std::uint8_t> text();
  void skip(std::size_t count) { reader_.skip(count); }
  // Where the text ends by the file's SAUCE record, and whether the record
  // asks for iCE colours; leaves the text reading where it was. Throws
  // std::system_error when the file's size or record cannot be read.
  TextLayout textLayout();

 private:
  TextReader reader_;
};

}  // namespace halfblock
