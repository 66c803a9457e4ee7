/*
 * Turns the non-zero error numbers of the disk layer's calls into std::system_error, so that a
 * caller of ArtFile has no codes to check.
 */
#include "render/art_file.h"

#include <system_error>

#include "platform/disk/disk.h"

namespace halfblock {

namespace {

void throwWhenFailed(int error) {
  if (error != 0) throw std::system_error(error, std::generic_category());
}

}  // namespace

ArtFile::ArtFile(const std::string& path) {
  throwWhenFailed(reader_.open(path, TextLimit::kPhysicalEnd));
}

std::span<const std::uint8_t> ArtFile::text() {
  // Refilled before the span is taken, so a failed read returns no text.
  throwWhenFailed(reader_.refill());
  return reader_.text();
}

TextLayout ArtFile::textLayout() {
  TextLayout layout;
  throwWhenFailed(readTextLayout(reader_.descriptor(), layout));
  return layout;
}

}  // namespace halfblock
