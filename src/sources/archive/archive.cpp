/*
 * Lists, finds and unpacks an archive's entries, with a fresh ArchiveReader for each pass over the
 * bytes, so no reading position survives from one call to the next. What ties the calls together
 * is the ArchiveListing: a caller lists first, picks an index, then unpacks from the same bytes
 * with that listing. The listing carries its reading mode because an index counts entries in that
 * mode's order. Damage met while listing comes back as text beside the entries already found,
 * while a failed unpacking comes back as an UnpackProblem, which the text functions put into
 * words.
 */
#include "sources/archive/archive.h"

#include <string>

#include "sources/archive/archive_reader.h"

namespace halfblock {
namespace {

constexpr std::string_view kCannotUnpack = "cannot unpack: ";

// Walks the headers up to entry `index`: nothing when the archive ends or
// breaks off before it.
std::optional<ArchiveEntry> walkTo(ArchiveReader& reader, std::size_t index) {
  // Needs a reader that has given no entry yet. For index 2 the loop passes entries 0 and 1, and
  // the return below reads entry 2, leaving the reader on it, ready for unpack.
  for (std::size_t at = 0; at < index; ++at)
    if (!reader.nextEntry()) return std::nullopt;
  return reader.nextEntry();
}

// One pass in one mode. Nothing means the bytes do not count as an archive; damage part way still
// gives a listing, with the entries read before it.
std::optional<ArchiveListing> listOnce(ArchiveBytes& bytes, ArchiveReading reading) {
  ArchiveReader reader(bytes, reading);
  if (!reader.opened()) return std::nullopt;
  ArchiveListing listing;
  listing.reading = reading;
  while (std::optional<ArchiveEntry> entry = reader.nextEntry()) {
    // Tested only once a further header has been read, so an archive of exactly 65536 entries
    // lists without damage; the 65537th is dropped and reported.
    if (listing.entries.size() == kMostEntries) {
      listing.damage = "more than " + std::to_string(kMostEntries) + " entries";
      return listing;
    }
    listing.entries.push_back(std::move(*entry));
  }
  // Stands after the loop because isTar has its answer only once nextEntry has been called. An
  // empty listing in another format is kept.
  if (listing.entries.empty() && reader.isTar()) return std::nullopt;
  listing.damage = reader.damage();
  return listing;
}

}  // namespace

std::string_view problemText(UnpackProblem problem) {
  // Without a default, a compiler that warns of unhandled enumerators points here when one is
  // added; the return after the switch covers a value outside the enum.
  switch (problem) {
    case UnpackProblem::kNone:
      return "";
    case UnpackProblem::kEncrypted:
      return "encrypted";
    case UnpackProblem::kUnsupportedMethod:
      return "unsupported method";
    case UnpackProblem::kDamaged:
      return "damaged";
    case UnpackProblem::kLink:
      return "a link";
    case UnpackProblem::kNotAFile:
      return "not a file";
    case UnpackProblem::kOutOfMemory:
      return "out of memory";
  }
  return "";
}

// Meant for a real problem: kNone would leave the prefix with no reason after it.
std::string cannotUnpackText(UnpackProblem problem) {
  return std::string(kCannotUnpack) + std::string(problemText(problem));
}

// States the default limit, whatever limit unpackEntry was given.
std::string cutText() {
  return "cut at " + std::to_string(kUnpackLimitMebibytes) + " MiB";
}

bool isArchive(ArchiveBytes& bytes) {
  ArchiveReader reader(bytes, ArchiveReading::kSeekable);
  if (!reader.opened()) return false;
  // Read before isTar is asked, which depends on it. A format other than tar counts even when its
  // first header cannot be read.
  const bool hasEntry = reader.nextEntry().has_value();
  return hasEntry || !reader.isTar();
}

std::optional<ArchiveListing> listArchive(ArchiveBytes& bytes) {
  std::optional<ArchiveListing> listing = listOnce(bytes, ArchiveReading::kSeekable);
  // Only a damaged listing is worth a second pass; bytes refused in the first are not tried again.
  if (!listing || listing->damage.empty()) return listing;
  std::optional<ArchiveListing> inOrder = listOnce(bytes, ArchiveReading::kInOrder);
  // The second pass must find strictly more: with 3 entries against 5 it wins, with 3 against 3
  // the first stays. Entries and mode are taken from the same pass, so the numbering holds.
  if (!inOrder || inOrder->entries.size() <= listing->entries.size()) return listing;
  // Read in order, the reader may pass over a broken entry without a word;
  // the damage the first reading met is still the archive's.
  if (inOrder->damage.empty()) inOrder->damage = std::move(listing->damage);
  return inOrder;
}

// Where a path is stored twice, the later entry can be reached only by its index.
std::optional<std::size_t> findEntry(const ArchiveListing& listing, std::string_view path) {
  for (std::size_t i = 0; i < listing.entries.size(); ++i)
    if (listing.entries[i].path == path) return i;
  return std::nullopt;
}

UnpackedEntry unpackEntry(ArchiveBytes& bytes, const ArchiveListing& listing, std::size_t index,
                          std::uint64_t limit) {
  ArchiveReader reader(bytes, listing.reading);
  std::optional<ArchiveEntry> entry;
  if (reader.opened() && index < listing.entries.size()) entry = walkTo(reader, index);
  // An index out of range leaves entry empty, so the test stops before it looks into the listing.
  // The path comparison catches bytes that no longer match the listing.
  if (!entry || entry->path != listing.entries[index].path) {
    UnpackedEntry missing;
    missing.problem = UnpackProblem::kDamaged;
    // The reader has no damage to tell of when the archive ended early or the path differs.
    missing.detail = reader.damage().empty() ? "no such entry" : reader.damage();
    return missing;
  }
  // The reader still stands on this entry's header, and unpack reads the data that follows it.
  return reader.unpack(*entry, limit);
}

}  // namespace halfblock
