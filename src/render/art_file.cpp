#include "render/art_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "interpreter/load_art.h"
#include "platform/disk/disk.h"

namespace halfblock {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

[[noreturn]] void throwErrno() {
  throw std::system_error(errno, std::generic_category());
}

}  // namespace

ArtFile::ArtFile(const std::string& path) : buffer_(kChunkBytes) {
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) throwErrno();
}

ArtFile::~ArtFile() {
  ::close(descriptor_);
}

bool ArtFile::bufferHasByte() {
  if (next_ < filled_) return true;
  if (atPhysicalEnd_) return false;
  ssize_t count = 0;
  do {
    count = ::read(descriptor_, buffer_.data(), buffer_.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) throwErrno();
  next_ = 0;
  filled_ = static_cast<std::size_t>(count);
  atPhysicalEnd_ = count == 0;
  return count > 0;
}

bool ArtFile::textAtEnd() {
  return !bufferHasByte() || buffer_[next_] == kEndOfTextByte;
}

std::uint8_t ArtFile::readChar() {
  return bufferHasByte() ? buffer_[next_++] : kEndOfTextByte;
}

TextLayout ArtFile::textLayout() {
  TextLayout layout;
  const int error = readTextLayout(descriptor_, layout);
  if (error != 0) throw std::system_error(error, std::generic_category());
  return layout;
}

}  // namespace halfblock
