// ADF, by byte offset:
//      0  1 byte      version
//      1  192 bytes   an EGA palette of 64 entries
//    193  4096 bytes  the font, 16 bytes a glyph
//   4289  the cells, as in BIN, 80 columns a row
// The format has 16 background colours: attribute bit 7 is never blink.

#include "decoders/binary_art.h"
#include "decoders/byte_reader.h"
#include "decoders/cell_writer.h"
#include "decoders/palette.h"

namespace halfblock {
namespace {

constexpr std::int32_t kAdfColumns = 80;
constexpr std::int32_t kAdfFontHeight = 16;
constexpr std::int32_t kAdfGlyphs = 256;
constexpr std::size_t kAdfFontBytes = kAdfFontHeight * kAdfGlyphs;  // 4096

}  // namespace

DecodedPicture decodeAdf(std::span<const std::uint8_t> bytes, std::int32_t rowLimit) {
  DecodedPicture picture = pictureWithPage(kAdfColumns, rowLimit);
  picture.iceColours = true;
  ByteReader reader(bytes);
  reader.take(1);  // the version tells nothing the rest does not
  const auto palette = reader.take(kEgaPaletteBytes);
  const auto font = reader.take(kAdfFontBytes);
  if (palette.size() == kEgaPaletteBytes) {
    picture.palette = egaPaletteOf(palette.first<kEgaPaletteBytes>());
  }
  if (font.size() < kAdfFontBytes) return picture;
  picture.font = ArtFont{kAdfFontHeight, kAdfGlyphs, {font.begin(), font.end()}};
  if (!picture.page) return picture;
  CellWriter writer(*picture.page, kAdfColumns, rowLimit);
  writer.expect(static_cast<std::int64_t>(reader.left() / 2));
  writer.putPairs(reader.rest());
  picture.extent = writer.extent();
  return picture;
}

}  // namespace halfblock
