#pragma once
// The binary art formats: files that hold the cells themselves rather than
// text that draws them. Each decoder takes the file's bytes before its SAUCE
// record and gives the picture they hold.
//
// A damaged file (cut short, or claiming more than it holds) gives its cells
// as far as they are whole; the rest of the picture stays empty. Nothing a
// file holds makes a decoder fail. No picture has more than `rowLimit` rows.

#include <cstdint>
#include <span>

#include "decoders/decoded_picture.h"
#include "formats/format_choice.h"

namespace halfblock {

// BIN: character and attribute pairs, row after row, `columns` a row; iCE
// colours as the file's record says.
DecodedPicture decodeBin(std::span<const std::uint8_t> bytes, std::int32_t columns, bool iceColours,
                         std::int32_t rowLimit);

// XBIN: a header with the width, height and what follows, then an optional
// palette, an optional font, and the cells, plain or compressed row by row.
DecodedPicture decodeXbin(std::span<const std::uint8_t> bytes, std::int32_t rowLimit);

// ADF: a version byte, an EGA palette, a font, then cells 80 columns wide.
DecodedPicture decodeAdf(std::span<const std::uint8_t> bytes, std::int32_t rowLimit);

// IDF: a header with the picture's corners, run-length coded cells, then a
// font and a palette at the end of the file.
DecodedPicture decodeIdf(std::span<const std::uint8_t> bytes, std::int32_t rowLimit);

// Whether the format's file holds cells rather than text.
constexpr bool isBinaryArt(ArtFormat format) {
  return format == ArtFormat::kBin || format == ArtFormat::kXbin || format == ArtFormat::kAdf ||
         format == ArtFormat::kIdf;
}

// The decoder of the chosen binary format (isBinaryArt must hold), with BIN's
// width and colours as the choice gives them.
DecodedPicture decodeBinaryArt(const FormatChoice& choice, std::span<const std::uint8_t> bytes,
                               std::int32_t rowLimit);

}  // namespace halfblock
