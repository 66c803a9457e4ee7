#pragma once
// A real name as it shows in the information box's top border: each UTF-8
// character as its code page 437 glyph, "?" for one the code page lacks
// and for each byte that is not UTF-8, and cut to a width with "»" (175)
// as its last glyph when it is longer. The result is glyph bytes, for
// Console::writeGlyphs, so no byte of a name ever acts as a control code.
//
//   borderName("Ünïcode ☃.ans", 30) == "\x9a" "n\x8b" "code ?.ans"

#include <string>
#include <string_view>

namespace halfblock {

inline constexpr char kCutMark = '\xaf';  // "»"
inline constexpr char kNoGlyph = '?';

std::string borderName(std::string_view realName, std::size_t width);

}  // namespace halfblock
