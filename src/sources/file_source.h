#pragma once
// A file named by a path, as the render tool reads one; its failures throw
// std::system_error.
//
// A regular file is read where it stands, through the disk layer's text
// reader. Anything else (standard input from a pipe or a terminal, a FIFO)
// says where it ends only by ending, and its record can only be found once
// it has: openArtFile reads it to its end into memory first, up to 64 MiB.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/disk/text_reader.h"
#include "sources/picture_source.h"

namespace halfblock {

// The most a stream is read into memory.
inline constexpr std::size_t kStreamLimitBytes = std::size_t{64} << 20;
inline constexpr const char* kStreamLimitText = "64 MiB";

// A stream that holds more than kStreamLimitBytes.
class StreamTooLong : public std::runtime_error {
 public:
  StreamTooLong() : std::runtime_error(std::string("more than ") + kStreamLimitText) {}
};

class FileSource final : public PictureSource {
 public:
  // Opens `path` for reading, waiting for a pipe's writer.
  explicit FileSource(const std::string& path);

  // Whether it is a regular file, whose size says where it ends.
  bool regular() const { return regular_; }
  // The bytes from the read place to the end, at most `limit` of them;
  // throws StreamTooLong when there are more.
  std::vector<std::uint8_t> readToEnd(std::size_t limit);

  std::int64_t size() override;
  std::int32_t readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  std::span<const std::uint8_t> bytes() override;
  void skip(std::size_t count) override { reader_.skip(count); }
  void close() override;

 private:
  TextReader reader_;
  bool regular_ = false;
};

// The art file at `path` as a source: the file itself when it is a regular
// file, otherwise all its bytes read into memory (see above).
std::unique_ptr<PictureSource> openArtFile(const std::string& path);

}  // namespace halfblock
