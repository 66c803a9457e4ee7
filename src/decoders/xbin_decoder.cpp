// XBIN, by byte offset:
//    0  4 bytes  id "XBIN", then byte 26
//    5  u16      width in columns      7  u16  height in rows
//    9  1 byte   font height (1-32)   10  1 byte flags:
//                bit 0 a palette follows, bit 1 a font follows, bit 2 the
//                cells are compressed, bit 3 non-blink (iCE colours), bit 4
//                512 characters
//   11  the palette (48 bytes), if any; then the font (height bytes a glyph,
//       256 glyphs, or 512), if any; then the cells.
// Compressed cells come row by row, in runs that never cross a row. A run
// starts with a counter byte: its top two bits the kind, its low six the
// length less one. Kind 0: that many character and attribute pairs; 1: one
// character, then that many attributes; 2: one attribute, then that many
// characters; 3: one pair, repeated.
//
// In 512-character mode attribute bit 3 picks the second font instead of the
// bright foreground. Fonts are not shown here, so that bit is cleared: the
// cell shows in the first font, in one of the 8 colours that mode has.

#include "core/cell.h"
#include "decoders/binary_art.h"
#include "decoders/byte_reader.h"
#include "decoders/cell_writer.h"
#include "decoders/palette.h"

namespace halfblock {
namespace {

constexpr std::size_t kIdBytes = 5;
constexpr std::size_t kHeaderBytes = 11;
constexpr std::uint8_t kPaletteFlag = 0x01;
constexpr std::uint8_t kFontFlag = 0x02;
constexpr std::uint8_t kCompressedFlag = 0x04;
constexpr std::uint8_t kIceColoursFlag = 0x08;
constexpr std::uint8_t kFiveTwelveFlag = 0x10;
constexpr std::int32_t kLargestFontHeight = 32;
constexpr std::int32_t kGlyphs = 256;
constexpr std::uint8_t kRunLengthBits = 0x3F;
constexpr int kRunKindShift = 6;
constexpr TextAttribute kSecondFontBit = 0x08;

struct XbinHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t fontHeight = 0;
  std::uint8_t flags = 0;
  bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
};

XbinHeader readHeader(ByteReader& reader) {
  reader.take(kIdBytes);
  XbinHeader header;
  header.width = reader.word();
  header.height = reader.word();
  header.fontHeight = reader.byte();
  header.flags = reader.byte();
  return header;
}

// False when the palette is cut short.
bool readPalette(ByteReader& reader, DecodedPicture& picture) {
  const auto bytes = reader.take(kPaletteBytes);
  if (bytes.size() < kPaletteBytes) return false;
  picture.palette = paletteOf(bytes.first<kPaletteBytes>());
  return true;
}

// False when the font is cut short, or its height is none the format has.
bool readFont(ByteReader& reader, const XbinHeader& header, DecodedPicture& picture) {
  if (header.fontHeight < 1 || header.fontHeight > kLargestFontHeight) return false;
  const std::int32_t glyphs = header.has(kFiveTwelveFlag) ? 2 * kGlyphs : kGlyphs;
  const std::size_t size = static_cast<std::size_t>(header.fontHeight * glyphs);
  const auto bytes = reader.take(size);
  if (bytes.size() < size) return false;
  picture.font = ArtFont{header.fontHeight, glyphs, {bytes.begin(), bytes.end()}};
  return true;
}

enum class RunKind : std::uint8_t { kPairs, kOneCharacter, kOneAttribute, kOnePair };

// The first `kept` cells of a run of `length` (those inside the row); false
// when the file ends inside the run.
bool putRun(ByteReader& reader, RunKind kind, std::int32_t length, std::int32_t kept,
            CellWriter& writer) {
  const auto whole = [&](std::span<const std::uint8_t> bytes, std::size_t each) {
    return bytes.size() == static_cast<std::size_t>(length) * each;
  };
  const auto inRow = [&](std::span<const std::uint8_t> bytes, std::size_t each) {
    return bytes.first(std::min(bytes.size() / each, static_cast<std::size_t>(kept)) * each);
  };
  switch (kind) {
    case RunKind::kPairs: {
      const auto pairs = reader.take(static_cast<std::size_t>(length) * 2);
      writer.putPairs(inRow(pairs, 2));
      return whole(pairs, 2);
    }
    case RunKind::kOneCharacter: {
      if (!reader.has(1)) return false;
      const std::uint8_t character = reader.byte();
      const auto attributes = reader.take(static_cast<std::size_t>(length));
      writer.putAttributes(character, inRow(attributes, 1));
      return whole(attributes, 1);
    }
    case RunKind::kOneAttribute: {
      if (!reader.has(1)) return false;
      const std::uint8_t attribute = reader.byte();
      const auto characters = reader.take(static_cast<std::size_t>(length));
      writer.putCharacters(attribute, inRow(characters, 1));
      return whole(characters, 1);
    }
    case RunKind::kOnePair:
      if (!reader.has(2)) return false;
      const std::uint8_t character = reader.byte();
      writer.putRepeated(character, reader.byte(), kept);
      return true;
  }
  return false;
}

// One row of compressed cells; false when the file ends inside it or a run
// runs past its end (the cells inside the row are kept).
bool decodeCompressedRow(ByteReader& reader, std::int32_t width, CellWriter& writer) {
  for (std::int32_t column = 0; column < width;) {
    if (reader.atEnd()) return false;
    const std::uint8_t counter = reader.byte();
    const std::int32_t length = (counter & kRunLengthBits) + 1;
    const std::int32_t kept = std::min(length, width - column);
    if (!putRun(reader, static_cast<RunKind>(counter >> kRunKindShift), length, kept, writer)) {
      return false;
    }
    if (kept < length) return false;
    column += length;
  }
  return true;
}

// The fewest bytes a compressed run takes, for the most cells.
constexpr std::int64_t kSmallestRunBytes = 3;
constexpr std::int64_t kLongestRun = 64;

void decodeCells(ByteReader& reader, const XbinHeader& header, CellWriter& writer) {
  const auto left = static_cast<std::int64_t>(reader.left());
  const bool compressed = header.has(kCompressedFlag);
  writer.expect(
      std::min(writer.room(), compressed ? left / kSmallestRunBytes * kLongestRun : left / 2));
  if (!compressed) {
    writer.putPairs(reader.take(static_cast<std::size_t>(writer.room() * 2)));
    return;
  }
  while (writer.room() > 0) {
    if (!decodeCompressedRow(reader, header.width, writer)) return;
  }
}

void showInFirstFont(Page& page, std::int32_t extent) {
  const auto cells = page.bytes().first(static_cast<std::size_t>(extent));
  for (std::size_t at = 1; at < cells.size(); at += 2) {
    cells[at] &= static_cast<std::uint8_t>(~kSecondFontBit);
  }
}

}  // namespace

DecodedPicture decodeXbin(std::span<const std::uint8_t> bytes, std::int32_t rowLimit) {
  ByteReader reader(bytes);
  if (!reader.has(kHeaderBytes)) return pictureWithPage(0, rowLimit);
  const XbinHeader header = readHeader(reader);
  DecodedPicture picture = pictureWithPage(header.width, rowLimit);
  picture.iceColours = header.has(kIceColoursFlag);
  const bool whole = (!header.has(kPaletteFlag) || readPalette(reader, picture)) &&
                     (!header.has(kFontFlag) || readFont(reader, header, picture));
  if (!whole || !picture.page) return picture;
  CellWriter writer(*picture.page, header.width, header.height);
  decodeCells(reader, header, writer);
  picture.extent = writer.extent();
  if (header.has(kFiveTwelveFlag)) showInFirstFont(*picture.page, picture.extent);
  return picture;
}

}  // namespace halfblock
