/*
 * Answers questions about a record already held in memory; nothing here reads the file. Only
 * holdsSauceRecord checks the id, so the other answers about a record mean something only after it
 * has said yes.
 */
#include "platform/disk/sauce.h"

#include <algorithm>
#include <string_view>

namespace halfblock {
namespace {

constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::size_t kDataTypeOffset = 94;
constexpr std::size_t kFileTypeOffset = 95;
constexpr std::size_t kCommentsOffset = 104;
constexpr std::size_t kFlagsOffset = 105;
constexpr std::uint8_t kCharacterData = 1;
constexpr std::uint8_t kLastTextFileType = 2;  // ASCII 0, ANSi 1, ANSiMation 2
constexpr std::uint8_t kNonBlinkFlag = 0x01;
constexpr std::int32_t kCommentLineBytes = 64;

// The size test comes first because std::equal walks the whole id and would run past a shorter
// span.
bool beginsWith(std::span<const std::uint8_t> bytes, std::string_view id) {
  return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin());
}

}  // namespace

bool holdsSauceRecord(const SauceRecord& record, std::int32_t bytesRead) {
  return bytesRead == kSauceRecordBytes && beginsWith(record, kRecordId);
}

// The non-blink flag means this only for the character text types that
// colour cells with attributes.
bool asksForIceColours(const SauceRecord& record) {
  return record[kDataTypeOffset] == kCharacterData &&
         record[kFileTypeOffset] <= kLastTextFileType && (record[kFlagsOffset] & kNonBlinkFlag);
}

std::int32_t commentBlockBytes(const SauceRecord& record) {
  // One byte counts the lines, so the largest block is 5 + 255 * 64 = 16325 bytes. Zero lines
  // means no block at all, not a bare id.
  const std::int32_t lines = record[kCommentsOffset];
  return lines == 0 ? 0 : kCommentIdBytes + lines * kCommentLineBytes;
}

bool isCommentBlockId(std::span<const std::uint8_t> bytes) {
  return beginsWith(bytes, kCommentId);
}

}  // namespace halfblock
