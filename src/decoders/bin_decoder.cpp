// BIN: nothing but cells, two bytes each (character, then attribute), row
// after row. The file does not say its width; the SAUCE record or the
// caller does.

#include "decoders/binary_art.h"
#include "decoders/cell_writer.h"

namespace halfblock {

DecodedPicture decodeBin(std::span<const std::uint8_t> bytes, std::int32_t columns, bool iceColours,
                         std::int32_t rowLimit) {
  DecodedPicture picture = pictureWithPage(columns, rowLimit);
  picture.iceColours = iceColours;
  if (!picture.page) return picture;
  CellWriter writer(*picture.page, columns, rowLimit);
  writer.expect(static_cast<std::int64_t>(bytes.size() / 2));
  writer.putPairs(bytes);
  picture.extent = writer.extent();
  return picture;
}

}  // namespace halfblock
