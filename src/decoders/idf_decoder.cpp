// IDF, by byte offset:
//    0  4 bytes  id: byte 4, then "1.4"
//    4  u16 x1, u16 y1, u16 x2, u16 y2: the picture's corners; it is x2 + 1
//       columns wide
//   12  the cells, row after row, run-length coded: the pair 1, 0 starts a
//       run, a u16 count and the pair repeated that many times; any other
//       pair is a cell of its own
//   then a 4096-byte font (16 bytes a glyph) and a 48-byte palette, the last
//   bytes of the file.
// The format has 16 background colours: attribute bit 7 is never blink.

#include <algorithm>

#include "decoders/binary_art.h"
#include "decoders/byte_reader.h"
#include "decoders/cell_writer.h"
#include "decoders/palette.h"

namespace halfblock {
namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kRightCornerOffset = 8;
constexpr std::int32_t kIdfFontHeight = 16;
constexpr std::int32_t kIdfGlyphs = 256;
constexpr std::size_t kFontBytes = kIdfFontHeight * kIdfGlyphs;  // 4096
constexpr std::size_t kTrailerBytes = kFontBytes + kPaletteBytes;
constexpr std::uint8_t kRunMarkCharacter = 1;
constexpr std::uint8_t kRunMarkAttribute = 0;
constexpr std::size_t kRunBytes = 6;  // the mark, the count and the pair

bool isRunMark(const std::uint8_t* pair) {
  return pair[0] == kRunMarkCharacter && pair[1] == kRunMarkAttribute;
}

// The cells up to the first run mark go in one piece; gives the bytes they took.
std::size_t putPlainCells(std::span<const std::uint8_t> cells, CellWriter& writer) {
  std::size_t at = 0;
  while (at + 1 < cells.size() && !isRunMark(cells.data() + at)) at += 2;
  writer.putPairs(cells.first(at));
  return at;
}

void decodeCells(std::span<const std::uint8_t> cells, CellWriter& writer) {
  writer.expect(static_cast<std::int64_t>(cells.size() / 2));  // runs may bring more
  ByteReader reader(cells);
  while (reader.has(2) && writer.room() > 0) {
    reader.take(putPlainCells(reader.rest(), writer));
    if (!reader.has(kRunBytes)) return;  // the end, or a run cut short
    reader.take(2);
    const std::uint16_t count = reader.word();
    const std::uint8_t character = reader.byte();
    writer.putRepeated(character, reader.byte(), count);
  }
}

}  // namespace

DecodedPicture decodeIdf(std::span<const std::uint8_t> bytes, std::int32_t rowLimit) {
  const std::int32_t columns =
      bytes.size() < kHeaderBytes ? 0 : ByteReader(bytes.subspan(kRightCornerOffset)).word() + 1;
  DecodedPicture picture = pictureWithPage(columns, rowLimit);
  picture.iceColours = true;
  // The font and the palette are found from the end: a file too short for
  // them has no place where its cells end.
  if (bytes.size() < kHeaderBytes + kTrailerBytes) return picture;
  const auto trailer = bytes.last(kTrailerBytes);
  picture.font =
      ArtFont{kIdfFontHeight, kIdfGlyphs, {trailer.begin(), trailer.begin() + kFontBytes}};
  picture.palette = paletteOf(trailer.last<kPaletteBytes>());
  if (!picture.page) return picture;
  CellWriter writer(*picture.page, columns, rowLimit);
  decodeCells(bytes.subspan(kHeaderBytes, bytes.size() - kHeaderBytes - kTrailerBytes), writer);
  picture.extent = writer.extent();
  return picture;
}

}  // namespace halfblock
