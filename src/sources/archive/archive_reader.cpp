#include "sources/archive/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>

#include "core/printable_name.h"

namespace halfblock {
namespace {

// Unpacking grows the buffer by this much a read.
constexpr std::size_t kReadChunk = std::size_t{64} << 10;
constexpr std::string_view kUtf8Locale = "C.UTF-8";
// libarchive's formats say "Unsupported ... compression method" when they
// know a method they cannot unpack, and its error numbers do not tell this
// from damage.
constexpr std::string_view kUnsupportedWord = "nsupported";

using Cursor = ArchiveReader::Cursor;

// Runs a callback's work; what it throws is kept in the cursor, and
// libarchive is told of a fatal failure.
template <class Work>
auto kept(Cursor& cursor, Work work) -> decltype(work()) {
  try {
    return work();
  } catch (...) {
    cursor.failure = std::current_exception();
    return ARCHIVE_FATAL;
  }
}

la_ssize_t readBytes(archive*, void* data, const void** buffer) {
  auto& cursor = *static_cast<Cursor*>(data);
  return kept(cursor, [&]() -> la_ssize_t {
    const std::span<const std::uint8_t> block = cursor.bytes->bytesFrom(cursor.position);
    cursor.position += block.size();
    *buffer = block.data();
    return static_cast<la_ssize_t>(block.size());
  });
}

la_int64_t seekBytes(archive*, void* data, la_int64_t offset, int whence) {
  auto& cursor = *static_cast<Cursor*>(data);
  return kept(cursor, [&]() -> la_int64_t {
    const auto size = static_cast<la_int64_t>(cursor.bytes->size());
    la_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<la_int64_t>(cursor.position);
    if (whence == SEEK_END) base = size;
    if (offset < -base || offset > size - base) return ARCHIVE_FATAL;
    cursor.position = static_cast<std::uint64_t>(base + offset);
    return base + offset;
  });
}

la_int64_t skipBytes(archive*, void* data, la_int64_t request) {
  auto& cursor = *static_cast<Cursor*>(data);
  return kept(cursor, [&]() -> la_int64_t {
    const std::uint64_t size = cursor.bytes->size();
    const std::uint64_t left = size - std::min(cursor.position, size);
    const auto skipped = static_cast<la_int64_t>(
        std::min(left, static_cast<std::uint64_t>(std::max<la_int64_t>(request, 0))));
    cursor.position += static_cast<std::uint64_t>(skipped);
    return skipped;
  });
}

// The formats art packs come in. What the calls return is not looked at:
// with every library linked in, each enables its format.
void enableFormats(archive* reader) {
  archive_read_support_filter_gzip(reader);
  archive_read_support_filter_bzip2(reader);
  archive_read_support_filter_xz(reader);
  archive_read_support_format_zip(reader);
  archive_read_support_format_rar(reader);
  archive_read_support_format_rar5(reader);
  archive_read_support_format_lha(reader);
  archive_read_support_format_7zip(reader);
  archive_read_support_format_tar(reader);
}

// The UTF-8 locale, made once and kept for the rest of the run: making it
// maps some 350 KB of tables, which costs more than opening a small archive.
// It never changes once made; without it names are read in the C locale.
locale_t utf8Locale() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, kUtf8Locale.data(), nullptr);
  return utf8;
}

std::string errorOf(archive* reader) {
  const char* message = archive_error_string(reader);
  return printableName(message == nullptr ? "unreadable archive" : message);
}

UnpackProblem problemOfFailure(archive* reader, archive_entry* header) {
  if (archive_entry_is_data_encrypted(header)) return UnpackProblem::kEncrypted;
  if (archive_errno(reader) == ENOMEM) return UnpackProblem::kOutOfMemory;
  const char* message = archive_error_string(reader);
  if (message != nullptr &&
      std::string_view(message).find(kUnsupportedWord) != std::string_view::npos)
    return UnpackProblem::kUnsupportedMethod;
  return UnpackProblem::kDamaged;
}

UnpackProblem problemOfType(archive_entry* header) {
  if (archive_entry_is_encrypted(header)) return UnpackProblem::kEncrypted;
  if (archive_entry_hardlink(header) != nullptr) return UnpackProblem::kLink;
  switch (archive_entry_filetype(header)) {
    case AE_IFREG:
      return UnpackProblem::kNone;
    case AE_IFLNK:
      return UnpackProblem::kLink;
    default:
      return UnpackProblem::kNotAFile;
  }
}

}  // namespace

