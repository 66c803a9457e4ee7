#pragma once
// Display texts of catalogue entries. The shell cuts a drive or directory
// name out of this text (at its first backslash or blank) and the viewer
// opens the file it names, so its form is fixed:
//
//   file        the name, padded with blanks to 12 characters
//   drive       the letter and ":", padded to 12 ("C:" + 10 blanks)
//   directory   the name and "\", padded to 12; a 12-character name gives
//               13 characters and no blank
//   no entry    12 blanks (indices 0 and below, and above entryCount)

#include <cstdint>
#include <string_view>

#include "catalogue/catalogue.h"
#include "core/counted_text.h"

namespace halfblock {

using DisplayText = CountedText<255>;

// The width every entry's text is padded to.
inline constexpr int kEntryNameWidth = 12;

DisplayText entryName(const Catalogue& catalogue, CatalogueIndex a);

// The real name of entry a, a file or a directory, when it differs from the
// short name the list shows (a long name, or one in lower case); empty when
// it does not, for drive entries and for indices that name no entry.
std::string_view fullName(const Catalogue& catalogue, CatalogueIndex a);

}  // namespace halfblock
