/*
 * Hands the file's bytes to the decoder of the chosen format.
 */
#include "decoders/binary_art.h"

namespace halfblock {

DecodedPicture decodeBinaryArt(const FormatChoice& choice, std::span<const std::uint8_t> bytes,
                               std::int32_t rowLimit) {
  switch (choice.format) {
    case ArtFormat::kXbin:
      return decodeXbin(bytes, rowLimit);
    case ArtFormat::kAdf:
      return decodeAdf(bytes, rowLimit);
    case ArtFormat::kIdf:
      return decodeIdf(bytes, rowLimit);
    // Every format not named above is read as BIN, so a text format would come out as cells.
    default:
      return decodeBin(bytes, choice.columns, choice.iceColours, rowLimit);
  }
}

}  // namespace halfblock
