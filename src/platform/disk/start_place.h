#pragma once
// Where the program starts when its command line names a place: a
// directory, or a file together with the directory that holds it. The name
// of the file is its short name, as the directory search reports it, so
// that the program can find it in its catalogue. A file must open for
// reading, so that a name the view could not show is found out before the
// terminal is taken; when its directory cannot be listed, the reason names
// that directory.
//
//   const StartPlace place = findStartPlace("art/logo.ans");
//   if (!place.error.empty()) ... one line for standard error ...
//   Disk disk = Disk::forThisMachine(place.directory);

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk/short_names.h"

namespace halfblock {

struct StartPlace {
  std::filesystem::path directory;  // absolute, symbolic links resolved
  std::optional<ShortName> file;    // set when the place named a file
  std::string error;                // why the name is no place to start; empty if it is
};

StartPlace findStartPlace(std::string_view name);

}  // namespace halfblock
