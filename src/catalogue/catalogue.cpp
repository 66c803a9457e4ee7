// Building the catalogue: emptying it, scanning the current directory and
// the drives, and putting files and directories into name order; and
// reading a file's SAUCE record when it is first asked for.
//
// Of the SAUCE record (formats/sauce.h) the catalogue keeps the title,
// author and group, as far as a record cut short holds them.

#include "catalogue/catalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/sauce.h"
#include "platform/disk/disk.h"

namespace halfblock {
namespace {

constexpr std::string_view kSearchPattern = "*.*";
constexpr char kFirstDriveLetter = 'A';
constexpr std::string_view kParentName = "..";

// The drives that selecting makes current.
struct AvailableDrives {
  std::array<bool, kDriveLetters> present{};
};

AvailableDrives findAvailableDrives(Disk& disk) {
  AvailableDrives drives;
  const int startingDrive = disk.currentDrive();
  for (int drive = 0; drive < kDriveLetters; ++drive) {
    disk.selectDrive(drive);
    drives.present[drive] = disk.currentDrive() == drive;
  }
  disk.selectDrive(startingDrive);
  return drives;
}

ShortName driveEntryName(int drive) {
  ShortName name;
  name.append(static_cast<char>(kFirstDriveLetter + drive));
  name.append(':');
  return name;
}

// A new entry: its name, the rest blank, as the info box shows an entry
// without a record.
FileEntry fileEntryNamed(const ShortName& name, LongNameSlot longName, std::uint8_t attribute) {
  FileEntry entry;
  entry.name = name;
  entry.longName = longName;
  entry.attribute = attribute;
  fillWithBlanks(entry.author);
  fillWithBlanks(entry.title);
  fillWithBlanks(entry.group);
  return entry;
}

// Sorts one search result into the tables.
void classify(Catalogue& catalogue, const SearchResult& result) {
  if (result.attribute & file_attribute::kVolumeLabel) return;
  if (result.attribute & file_attribute::kDirectory) {
    catalogue.dirTable.push_back(
        DirEntry{result.name, catalogue.keepLongName(result.longName.view()), result.attribute});
    ++catalogue.dirCount;
  } else {
    catalogue.fileTable.push_back(fileEntryNamed(
        result.name, catalogue.keepLongName(result.longName.view()), result.attribute));
  }
  ++catalogue.entryCount;
}

bool searchFailed(int searchStatus) {
  return searchStatus != io_status::kOk && searchStatus != io_status::kNoMoreFiles;
}

// A directory that cannot be read (removed, or not readable) still has a
// way back up.
void addParentEntry(Catalogue& catalogue) {
  ShortName parent;
  parent.append(kParentName);
  catalogue.dirTable.push_back(
      DirEntry{parent, catalogue.keepLongName(kParentName), file_attribute::kDirectory});
  ++catalogue.dirCount;
  ++catalogue.entryCount;
}

// The directory pass: reads the search to its end. Nothing reads an entry's
// read-only bit, so the search does not probe for it (a system call a file).
void scanEntries(Catalogue& catalogue, Disk& disk) {
  SearchResult result;
  int searchStatus =
      disk.findFirst(kSearchPattern, file_attribute::kAnyEntry, result, ReadOnlyProbe::kSkip);
  if (searchFailed(searchStatus) && disk.belowRoot()) addParentEntry(catalogue);
  for (; searchStatus == io_status::kOk; searchStatus = disk.findNext(result)) {
    classify(catalogue, result);
  }
}

void addDriveEntries(Catalogue& catalogue, const AvailableDrives& drives) {
  for (int drive = 0; drive < kDriveLetters; ++drive) {
    if (!drives.present[drive]) continue;
    FileEntry entry = fileEntryNamed(driveEntryName(drive), 0, kDriveEntryAttribute);
    entry.metadataRead = true;  // a drive has no record to read
    catalogue.fileTable.push_back(entry);
    ++catalogue.driveCount;
    ++catalogue.entryCount;
  }
}

// Equal names keep their order.
template <typename Entry>
void sortByName(std::span<Entry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

// A field of the record, cut to the capacity of the entry's text; the part
// a record cut short lacks stays blank, as without a record.
template <std::size_t N, std::size_t M>
void takeField(const CountedText<M>& field, CountedText<N>& text) {
  text = field;
  text.append(blankText(static_cast<std::int16_t>(N - text.size())).view());
}

// Reads the record of an open file. A failing step means no record rather
// than the end of the program: one unreadable file must not make its whole
// directory impossible to browse.
std::optional<FoundSauce> readRecord(Disk& disk, ByteFile& file) {
  const std::int32_t size = disk.fileSize(file);
  if (disk.ioStatus() != io_status::kOk) return std::nullopt;
  // One positioning and one read of the last 128 bytes; the sizes are
  // 32-bit, so the positions are too.
  auto readAt = [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
    disk.seekTo(file, static_cast<std::int32_t>(offset));
    if (disk.ioStatus() != io_status::kOk) return std::int32_t{0};
    const std::int32_t bytesRead = disk.readBlock(file, bytes);
    return disk.ioStatus() == io_status::kOk ? bytesRead : 0;
  };
  return findSauceRecord(size, readAt);
}

void readFileMetadata(Disk& disk, FileEntry& entry) {
  entry.metadataRead = true;
  ByteFile file;
  disk.openFile(file, entry.name.view());
  if (disk.ioStatus() != io_status::kOk) return;  // unopenable: no record
  const std::optional<FoundSauce> found = readRecord(disk, file);
  disk.closeFile(file);
  disk.checkIo();
  if (!found) return;
  takeField(found->record.title, entry.title);
  takeField(found->record.author, entry.author);
  takeField(found->record.group, entry.group);
}

}  // namespace

void Catalogue::buildCatalogue(Disk& disk) {
  resetCatalogue();
  scanDirectory(disk);
  sortFiles();
  sortDirectories();
}

void Catalogue::resetCatalogue() {
  fileTable.clear();
  dirTable.clear();
  longNames.resize(1);
  entryCount = 0;
  driveCount = 0;
  dirCount = 0;
}

// The drives are probed first (each selected once, the starting drive made
// current again); their entries follow the files.
void Catalogue::scanDirectory(Disk& disk) {
  const AvailableDrives drives = findAvailableDrives(disk);
  scanEntries(*this, disk);
  addDriveEntries(*this, drives);
}

LongNameSlot Catalogue::keepLongName(std::string_view name) {
  longNames.emplace_back(name);
  return static_cast<LongNameSlot>(longNames.size() - 1);
}

void Catalogue::sortFiles() {
  sortByName(std::span<FileEntry>(fileTable).first(fileCount()));
}

void Catalogue::sortDirectories() {
  sortByName(std::span<DirEntry>(dirTable).first(dirCount));
}

const FileEntry& Catalogue::metadataOf(int k, Disk& disk) {
  FileEntry& entry = fileEntry(k);
  if (!entry.metadataRead) readFileMetadata(disk, entry);
  return entry;
}

}  // namespace halfblock
