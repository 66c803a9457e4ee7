/*
 * Decides a picture's format from three kinds of evidence: its leading bytes, its SAUCE record and
 * its name. One helper examines each kind and returns an empty optional when it settles nothing.
 * chooseFormat asks them in that order and takes the first answer, with ANSI as the fallback, so
 * every input yields a format.
 */
#include "formats/format_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace halfblock {
namespace {

constexpr std::array<std::uint8_t, 5> kXbinId = {'X', 'B', 'I', 'N', 26};
constexpr std::array<std::uint8_t, 4> kIdfId = {4, '1', '.', '4'};

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> head, const std::array<std::uint8_t, N>& id) {
  // The size test must come first: std::equal reads N bytes of head without checking that they
  // exist.
  return head.size() >= N && std::equal(id.begin(), id.end(), head.begin());
}

std::optional<FormatChoice> byHeader(std::span<const std::uint8_t> head) {
  if (startsWith(head, kXbinId)) return FormatChoice{ArtFormat::kXbin};
  if (startsWith(head, kIdfId)) return FormatChoice{ArtFormat::kIdf};
  return std::nullopt;
}

std::optional<FormatChoice> byRecord(const SauceRecord& record) {
  switch (record.dataType) {
    case sauce_type::kBinaryText: {
      // The record counts the width in pairs of columns; 0 says nothing.
      const std::int32_t columns = record.fileType * 2;
      // A file type of 80 gives 160 columns; the largest, 255, gives 510, which fits because the
      // product is an int.
      return FormatChoice{ArtFormat::kBin, columns == 0 ? kDefaultBinColumns : columns,
                          (record.flags & kNonBlinkFlag) != 0};
    }
    case sauce_type::kXbin:
      return FormatChoice{ArtFormat::kXbin};
    case sauce_type::kCharacter:
      if (record.fileType <= sauce_type::kLastAnsiFile) return FormatChoice{ArtFormat::kAnsi};
      if (record.fileType == sauce_type::kPcBoardFile) return FormatChoice{ArtFormat::kPcBoard};
      if (record.fileType == sauce_type::kAvatarFile) return FormatChoice{ArtFormat::kAvatar};
      // Character file type 3, or one above 5, leaves the decision to the name.
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Only x is raised, so b must already be upper case. The cast keeps bytes from 0x80 on
           // from reaching toupper as negative values.
           return std::toupper(static_cast<unsigned char>(x)) == y;
         });
}

struct NamedFormat {
  std::string_view extension;  // upper case
  FormatChoice choice;
};
constexpr std::array<NamedFormat, 6> kExtensions = {{
    {"BIN", {ArtFormat::kBin, kDefaultBinColumns}},
    {"XB", {ArtFormat::kXbin}},
    {"ADF", {ArtFormat::kAdf}},
    {"IDF", {ArtFormat::kIdf}},
    {"PCB", {ArtFormat::kPcBoard}},
    {"AVT", {ArtFormat::kAvatar}},
}};

std::optional<FormatChoice> byName(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // A dot in a directory does no harm: "a.b/c" gives "b/c", which matches no entry.
  const std::string_view extension = name.substr(dot + 1);
  for (const NamedFormat& named : kExtensions) {
    if (sameLetters(extension, named.extension)) return named.choice;
  }
  return std::nullopt;
}

}  // namespace

FormatChoice chooseFormat(std::span<const std::uint8_t> head,
                          const std::optional<SauceRecord>& record, std::string_view name) {
  if (auto choice = byHeader(head)) return *choice;
  if (record) {
    if (auto choice = byRecord(*record)) return *choice;
  }
  if (auto choice = byName(name)) return *choice;
  return FormatChoice{ArtFormat::kAnsi};
}

}  // namespace halfblock
