/*
 * Reads a named file through a TextReader, whose calls return an error number, 0 for success, and
 * turns the other numbers into exceptions. Opening also settles whether the file is regular, which
 * decides if openArtFile hands out the file itself or a copy of its bytes in memory.
 */
#include "sources/file_source.h"

#include <cerrno>
#include <system_error>

#include "sources/memory_source.h"

namespace halfblock {

namespace {

void throwWhenFailed(int error) {
  if (error != 0) throw std::system_error(error, std::generic_category());
}

}  // namespace

FileSource::FileSource(const std::string& path) {
  throwWhenFailed(reader_.open(path, TextLimit::kPhysicalEnd));
  TextReader::Extent extent;
  throwWhenFailed(reader_.extent(extent));
  regular_ = extent.regular;
}

std::vector<std::uint8_t> FileSource::readToEnd(std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  const int error = reader_.readRest(limit, bytes);
  // Tested before the general check, which would throw a plain std::system_error for it.
  if (error == EFBIG) throw StreamTooLong();
  throwWhenFailed(error);
  return bytes;
}

std::int64_t FileSource::size() {
  TextReader::Extent extent;
  throwWhenFailed(reader_.extent(extent));
  return extent.bytes;
}

std::int32_t FileSource::readAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t count = 0;
  throwWhenFailed(reader_.readAt(offset, bytes, count));
  return static_cast<std::int32_t>(count);
}

std::span<const std::uint8_t> FileSource::bytes() {
  // The refill comes first, so that the reader's bytes are current when the span is taken.
  throwWhenFailed(reader_.refill());
  return reader_.bytes();
}

void FileSource::close() {
  throwWhenFailed(reader_.close());
}

std::unique_ptr<PictureSource> openArtFile(const std::string& path) {
  auto file = std::make_unique<FileSource>(path);
  if (file->regular()) return file;
  // The vector is a temporary, so the MemorySource takes it over and owns the bytes.
  return std::make_unique<MemorySource>(file->readToEnd(kStreamLimitBytes));
}

}  // namespace halfblock
