// libFuzzer target: any bytes, opened as an archive, listed, every entry
// unpacked (to a small limit, so that a run stays quick), and every entry
// that is an archive itself opened the same way, a few levels down. Names
// are mapped to CP437 and folded into folders. Nothing may crash, and what
// each call gives must hold together.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sources/archive/archive.h"
#include "sources/archive/archive_name.h"
#include "sources/archive/archive_tree.h"

namespace {

constexpr std::uint64_t kFuzzLimit = std::uint64_t{1} << 20;
constexpr int kDeepest = 3;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void checkUnpacked(const halfblock::UnpackedEntry& unpacked) {
  require(unpacked.bytes.size() <= kFuzzLimit, "more bytes than the limit");
  require(!unpacked.cut || unpacked.bytes.size() == kFuzzLimit, "cut before the limit");
  require(unpacked.problem == halfblock::UnpackProblem::kNone || unpacked.bytes.empty(),
          "bytes with a problem");
}

std::size_t filesOf(const halfblock::ArchiveListing& listing) {
  std::size_t files = 0;
  for (const halfblock::ArchiveEntry& entry : listing.entries) files += entry.isFolder ? 0 : 1;
  return files;
}

std::size_t filesIn(const halfblock::ArchiveTree& tree) {
  std::size_t files = 0;
  std::vector<std::size_t> waiting = {halfblock::ArchiveTree::kTop};
  while (!waiting.empty()) {
    const halfblock::ArchiveFolder& folder = tree.folder(waiting.back());
    waiting.pop_back();
    files += folder.files.size();
    waiting.insert(waiting.end(), folder.folders.begin(), folder.folders.end());
  }
  return files;
}

void openArchive(std::span<const std::uint8_t> data, int depth) {
  halfblock::MemoryArchiveBytes bytes(data);
  const bool archive = halfblock::isArchive(bytes);
  const std::optional<halfblock::ArchiveListing> listing = halfblock::listArchive(bytes);
  require(archive == listing.has_value(), "recognised and listed disagree");
  if (!listing) return;
  require(listing->entries.size() <= halfblock::kMostEntries, "too many entries");
  require(filesIn(halfblock::ArchiveTree(*listing)) == filesOf(*listing), "files lost in folders");
  for (std::size_t index = 0; index < listing->entries.size(); ++index) {
    const std::string& path = listing->entries[index].path;
    require(halfblock::nameAsCp437(path).size() <= path.size(), "a name grew");
    const halfblock::UnpackedEntry unpacked =
        halfblock::unpackEntry(bytes, *listing, index, kFuzzLimit);
    checkUnpacked(unpacked);
    if (depth < kDeepest && !unpacked.bytes.empty()) openArchive(unpacked.bytes, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  openArchive({data, size}, 0);
  return 0;
}
