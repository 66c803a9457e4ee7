#pragma once
// A file of the current directory, read through the program's disk services
// as a view reads it: every operation is checked at once, so a failure ends
// the program with the run-time error report of its place (openText,
// textSize/readTextAt for the record, textAtEnd for the reads, closeFile),
// and Ctrl-Break is looked for before each read from the file, so a long
// load can be stopped.

#include <string_view>

#include "platform/console/console.h"
#include "platform/disk/disk.h"
#include "sources/picture_source.h"

namespace halfblock {

class DiskSource final : public PictureSource {
 public:
  // Opens `name` as text (blanks at its end ignored); checked.
  DiskSource(Disk& disk, Console& console, std::string_view name);

  std::int64_t size() override;
  std::int32_t readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  std::span<const std::uint8_t> bytes() override;
  void skip(std::size_t count) override { disk_.skipText(file_, count); }
  void close() override;

 private:
  Disk& disk_;
  Console& console_;
  TextFile file_;
};

}  // namespace halfblock
