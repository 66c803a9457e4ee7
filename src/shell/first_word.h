#pragma once

#include "core/counted_text.h"

namespace halfblock {

using ShellText = CountedText<255>;

// The characters of text before its first "\" or " ": the drive or
// directory name inside a display name such as "ART\        ".
ShellText firstWord(const ShellText& text);

}  // namespace halfblock
