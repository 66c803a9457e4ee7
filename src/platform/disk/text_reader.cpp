#include "platform/disk/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "core/end_of_text.h"

namespace halfblock {
namespace {

// A file read only as far as its size at open is opened without blocking, so
// that one swapped for a FIFO cannot hang; one read to its end waits for
// what its writer sends, as a pipe's reader expects.
constexpr int kSizedOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
constexpr int kStreamOpenFlags = O_RDONLY | O_CLOEXEC;

// The size of an open regular file; other kinds hold no text.
int sizeAtOpen(int descriptor, std::uint64_t& size) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return errno;
  size = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
  return 0;
}

// read() that retries when a signal interrupts it; returns -1 with errno set.
ssize_t readRetrying(int descriptor, void* buffer, std::size_t bytes) {
  ssize_t count = 0;
  do {
    count = ::read(descriptor, buffer, bytes);
  } while (count < 0 && errno == EINTR);
  return count;
}

}  // namespace

TextReader::~TextReader() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

int TextReader::open(const std::string& path, TextLimit limit) {
  return open(AT_FDCWD, path, limit);
}

int TextReader::open(int directory, const std::string& name, TextLimit limit) {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  next_ = filled_ = 0;
  unread_ = 0;
  const bool sized = limit == TextLimit::kSizeAtOpen;
  descriptor_ = ::openat(directory, name.c_str(), sized ? kSizedOpenFlags : kStreamOpenFlags);
  if (descriptor_ < 0) return errno;
  if (sized) return sizeAtOpen(descriptor_, unread_);
  unread_ = std::numeric_limits<std::uint64_t>::max();
  return 0;
}

// close() that reports its error but never retries: the descriptor is gone
// either way.
int TextReader::close() {
  next_ = filled_ = 0;
  unread_ = 0;
  const int result = ::close(std::exchange(descriptor_, -1));
  return result == 0 ? 0 : errno;
}

int TextReader::refill() {
  if (next_ < filled_) return 0;
  if (descriptor_ < 0) return EBADF;
  next_ = filled_ = 0;
  if (unread_ == 0) return 0;
  const std::size_t wanted = std::min<std::uint64_t>(buffer_.size(), unread_);
  const ssize_t count = readRetrying(descriptor_, buffer_.data(), wanted);
  if (count < 0) return errno;
  filled_ = static_cast<std::size_t>(count);
  // A file cut short while it is read ends where it was cut.
  unread_ = count == 0 ? 0 : unread_ - filled_;
  return 0;
}

std::span<const std::uint8_t> TextReader::text() const {
  const std::uint8_t* first = buffer_.data() + next_;
  const std::size_t buffered = filled_ - next_;
  const void* end = std::memchr(first, kEndOfTextByte, buffered);
  const std::size_t length =
      end == nullptr ? buffered
                     : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - first);
  return {first, length};
}

bool TextReader::atTextEnd() const {
  return next_ == filled_ || buffer_[next_] == kEndOfTextByte;
}

}  // namespace halfblock
