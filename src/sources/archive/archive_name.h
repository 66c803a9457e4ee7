#pragma once
// An archive's stored names as CP437 bytes, the characters the screen shows.
// A name that is valid UTF-8 (what ZIP's UTF-8 flag, 7z, RAR5 and pax tar
// give) is decoded, each character taken to its CP437 byte, "?" where the
// code page has none; any other name is taken as CP437 already, the code
// page DOS packers stored names in. Control bytes stay the bytes they are:
// the screen draws them as CP437 glyphs, so none acts on a terminal.

#include <string>
#include <string_view>

namespace halfblock {

std::string nameAsCp437(std::string_view stored);
// The same glyphs written in UTF-8, for a terminal or a text of real names.
std::string nameAsGlyphText(std::string_view stored);

}  // namespace halfblock
