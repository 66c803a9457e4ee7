// Building the catalogue: emptying it, scanning the current directory (or
// taking a folder of an archive) and the drives, and putting files and
// directories into name order; and reading a file's SAUCE record when it is
// first asked for.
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
#include <string>
#include <string_view>
#include <vector>

#include "formats/sauce.h"
#include "platform/disk/disk.h"
#include "sources/archive/archive_name.h"
#include "sources/archive/archive_tree.h"
#include "sources/archive/open_archive.h"

namespace halfblock {
namespace {

constexpr std::string_view kSearchPattern = "*.*";
constexpr char kFirstDriveLetter = 'A';
constexpr std::string_view kParentName = "..";
constexpr std::string_view kSelfName = ".";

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

// A file or folder directly inside an archive's folder, by its stored name.
struct ArchiveMember {
  std::string_view name;
  bool isFolder;
  std::uint32_t number;  // entry number of a file, folder number of a folder
};

std::vector<ArchiveMember> membersOf(const ArchiveTree& tree, std::size_t folder) {
  std::vector<ArchiveMember> members;
  for (const ArchiveFile& file : tree.folder(folder).files)
    members.push_back({file.name, false, static_cast<std::uint32_t>(file.entry)});
  for (const std::size_t child : tree.folder(folder).folders)
    members.push_back({tree.folder(child).name, true, static_cast<std::uint32_t>(child)});
  // The 8.3 names are given in byte order of the real names, as for a directory.
  std::stable_sort(members.begin(), members.end(),
                   [](const ArchiveMember& a, const ArchiveMember& b) { return a.name < b.name; });
  return members;
}

void addArchiveMembers(Catalogue& catalogue, const std::vector<ArchiveMember>& members) {
  std::vector<std::string_view> names;
  for (const ArchiveMember& member : members) names.push_back(member.name);
  const std::vector<ShortName> shortNames = makeShortNames(names);
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The border shows a real name's UTF-8 as CP437 glyphs; a DOS packer's
    // CP437 name is given as the glyphs it stands for.
    const LongNameSlot longName = catalogue.keepLongName(nameAsGlyphText(members[i].name));
    if (members[i].isFolder) {
      catalogue.dirTable.push_back(
          DirEntry{shortNames[i], longName, file_attribute::kDirectory, members[i].number});
      ++catalogue.dirCount;
    } else {
      FileEntry entry = fileEntryNamed(shortNames[i], longName, file_attribute::kArchive);
      entry.archiveEntry = members[i].number;
      catalogue.fileTable.push_back(entry);
    }
    ++catalogue.entryCount;
  }
}

// "." rebuilds the folder's list and ".." leads out of it, as in a directory.
void addDotEntries(Catalogue& catalogue) {
  for (const std::string_view dots : {kSelfName, kParentName}) {
    ShortName name;
    name.append(dots);
    catalogue.dirTable.push_back(
        DirEntry{name, catalogue.keepLongName(dots), file_attribute::kDirectory, kNotInArchive});
    ++catalogue.dirCount;
    ++catalogue.entryCount;
  }
}

// A copy of the unpacked bytes' part that a read at a place asks for.
std::int32_t readUnpacked(const std::vector<std::uint8_t>& bytes, std::int64_t offset,
                          std::span<std::uint8_t> into) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return 0;
  const std::size_t count = std::min(into.size(), bytes.size() - static_cast<std::size_t>(offset));
  std::copy_n(bytes.begin() + offset, count, into.begin());
  return static_cast<std::int32_t>(count);
}

// An entry cut at the limit has lost the end where its record stood, and
// one with a problem has no bytes: neither has a record.
void readArchiveMetadata(OpenArchive& archive, FileEntry& entry) {
  entry.metadataRead = true;
  const UnpackedEntry& unpacked = archive.unpacked(entry.archiveEntry);
  entry.note = {unpacked.problem, unpacked.cut};
  if (unpacked.problem != UnpackProblem::kNone || unpacked.cut) return;
  const std::optional<FoundSauce> found =
      findSauceRecord(static_cast<std::int64_t>(unpacked.bytes.size()),
                      [&](std::int64_t offset, std::span<std::uint8_t> into) {
                        return readUnpacked(unpacked.bytes, offset, into);
                      });
  if (!found) return;
  takeField(found->record.title, entry.title);
  takeField(found->record.author, entry.author);
  takeField(found->record.group, entry.group);
}

}  // namespace

void Catalogue::buildArchiveCatalogue(OpenArchive& shown, std::size_t folder, Disk& disk) {
  resetCatalogue();
  archive = &shown;
  const AvailableDrives drives = findAvailableDrives(disk);
  addArchiveMembers(*this, membersOf(shown.tree(), folder));
  addDotEntries(*this);
  addDriveEntries(*this, drives);
  sortFiles();
  sortDirectories();
}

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
  archive = nullptr;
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
  if (entry.metadataRead) return entry;
  if (archive != nullptr && entry.archiveEntry != kNotInArchive) {
    readArchiveMetadata(*archive, entry);
  } else {
    readFileMetadata(disk, entry);
  }
  return entry;
}

}  // namespace halfblock
