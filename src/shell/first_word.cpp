/*
 * Cuts a display name down to the part Program::actOn hands to changeDirectory; a leading
 * separator gives an empty word.
 */
#include "shell/first_word.h"

namespace halfblock {

ShellText firstWord(const ShellText& text) {
  ShellText word;
  for (char c : text.view()) {
    if (c == '\\' || c == ' ') break;
    word.append(c);
  }
  return word;
}

}  // namespace halfblock
