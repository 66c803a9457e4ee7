/*
 * Locates a SAUCE record in a file's last 128 bytes, decodes it and answers questions about the
 * result. sauceRecordStart gives the offset from which the caller hands bytes to parseSauceRecord;
 * commentBlockBytes then tells how much to read before the record, and takeCommentBlock checks
 * that block and stores its lines. Both field readers test a field's place against the bytes
 * present, so a record cut short parses without reading past its end.
 */
#include "formats/sauce.h"

#include <algorithm>
#include <string_view>

namespace halfblock {
namespace {

constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kCutRecordId = "SAUCE00";  // id and version: a record's first bytes
constexpr std::string_view kCommentId = "COMNT";

// The fields by place in the record.
struct Field {
  std::size_t offset = 0;
  std::size_t width = 0;
};
namespace field {
constexpr Field kVersion{5, 2};
constexpr Field kTitle{7, 35};
constexpr Field kAuthor{42, 20};
constexpr Field kGroup{62, 20};
constexpr Field kDate{82, 8};
constexpr Field kFileSize{90, 4};
constexpr Field kDataType{94, 1};
constexpr Field kFileType{95, 1};
constexpr Field kTypeInfo{96, 2};  // the first of four
constexpr Field kCommentCount{104, 1};
constexpr Field kFlags{105, 1};
constexpr Field kFontName{106, 22};
}  // namespace field

// Character text of the kinds drawn with escape sequences (ASCII, ANSi,
// ANSiMation): the kinds whose TInfo1 is a width in characters.
bool isTextOfCharacters(const SauceRecord& record) {
  return record.dataType == sauce_type::kCharacter && record.fileType <= sauce_type::kLastAnsiFile;
}

bool beginsWith(std::span<const std::uint8_t> bytes, std::string_view id) {
  return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin());
}

// A text field's bytes as they stand, as far as the record goes.
template <std::size_t N>
CountedText<N> textField(std::span<const std::uint8_t> bytes, Field at) {
  // This test must precede the subtraction below, which would wrap. With 50 bytes present, the
  // author at 42 gets 8 of its 20 bytes and the group at 62 is empty.
  if (at.offset >= bytes.size()) return {};
  const std::size_t width = std::min(at.width, bytes.size() - at.offset);
  return CountedText<N>(
      std::string_view(reinterpret_cast<const char*>(bytes.data()) + at.offset, width));
}

// A little-endian number, 0 unless all its bytes are in the record.
std::uint32_t numberField(std::span<const std::uint8_t> bytes, Field at) {
  if (at.offset + at.width > bytes.size()) return 0;
  std::uint32_t value = 0;
  // Starts from the highest byte, so 10 27 00 00 (hex) becomes 0x2710, or 10000. The test before
  // the decrement ends the loop at index 0.
  for (std::size_t i = at.width; i-- > 0;) value = value << 8 | bytes[at.offset + i];
  return value;
}

template <class Number>
Number smallField(std::span<const std::uint8_t> bytes, Field at) {
  // The cast loses nothing as long as Number is as wide as the field.
  return static_cast<Number>(numberField(bytes, at));
}

}  // namespace

std::optional<std::size_t> sauceRecordStart(const SauceTail& tail) {
  if (beginsWith(tail, kRecordId)) return 0;
  // Offset 0 has just been ruled out. The search needs all seven bytes, so a record with fewer
  // left is not found and the last possible start is 121.
  const auto cut =
      std::search(tail.begin() + 1, tail.end(), kCutRecordId.begin(), kCutRecordId.end());
  if (cut == tail.end()) return std::nullopt;
  return static_cast<std::size_t>(cut - tail.begin());
}

SauceRecord parseSauceRecord(std::span<const std::uint8_t> bytes) {
  bytes = bytes.first(std::min<std::size_t>(bytes.size(), kSauceRecordBytes));
  SauceRecord record;
  // readSauceLayout compares this length with 128 and looks for comments only before a whole
  // record.
  record.length = static_cast<std::int32_t>(bytes.size());
  record.version = textField<2>(bytes, field::kVersion);
  record.title = textField<35>(bytes, field::kTitle);
  record.author = textField<20>(bytes, field::kAuthor);
  record.group = textField<20>(bytes, field::kGroup);
  record.date = textField<8>(bytes, field::kDate);
  record.fileSize = numberField(bytes, field::kFileSize);
  record.dataType = smallField<std::uint8_t>(bytes, field::kDataType);
  record.fileType = smallField<std::uint8_t>(bytes, field::kFileType);
  for (std::size_t i = 0; i < kTypeInfoNumbers; ++i) {
    // The four numbers lie at offsets 96, 98, 100 and 102.
    const Field number{field::kTypeInfo.offset + i * field::kTypeInfo.width,
                       field::kTypeInfo.width};
    record.typeInfo[i] = smallField<std::uint16_t>(bytes, number);
  }
  record.commentCount = smallField<std::uint8_t>(bytes, field::kCommentCount);
  record.flags = smallField<std::uint8_t>(bytes, field::kFlags);
  record.fontName = textField<22>(bytes, field::kFontName);
  return record;
}

// The non-blink flag means this only for the character text types that
// colour cells with attributes.
bool asksForIceColours(const SauceRecord& record) {
  // Binary text gets false here even with the bit set; byRecord reads the flag itself for that
  // type.
  return isTextOfCharacters(record) && (record.flags & kNonBlinkFlag) != 0;
}

std::int32_t characterWidth(const SauceRecord& record) {
  return isTextOfCharacters(record) ? record.typeInfo[0] : 0;
}

bool isAnimation(const SauceRecord& record) {
  return record.dataType == sauce_type::kCharacter &&
         record.fileType == sauce_type::kAnsimationFile;
}

std::int32_t commentBlockBytes(const SauceRecord& record) {
  const std::int32_t lines = record.commentCount;
  // Three lines give 5 + 3 * 64 = 197 bytes.
  return lines == 0 ? 0 : kCommentIdBytes + lines * kCommentLineBytes;
}

bool takeCommentBlock(std::span<const std::uint8_t> block, SauceRecord& record) {
  // Checked before the clear, so a refused block leaves the record as it was.
  if (!beginsWith(block, kCommentId)) return false;
  record.comments.clear();
  // A 197-byte block yields lines at 5, 69 and 133; a last piece shorter than 64 bytes is dropped.
  for (std::size_t at = kCommentIdBytes; at + kCommentLineBytes <= block.size();
       at += kCommentLineBytes) {
    record.comments.push_back(textField<kCommentLineBytes>(
        block, Field{at, static_cast<std::size_t>(kCommentLineBytes)}));
  }
  return true;
}

}  // namespace halfblock
