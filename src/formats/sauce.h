#pragma once
// The SAUCE record an art file may end with, every field of it, and where it
// says the file's content ends.
//
// The record is the last 128 bytes of the file when they begin with the id
// "SAUCE" (upper case, byte for byte). Its fields, by offset (numbers are
// little-endian):
//     0   5 bytes  id "SAUCE"
//     5   2 bytes  version "00"
//     7  35 bytes  title
//    42  20 bytes  author
//    62  20 bytes  group
//    82   8 bytes  date, CCYYMMDD
//    90   4 bytes  file size the record was written for
//    94   1 byte   data type (1 character text, 5 binary text, 6 XBIN ...)
//    95   1 byte   file type (for character text 0 ASCII, 1 ANSi, 2 ANSiMation)
//    96   8 bytes  TInfo1-4, four 16-bit numbers (for text: width, height)
//   104   1 byte   number N of comment lines
//   105   1 byte   TFlags; bit 0 for character text: non-blink (iCE colours)
//   106  22 bytes  TInfoS, the font name
// N comment lines stand right before the record as a block of "COMNT" and
// N lines of 64 bytes. A block that does not begin with that id is content.
//
// A record cut short: when the last 128 bytes do not begin with "SAUCE" but
// hold "SAUCE00" further on, a record was cut after that place. Its fields
// are given as far as its bytes go: a text field holds the bytes there are,
// a number whose bytes are not all there is 0.
//
// The content of a file with a record ends where the record (or its comment
// block) begins, so neither is drawn as art. The reads go through a caller's
// readAt(offset, bytes) -> count, so the picture loader and the catalogue
// find the record by this one rule.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/counted_text.h"

namespace halfblock {

inline constexpr std::int32_t kSauceRecordBytes = 128;
inline constexpr std::int32_t kCommentIdBytes = 5;
inline constexpr std::int32_t kCommentLineBytes = 64;
inline constexpr std::size_t kTypeInfoNumbers = 4;

// What the record's types and flags say, the values this program reads.
namespace sauce_type {
inline constexpr std::uint8_t kCharacter = 1;   // data type: character text
inline constexpr std::uint8_t kBinaryText = 5;  // data type: BIN, FileType half its width
inline constexpr std::uint8_t kXbin = 6;        // data type
// Character file types: ASCII 0, ANSi 1, ANSiMation 2, then the others.
inline constexpr std::uint8_t kAnsimationFile = 2;  // character file type
inline constexpr std::uint8_t kLastAnsiFile = kAnsimationFile;
inline constexpr std::uint8_t kPcBoardFile = 4;  // character file type
inline constexpr std::uint8_t kAvatarFile = 5;   // character file type
}  // namespace sauce_type
// TFlags bit 0 for character and binary text: non-blink (iCE colours).
inline constexpr std::uint8_t kNonBlinkFlag = 0x01;

struct SauceRecord {
  // How many of the record's 128 bytes the file holds: fewer for a record
  // cut short.
  std::int32_t length = kSauceRecordBytes;
  CountedText<2> version;
  CountedText<35> title;
  CountedText<20> author;
  CountedText<20> group;
  CountedText<8> date;
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0;
  std::uint8_t fileType = 0;
  std::array<std::uint16_t, kTypeInfoNumbers> typeInfo{};  // TInfo1-4
  std::uint8_t commentCount = 0;
  std::uint8_t flags = 0;    // TFlags
  CountedText<22> fontName;  // TInfoS
  // The lines of the comment block, when the block is there.
  std::vector<CountedText<kCommentLineBytes>> comments;
};

// Reads up to bytes.size() bytes at a position from the start of the file;
// gives the count read (a short count is the file's end or a failure the
// reader keeps for itself).
template <class ReadAt>
concept PositionedReader = requires(ReadAt readAt, std::int64_t offset,
                                    std::span<std::uint8_t> bytes) {
  { readAt(offset, bytes) } -> std::convertible_to<std::int32_t>;
};

using SauceTail = std::array<std::uint8_t, kSauceRecordBytes>;

// Where a record starts in a file's last 128 bytes: 0 for a whole record,
// later for one cut short, nullopt for none.
std::optional<std::size_t> sauceRecordStart(const SauceTail& tail);
// The record whose bytes begin `bytes` (all 128 of them, or the fewer a
// record cut short has). The comments are not among them.
SauceRecord parseSauceRecord(std::span<const std::uint8_t> bytes);
// Whether the record asks for attribute bit 7 as a bright background.
bool asksForIceColours(const SauceRecord& record);
// The width in characters the record gives a text drawn with escape
// sequences (ASCII, ANSi or ANSiMation: TInfo1); 0 for other kinds.
std::int32_t characterWidth(const SauceRecord& record);
// Whether the record names an ANSiMation: a text meant to be seen arriving.
bool isAnimation(const SauceRecord& record);
// How many bytes of comment block the record counts before itself (0 for none).
std::int32_t commentBlockBytes(const SauceRecord& record);
// Takes the block's lines into the record when `block` begins with the
// block's id; false when it does not, so the block is content.
bool takeCommentBlock(std::span<const std::uint8_t> block, SauceRecord& record);

// The record found in the last 128 bytes of a file of `size` bytes, and
// where it starts.
struct FoundSauce {
  std::int64_t start = 0;
  SauceRecord record;
};

// Reads the last 128 bytes of a file of `size` bytes with one read; the
// record they hold, if any. A file shorter than 128 bytes holds none.
template <PositionedReader ReadAt>
std::optional<FoundSauce> findSauceRecord(std::int64_t size, ReadAt&& readAt) {
  if (size < kSauceRecordBytes) return std::nullopt;
  SauceTail tail{};
  const std::int64_t tailStart = size - kSauceRecordBytes;
  if (readAt(tailStart, std::span(tail)) != kSauceRecordBytes) return std::nullopt;
  const std::optional<std::size_t> start = sauceRecordStart(tail);
  if (!start) return std::nullopt;
  return FoundSauce{tailStart + static_cast<std::int64_t>(*start),
                    parseSauceRecord(std::span(tail).subspan(*start))};
}

// What a file's end says: where its content ends (before the record and
// its comment block), and the record.
struct SauceLayout {
  std::int64_t contentEnd = 0;
  std::optional<SauceRecord> record;
};

// The layout of a file of `size` bytes: one read for the record, one more
// for the comment block a whole record counts. A file without a record is
// content to its end; one cut short ends where "SAUCE00" starts.
template <PositionedReader ReadAt>
SauceLayout readSauceLayout(std::int64_t size, ReadAt&& readAt) {
  std::optional<FoundSauce> found = findSauceRecord(size, readAt);
  if (!found) return SauceLayout{size, std::nullopt};
  SauceLayout layout{found->start, std::move(found->record)};
  const std::int32_t comments = commentBlockBytes(*layout.record);
  if (layout.record->length == kSauceRecordBytes && comments > 0 && comments <= layout.contentEnd) {
    std::vector<std::uint8_t> block(static_cast<std::size_t>(comments));
    const std::int64_t blockStart = layout.contentEnd - comments;
    if (readAt(blockStart, std::span(block)) == comments &&
        takeCommentBlock(block, *layout.record)) {
      layout.contentEnd = blockStart;
    }
  }
  return layout;
}

}  // namespace halfblock
