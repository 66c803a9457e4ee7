#pragma once
// The SAUCE record an art file may end with, and what it says about the
// file's text.
//
// The record is the last 128 bytes of the file when they begin with the id
// "SAUCE" (upper case, byte for byte). Fields used, by offset:
//     0   5 bytes  id "SAUCE"
//     7  35 bytes  title
//    42  20 bytes  author
//    62  20 bytes  group
//    94   1 byte   data type (1: character text)
//    95   1 byte   file type (for character text 0 ASCII, 1 ANSi, 2 ANSiMation)
//   104   1 byte   number N of comment lines
//   105   1 byte   flags; bit 0 for character text: non-blink (iCE colours)
// N comment lines stand right before the record as a block of "COMNT" and
// N lines of 64 bytes. A block that does not begin with that id is text.
//
// The text of a file with a record ends where the record (or its comment
// block) begins, so neither is drawn as art. The reads go through a caller's
// readAt(offset, bytes) -> count, so the disk services, the metadata reader
// and the render tool all find the record by this one rule.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

namespace halfblock {

inline constexpr std::int32_t kSauceRecordBytes = 128;
using SauceRecord = std::array<std::uint8_t, kSauceRecordBytes>;

// The text fields, by place in the record.
struct SauceField {
  std::size_t offset = 0;
  std::size_t width = 0;
};
namespace sauce_field {
inline constexpr SauceField kTitle{7, 35};
inline constexpr SauceField kAuthor{42, 20};
inline constexpr SauceField kGroup{62, 20};
}  // namespace sauce_field

// Reads up to bytes.size() bytes at a position from the start of the file;
// gives the count read (a short count is the file's end or a failure the
// reader keeps for itself).
template <class ReadAt>
concept PositionedReader = requires(ReadAt readAt, std::int32_t offset,
                                    std::span<std::uint8_t> bytes) {
  { readAt(offset, bytes) } -> std::convertible_to<std::int32_t>;
};

// How a file's text is read: the byte count at which it ends (before any
// byte 26, which ends it earlier), and whether the record asks for iCE
// colours (attribute bit 7 as a bright background instead of blink).
struct TextLayout {
  std::int32_t textEnd = 0;
  bool iceColours = false;
};

// Whether a full read of a file's last 128 bytes is a record.
bool holdsSauceRecord(const SauceRecord& record, std::int32_t bytesRead);
bool asksForIceColours(const SauceRecord& record);
// How many bytes of comment block the record counts before itself (0 for none).
std::int32_t commentBlockBytes(const SauceRecord& record);
bool isCommentBlockId(std::span<const std::uint8_t> bytes);
inline constexpr std::int32_t kCommentIdBytes = 5;

// Reads the last 128 bytes of a file of `size` bytes into `record`, with one
// read; true when they are a record.
template <PositionedReader ReadAt>
bool readSauceRecord(std::int32_t size, SauceRecord& record, ReadAt&& readAt) {
  if (size < kSauceRecordBytes) return false;
  return holdsSauceRecord(record, readAt(size - kSauceRecordBytes, std::span(record)));
}

// Where the text of a file of `size` bytes ends, and whether it asks for iCE
// colours. A file without a record is text to its end.
template <PositionedReader ReadAt>
TextLayout textLayoutOf(std::int32_t size, ReadAt&& readAt) {
  SauceRecord record{};
  if (!readSauceRecord(size, record, readAt)) return TextLayout{size, false};
  TextLayout layout{size - kSauceRecordBytes, asksForIceColours(record)};
  const std::int32_t comments = commentBlockBytes(record);
  if (comments > 0 && comments <= layout.textEnd) {
    std::array<std::uint8_t, kCommentIdBytes> id{};
    const std::int32_t blockStart = layout.textEnd - comments;
    if (readAt(blockStart, std::span(id)) == kCommentIdBytes && isCommentBlockId(id)) {
      layout.textEnd = blockStart;
    }
  }
  return layout;
}

}  // namespace halfblock
