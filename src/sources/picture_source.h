#pragma once
// Where a picture's bytes come from, as loadPicture reads them: the size and
// reads at a place, so that the SAUCE record at the end is found first, then
// the bytes from the start, a span at a time.
//
// A call returns only when it worked. A failure is reported the way the
// source's program reports failures: the program's disk ends the program
// with the run-time error report, the render tool's files throw
// std::system_error.

#include <cstddef>
#include <cstdint>
#include <span>

namespace halfblock {

class PictureSource {
 public:
  PictureSource() = default;
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;
  virtual ~PictureSource() = default;

  // How many bytes the source holds, at whose end a record stands.
  virtual std::int64_t size() = 0;
  // Up to bytes.size() bytes from `offset`; how many there were. Leaves
  // the reading of bytes() where it was.
  virtual std::int32_t readAt(std::int64_t offset, std::span<std::uint8_t> bytes) = 0;
  // The bytes from the read place on, as many as are at hand (read from
  // the file first when none are); empty at the end. Byte 26 is a byte like
  // any other here.
  virtual std::span<const std::uint8_t> bytes() = 0;
  // Marks the first `count` of the last bytes() read.
  virtual void skip(std::size_t count) = 0;
  // Ends the reading; nothing is read after it.
  virtual void close() = 0;
};

}  // namespace halfblock
