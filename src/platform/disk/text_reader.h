#pragma once
// A file read as text: through a 64 KiB buffer, so reading a byte is no
// system call, and as bytes of text up to the first byte 26. The reading
// stops at the physical end, or, when limited at open, after as many bytes
// as the file held then (none of a FIFO or device), so that a file that
// grows while it is read still ends. Both the disk services and the render
// tool read text through it.
//
// Its size and reads at a place leave the text reading where it was, so a
// record at the file's end can be found before the text is read. A file
// that is not a regular file (a pipe, a FIFO, a terminal) says where it ends
// only by ending: readRest takes the rest of it into memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halfblock {

// How far a text file is read.
enum class TextLimit : std::uint8_t {
  kSizeAtOpen,   // the bytes it held when it was opened
  kPhysicalEnd,  // until a read finds no more
};

class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // Opens `path` read-only and without blocking; 0 or the Linux error number.
  int open(const std::string& path, TextLimit limit);
  // The same for `name` relative to the open directory `directory`.
  int open(int directory, const std::string& name, TextLimit limit);
  // 0 or the Linux error number; the reader is closed either way.
  int close();
  bool isOpen() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }

  // What the open file is now: its size, and whether it is a regular file.
  struct Extent {
    std::int64_t bytes = 0;
    bool regular = false;
  };
  // 0 or the Linux error number.
  int extent(Extent& extent) const;
  // Up to bytes.size() bytes from `position` into `bytes`, their count in
  // `count`: 0 or the Linux error number.
  int readAt(std::int64_t position, std::span<std::uint8_t> bytes, std::size_t& count) const;
  // The bytes from the read place to the file's end into `bytes`, at most
  // `limit` of them: 0, EFBIG when the file holds more, or the Linux error
  // number. The text reading is at the end afterwards.
  int readRest(std::size_t limit, std::vector<std::uint8_t>& bytes);

  // Whether every buffered byte has been read, so that refill reads the file.
  bool needsRead() const { return next_ == filled_; }
  // Reads the next bytes of the file when every buffered one has been read:
  // 0, or the Linux error number (EBADF when not open).
  int refill();
  // The buffered bytes from the read place on, byte 26s among them.
  std::span<const std::uint8_t> bytes() const { return {buffer_.data() + next_, filled_ - next_}; }
  // Whether the text is at its end: nothing buffered, or a byte 26 next.
  bool atTextEnd() const;
  // The next buffered byte, which may be a 26; needsRead must be false.
  std::uint8_t take() { return buffer_[next_++]; }
  // Marks `count` bytes of bytes() read.
  void skip(std::size_t count) { next_ += count; }

 private:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  int descriptor_ = -1;
  std::size_t next_ = 0;      // next unread byte of buffer_
  std::size_t filled_ = 0;    // bytes of buffer_ that hold file data
  std::uint64_t unread_ = 0;  // bytes of the file it may still read
  std::array<std::uint8_t, kBufferBytes> buffer_{};
};

}  // namespace halfblock
