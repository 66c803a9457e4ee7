#include "platform/disk/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

int TextReader::extent(Extent& extent) const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return errno;
  extent = Extent{static_cast<std::int64_t>(status.st_size), S_ISREG(status.st_mode)};
  return 0;
}

int TextReader::readAt(std::int64_t position, std::span<std::uint8_t> bytes,
                       std::size_t& count) const {
  ssize_t got = 0;
  do {
    got = ::pread(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(position));
  } while (got < 0 && errno == EINTR);
  count = got < 0 ? 0 : static_cast<std::size_t>(got);
  return got < 0 ? errno : 0;
}

// Reads a chunk at a time straight into the growing memory; one byte past
// the limit is enough to know the file is too long.
int TextReader::readRest(std::size_t limit, std::vector<std::uint8_t>& bytes) {
  if (descriptor_ < 0) return EBADF;
  const std::span<const std::uint8_t> held = this->bytes();
  bytes.assign(held.begin(), held.end());
  next_ = filled_ = 0;
  unread_ = 0;
  for (;;) {
    const std::size_t have = bytes.size();
    if (have > limit) return EFBIG;
    bytes.resize(std::min(have + kBufferBytes, limit + 1));
    const ssize_t count = readRetrying(descriptor_, bytes.data() + have, bytes.size() - have);
    const int error = count < 0 ? errno : 0;
    bytes.resize(have + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    if (count <= 0) return error;
  }
}

bool TextReader::atTextEnd() const {
  return next_ == filled_ || buffer_[next_] == kEndOfTextByte;
}

}  // namespace halfblock
