// Building the catalogue: emptying it, scanning the current directory and
// the drives, putting files and directories into name order, and reading
// each file's SAUCE record.
//
// Of the SAUCE record (formats/sauce.h) the catalogue keeps the title,
// author and group, as far as a record cut short holds them.

#include "catalogue/catalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>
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

// The drives that selecting makes current, found before the directory pass
// so that the pass can leave room for their entries.
struct AvailableDrives {
  std::array<bool, kDriveLetters> present{};
  int count = 0;
};

AvailableDrives findAvailableDrives(Disk& disk) {
  AvailableDrives drives;
  const int startingDrive = disk.currentDrive();
  for (int drive = 0; drive < kDriveLetters; ++drive) {
    disk.selectDrive(drive);
    if (disk.currentDrive() == drive) {
      drives.present[drive] = true;
      ++drives.count;
    }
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

// Sorts one search result into the tables; slot is the next free FileEntry.
void classify(Catalogue& catalogue, const SearchResult& result, int& slot) {
  if (result.attribute & file_attribute::kVolumeLabel) return;
  if (result.attribute & file_attribute::kDirectory) {
    if (catalogue.dirCount == kDirSlots) return;
    ++catalogue.dirCount;
    catalogue.dirEntry(catalogue.dirCount) = DirEntry{result.name, result.attribute};
    ++catalogue.entryCount;
    return;
  }
  catalogue.fileEntry(slot).name = result.name;
  catalogue.fileEntry(slot).attribute = result.attribute;
  ++slot;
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
  ++catalogue.dirCount;
  catalogue.dirEntry(catalogue.dirCount) = DirEntry{parent, file_attribute::kDirectory};
  ++catalogue.entryCount;
}

// The directory pass: reads the search until it ends or fileLimit files are
// stored; the next free FileEntry.
int scanEntries(Catalogue& catalogue, Disk& disk, int fileLimit) {
  int slot = 1;
  SearchResult result;
  int searchStatus = disk.findFirst(kSearchPattern, file_attribute::kAnyEntry, result);
  catalogue.dirCount = 0;
  if (searchStatus == io_status::kOk) classify(catalogue, result, slot);
  if (searchFailed(searchStatus) && disk.belowRoot()) addParentEntry(catalogue);
  while (searchStatus == io_status::kOk && slot <= fileLimit) {
    searchStatus = disk.findNext(result);
    if (searchStatus == io_status::kOk) classify(catalogue, result, slot);
  }
  return slot;
}

void addDriveEntries(Catalogue& catalogue, const AvailableDrives& drives, int slot) {
  catalogue.driveCount = 0;
  for (int drive = 0; drive < kDriveLetters; ++drive) {
    if (!drives.present[drive]) continue;
    ++catalogue.driveCount;
    ++catalogue.entryCount;
    catalogue.fileEntry(slot).name = driveEntryName(drive);
    catalogue.fileEntry(slot).attribute = kDriveEntryAttribute;
    ++slot;
  }
}

// Moves whole entries, one position at a time; an entry passes only names
// strictly greater than its own, so equal names keep their order.
template <typename Entry>
void insertionSortByName(std::span<Entry> entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const Entry moving = entries[i];
    std::size_t j = i;
    while (j > 0 && moving.name < entries[j - 1].name) {
      entries[j] = entries[j - 1];
      --j;
    }
    entries[j] = moving;
  }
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
  readMetadata(disk);
}

void Catalogue::resetCatalogue() {
  for (FileEntry& entry : fileTable) {
    fillWithBlanks(entry.name);
    fillWithBlanks(entry.author);
    fillWithBlanks(entry.title);
    fillWithBlanks(entry.group);
  }
  for (DirEntry& entry : dirTable) entry.name = ShortName();
  entryCount = 0;
  driveCount = 0;
  dirCount = 0;
}

// The drives are probed first (each selected once, the starting drive made
// current again) so the directory pass knows how many FileTable slots the
// drive entries need. The directory pass then stops reading the search once
// 540 minus that many files are stored; entries the search would report
// after that file, directories included, are not read. Directories beyond
// the 150th are skipped (neither stored nor counted) while the pass goes on.
void Catalogue::scanDirectory(Disk& disk) {
  const AvailableDrives drives = findAvailableDrives(disk);
  const int nextSlot = scanEntries(*this, disk, kFileSlots - drives.count);
  addDriveEntries(*this, drives, nextSlot);
}

void Catalogue::sortFiles() {
  insertionSortByName(std::span<FileEntry>(fileTable).first(fileCount()));
}

void Catalogue::sortDirectories() {
  insertionSortByName(std::span<DirEntry>(dirTable).first(dirCount));
}

void Catalogue::readMetadata(Disk& disk) {
  const int files = fileCount();
  for (int i = 1; i <= files; ++i) readFileMetadata(disk, fileEntry(i));
}

}  // namespace halfblock