ArchiveReader::Utf8Names::Utf8Names()
    : previous_(utf8Locale() == nullptr ? nullptr : uselocale(utf8Locale())) {}

ArchiveReader::Utf8Names::~Utf8Names() {
  if (previous_ != nullptr) uselocale(previous_);
}

ArchiveReader::ArchiveReader(ArchiveBytes& bytes, ArchiveReading reading)
    : cursor_{&bytes, 0, nullptr}, reader_(archive_read_new()) {
  if (handle() == nullptr) return;
  enableFormats(handle());
  archive_read_set_callback_data(handle(), &cursor_);
  archive_read_set_read_callback(handle(), readBytes);
  archive_read_set_skip_callback(handle(), skipBytes);
  // Without seeking, ZIP's reader of the central directory declines and
  // the one that reads entries as they stand takes over.
  if (reading == ArchiveReading::kSeekable) archive_read_set_seek_callback(handle(), seekBytes);
  opened_ = archive_read_open1(handle()) == ARCHIVE_OK;
  throwWhatReadsThrew();
  // libarchive learns the character set when it reads the first name.
  if (opened_) names_.emplace();
}

void ArchiveReader::throwWhatReadsThrew() const {
  if (cursor_.failure) std::rethrow_exception(cursor_.failure);
}

ArchiveReader::~ArchiveReader() = default;

void ArchiveReader::FreeReader::operator()(archive* reader) const {
  archive_read_free(reader);
}

bool ArchiveReader::isTar() const {
  return opened_ && (archive_format(handle()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR;
}

std::optional<ArchiveEntry> ArchiveReader::nextEntry() {
  if (!opened_ || !damage_.empty()) return std::nullopt;
  const int status = archive_read_next_header(handle(), &current_);
  throwWhatReadsThrew();
  if (status == ARCHIVE_OK || status == ARCHIVE_WARN) return entryOf(current_);
  // A header that failed may have left the last one's fields behind, so
  // the listing ends before it.
  if (status != ARCHIVE_EOF) stop(errorOf(handle()));
  return std::nullopt;
}

ArchiveEntry ArchiveReader::entryOf(archive_entry* header) const {
  // A name that libarchive could not convert from the archive's character
  // set is still an entry.
  constexpr std::string_view kUnreadableName = "?";
  const char* path = archive_entry_pathname(header);
  ArchiveEntry entry;
  entry.path = path == nullptr ? kUnreadableName : path;
  entry.sizeKnown = archive_entry_size_is_set(header) != 0;
  if (entry.sizeKnown)
    entry.size = static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(header), 0));
  entry.isFolder = archive_entry_filetype(header) == AE_IFDIR;
  if (!entry.isFolder) entry.problem = problemOfType(header);
  return entry;
}

void ArchiveReader::stop(std::string reason) {
  damage_ = reason.empty() ? std::string("unreadable archive") : std::move(reason);
}

UnpackedEntry ArchiveReader::unpack(const ArchiveEntry& entry, std::uint64_t limit) {
  UnpackedEntry out;
  out.problem = entry.isFolder ? UnpackProblem::kNotAFile : entry.problem;
  if (out.problem != UnpackProblem::kNone) return out;
  try {
    if (readInto(out, limit)) return out;
    out.problem = problemOfFailure(handle(), current_);
  } catch (const std::bad_alloc&) {
    out.problem = UnpackProblem::kOutOfMemory;
  }
  out.bytes = {};
  out.cut = false;
  out.detail = errorOf(handle());
  return out;
}

// Reads the entry's bytes up to the limit; false when libarchive fails.
bool ArchiveReader::readInto(UnpackedEntry& out, std::uint64_t limit) {
  std::vector<std::uint8_t>& bytes = out.bytes;
  while (bytes.size() < limit) {
    const std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, limit - bytes.size()));
    const std::size_t before = bytes.size();
    bytes.resize(before + room);
    const la_ssize_t count = archive_read_data(handle(), bytes.data() + before, room);
    throwWhatReadsThrew();
    bytes.resize(before + static_cast<std::size_t>(std::max<la_ssize_t>(count, 0)));
    if (count < 0) return false;
    if (count == 0) return true;
  }
  // One byte more says whether the entry goes on past the limit.
  std::uint8_t next = 0;
  out.cut = archive_read_data(handle(), &next, 1) != 0;
  throwWhatReadsThrew();
  return true;
}

}  // namespace halfblock
