#include "platform/disk/start_place.h"

#include <system_error>

#include "platform/disk/directory_listing.h"

namespace halfblock {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoPlace = "not a directory or a regular file";

StartPlace failure(std::string reason) {
  StartPlace place;
  place.error = std::move(reason);
  return place;
}

// A file is a place only when the search of its directory reports it: a
// regular file, or a link to one. A link starts in the link's directory.
StartPlace placeOfFile(const fs::path& file) {
  std::error_code error;
  const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const fs::path directory = fs::canonical(parent, error);
  if (error) return failure(error.message());
  Listing listing;
  const int status = readListing(directory.string(), false, listing);
  if (status != 0) return failure(std::generic_category().message(status));
  const std::string name = file.filename().string();
  for (const ListedEntry& entry : listing.entries) {
    if (entry.realName == name && !entry.isDirectory) return {directory, entry.shortName, {}};
  }
  return failure(kNoPlace);
}

}  // namespace

StartPlace findStartPlace(std::string_view name) {
  const fs::path place(name);
  std::error_code error;
  const fs::file_status status = fs::status(place, error);
  if (error) return failure(error.message());
  if (fs::is_directory(status)) {
    fs::path directory = fs::canonical(place, error);
    if (error) return failure(error.message());
    return {std::move(directory), std::nullopt, {}};
  }
  if (fs::is_regular_file(status)) return placeOfFile(place);
  return failure(kNoPlace);
}

}  // namespace halfblock
