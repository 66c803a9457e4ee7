/*
 * Builds an archive wholly in memory: makeArchive picks a format, opens a libarchive writer on a
 * string, then writes a header and the data of each entry in the order given. The library hands
 * its output to appendBytes, which adds it to that string, so the result is complete only once the
 * writer is closed. The order of calls is fixed: format, filter and options come before the open,
 * and an entry's header before its data. Failures end in check, which throws.
 */
#include "archive_maker.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace halfblock::testing_support {
namespace {

// 65,536 bytes, the most fill handed to the writer in one call, however large the entry.
constexpr std::size_t kFillBlock = std::size_t{64} << 10;
constexpr int kFileMode = 0644;
constexpr int kFolderMode = 0755;
// The ZIP writer's password; the reader is never given one.
constexpr const char* kPassphrase = "secret";

// `data` is the string makeArchive gave to archive_write_open. The return value tells the library
// how much was taken; the full count means nothing is left to send again.
la_ssize_t appendBytes(archive*, void* data, const void* bytes, size_t count) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), count);
  return static_cast<la_ssize_t>(count);
}

// Names are handed to the writer as UTF-8 (7z converts them to UTF-16).
class Utf8Locale {
 public:
  // uselocale changes the calling thread only. If the locale cannot be made, utf8_ stays null and
  // the thread keeps the locale it had.
  Utf8Locale()
      : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)),
        previous_(utf8_ == nullptr ? nullptr : uselocale(utf8_)) {}
  // A copy would free the same locale a second time.
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;
  ~Utf8Locale() {
    if (utf8_ == nullptr) return;
    // The former locale goes back first, because a locale must not be freed while a thread still
    // uses it.
    uselocale(previous_);
    freelocale(utf8_);
  }

 private:
  // Declared before previous_, whose initialiser reads it: members are initialised in the order of
  // declaration.
  locale_t utf8_;
  locale_t previous_;
};

void check(archive* writer, int status) {
  // libarchive's codes fall as they get worse: ARCHIVE_WARN is -20 and passes, ARCHIVE_FAILED is
  // -25 and throws.
  if (status < ARCHIVE_WARN) {
    const char* message = archive_error_string(writer);
    throw std::runtime_error(message == nullptr ? "archive writer failed" : message);
  }
}

void chooseForm(archive* writer, ArchiveForm form) {
  switch (form) {
    case ArchiveForm::kZipStored:
      check(writer, archive_write_set_format_zip(writer));
      check(writer, archive_write_set_options(writer, "zip:compression=store"));
      return;
    case ArchiveForm::kZipDeflated:
      check(writer, archive_write_set_format_zip(writer));
      return;
    case ArchiveForm::kZipEncrypted:
      check(writer, archive_write_set_format_zip(writer));
      check(writer, archive_write_set_options(writer, "zip:encryption=zipcrypt"));
      check(writer, archive_write_set_passphrase(writer, kPassphrase));
      return;
    case ArchiveForm::kZipCp437:
      check(writer, archive_write_set_format_zip(writer));
      // Names are converted from the thread's character set, so this form depends on the UTF-8
      // locale that makeArchive sets first.
      check(writer, archive_write_set_options(writer, "zip:hdrcharset=CP437"));
      return;
    case ArchiveForm::kTar:
      check(writer, archive_write_set_format_pax_restricted(writer));
      return;
    case ArchiveForm::kTarGz:
      check(writer, archive_write_set_format_pax_restricted(writer));
      check(writer, archive_write_add_filter_gzip(writer));
      return;
    case ArchiveForm::k7z:
      check(writer, archive_write_set_format_7zip(writer));
      return;
    case ArchiveForm::kGzipOnly:
      // The raw format writes no headers and takes one entry only, so this form needs a list of
      // exactly one file.
      check(writer, archive_write_set_format_raw(writer));
      check(writer, archive_write_add_filter_gzip(writer));
      return;
  }
}

void describe(archive_entry* header, const MadeEntry& entry) {
  archive_entry_copy_pathname(header, entry.path.c_str());
  switch (entry.kind) {
    case MadeEntry::Kind::kFile:
      archive_entry_set_filetype(header, AE_IFREG);
      archive_entry_set_perm(header, kFileMode);
      // Must equal what writeData sends, as tar stores the size ahead of the data: 3 bytes with a
      // fillCount of 10 give 13.
      archive_entry_set_size(header, static_cast<la_int64_t>(entry.bytes.size() + entry.fillCount));
      return;
    case MadeEntry::Kind::kFolder:
      archive_entry_set_filetype(header, AE_IFDIR);
      archive_entry_set_perm(header, kFolderMode);
      return;
    case MadeEntry::Kind::kSymlink:
      archive_entry_set_filetype(header, AE_IFLNK);
      archive_entry_set_perm(header, kFileMode);
      archive_entry_copy_symlink(header, entry.bytes.c_str());
      return;
  }
}

void writeBytes(archive* writer, const char* bytes, std::size_t count) {
  // archive_write_data returns a byte count or a negative status; any negative one is raised here
  // as fatal, with the writer's own message.
  if (archive_write_data(writer, bytes, count) < 0) check(writer, ARCHIVE_FATAL);
}

void writeData(archive* writer, const MadeEntry& entry) {
  if (entry.kind != MadeEntry::Kind::kFile) return;
  if (!entry.bytes.empty()) writeBytes(writer, entry.bytes.data(), entry.bytes.size());
  const std::string block(kFillBlock, entry.fill);
  // A fillCount of 150,000 goes out as 65,536, 65,536 and 18,928 bytes, all from the same block.
  for (std::uint64_t left = entry.fillCount; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, kFillBlock));
    writeBytes(writer, block.data(), count);
    left -= count;
  }
}

}  // namespace

std::string makeArchive(ArchiveForm form, const std::vector<MadeEntry>& entries) {
  // Declared first and so destroyed last: the locale holds until the writer is freed.
  const Utf8Locale names;
  // Must outlive the writer: when an exception unwinds, freeing an open writer may still flush
  // bytes into this string.
  std::string out;
  const std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                       archive_write_free);
  chooseForm(writer.get(), form);
  // No padding to the tar block size: the archive ends where its data does.
  check(writer.get(), archive_write_set_bytes_in_last_block(writer.get(), 1));
  check(writer.get(), archive_write_open(writer.get(), &out, nullptr, appendBytes, nullptr));
  for (const MadeEntry& entry : entries) {
    const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> header(archive_entry_new(),
                                                                               archive_entry_free);
    describe(header.get(), entry);
    check(writer.get(), archive_write_header(writer.get(), header.get()));
    writeData(writer.get(), entry);
  }
  // Closing writes the tail, such as a ZIP's central directory, so it has to come before the
  // return.
  check(writer.get(), archive_write_close(writer.get()));
  return out;
}

}  // namespace halfblock::testing_support
