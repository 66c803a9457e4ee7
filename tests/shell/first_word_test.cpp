/*
 * Checks that firstWord gives the text before the first backslash or blank: empty if one comes
 * first, the whole text if there is none, and 255 characters at most, even from 300.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/first_word.h"

namespace halfblock {
namespace {

TEST(FirstWord, CutsAtTheFirstBackslashOrBlank) {
  struct Row {
    std::string text, word;
  };
  const std::vector<Row> rows = {
      {"", ""},
      {"\\", ""},
      {" ", ""},
      {"A B", "A"},
      {"ART", "ART"},
      {"ART\\       ", "ART"},
      {"C:          ", "C:"},
      {"..\\         ", ".."},
      {".\\          ", "."},
      {"ABCDEFGH.IJK\\", "ABCDEFGH.IJK"},
      {"A\\B C", "A"},
      {std::string(300, 'x'), std::string(255, 'x')},
  };
  for (const Row& r : rows) EXPECT_EQ(firstWord(ShellText(r.text)).view(), r.word) << r.text;
}

}  // namespace
}  // namespace halfblock
