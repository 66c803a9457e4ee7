#pragma once
// Which format a picture file is in, decided in one place. The first rule
// that holds decides:
//   1. the file's first bytes: "XBIN" and byte 26 is XBIN; byte 4 and "1.4"
//      is IDF;
//   2. its SAUCE record: data type 5 (binary text) is BIN, FileType x 2
//      columns wide; data type 6 is XBIN; data type 1 (character) is
//      PCBoard with file type 4, Avatar with 5, ANSI with 0 to 2;
//   3. its name's extension: .BIN (BIN, 160 columns), .XB, .ADF, .IDF, .PCB,
//      .AVT, in any case;
//   4. otherwise ANSI.
// SAUCE has no data type for ADF or IDF, so only their names or headers
// tell them. A BIN file's record gives its width and, in its flags' bit 0,
// iCE colours.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/sauce.h"

namespace halfblock {

enum class ArtFormat : std::uint8_t { kAnsi, kBin, kXbin, kAdf, kIdf, kPcBoard, kAvatar };

struct FormatChoice {
  ArtFormat format = ArtFormat::kAnsi;
  // BIN's width and colours, which the file itself does not hold; 0 and
  // false for the others (their files or records say).
  std::int32_t columns = 0;
  bool iceColours = false;
  friend bool operator==(const FormatChoice&, const FormatChoice&) = default;
};

// How many of the file's first bytes the choice looks at.
inline constexpr std::size_t kFormatHeadBytes = 5;
// A BIN file's width when no record gives one.
inline constexpr std::int32_t kDefaultBinColumns = 160;

// `head` is the start of the file (fewer bytes than kFormatHeadBytes for a
// short file), `record` its SAUCE record if it has one, and `name` its name
// (a path is fine: a directory's extension is never one).
FormatChoice chooseFormat(std::span<const std::uint8_t> head,
                          const std::optional<SauceRecord>& record, std::string_view name);

}  // namespace halfblock
