#include "platform/disk/start_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/printable_name.h"
#include "platform/disk/directory_listing.h"

namespace halfblock {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoPlace = "not a directory or a regular file";
// As the viewer opens a file: read-only, and never waiting on a FIFO that
// has taken the file's place.
constexpr int kReadTestFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

StartPlace failure(std::string reason) {
  StartPlace place;
  place.error = std::move(reason);
  return place;
}

fs::path directoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The list could never show the file, so the directory is what to name.
StartPlace unlistedDirectory(const fs::path& directory, int error) {
  return failure("the directory " + printableName(directory.string()) +
                 " cannot be listed: " + std::generic_category().message(error));
}

// 0, or why the file would not open when the view opens it.
int readTest(const Listing& listing, const ListedEntry& entry) {
  const int descriptor = ::openat(listing.opened.get(), entry.realName.c_str(), kReadTestFlags);
  if (descriptor < 0) return errno;
  ::close(descriptor);
  return 0;
}

// A file is a place only when the search of its directory reports it (a
// regular file, or a link to one) and it opens for reading. A link starts
// in the link's directory.
StartPlace placeOfFile(const fs::path& file) {
  std::error_code error;
  const fs::path parent = directoryOf(file);
  const fs::path directory = fs::canonical(parent, error);
  if (error) return unlistedDirectory(parent, error.value());
  Listing listing;
  const int status = readListing(directory.string(), false, listing);
  if (status != 0) return unlistedDirectory(parent, status);
  const std::string name = file.filename().string();
  for (const ListedEntry& entry : listing.entries) {
    if (entry.realName != name || entry.isDirectory) continue;
    if (const int unreadable = readTest(listing, entry); unreadable != 0) {
      return failure(std::generic_category().message(unreadable));
    }
    return {directory, entry.shortName, {}};
  }
  return failure(kNoPlace);
}

// A name that cannot even be looked at may lie in a directory that cannot
// be listed either; that directory is then the one to name.
StartPlace unreachable(const fs::path& place, const std::error_code& error) {
  if (error == std::errc::permission_denied) {
    Listing listing;
    const fs::path parent = directoryOf(place);
    const int status = readListing(parent.string(), false, listing);
    if (status != 0) return unlistedDirectory(parent, status);
  }
  return failure(error.message());
}

}  // namespace

StartPlace findStartPlace(std::string_view name) {
  const fs::path place(name);
  std::error_code error;
  const fs::file_status status = fs::status(place, error);
  if (error) return unreachable(place, error);
  if (fs::is_directory(status)) {
    fs::path directory = fs::canonical(place, error);
    if (error) return failure(error.message());
    return {std::move(directory), std::nullopt, {}};
  }
  if (fs::is_regular_file(status)) return placeOfFile(place);
  return failure(kNoPlace);
}

}  // namespace halfblock
