/*
 * Checks three small building blocks against literal expectations. They are text cut to a fixed
 * capacity, the mapping between CP437 bytes and Unicode, and the report text of a runtime error.
 * The comparison and glyph tests walk tables of rows and name the failing row, and no test shares
 * state with another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/counted_text.h"
#include "core/cp437.h"
#include "core/runtime_error.h"

namespace halfblock {
namespace {

TEST(CountedText, AssignmentCutsToCapacity) {
  CountedText<12> name = "A-VERY-LONG-NAME.ANS";
  EXPECT_EQ(name.view(), "A-VERY-LONG-");
  CountedText<10> parameters;
  parameters = "0;1;5;37;44";
  EXPECT_EQ(parameters.view(), "0;1;5;37;4");
  CountedText<3> shorter = name;
  EXPECT_EQ(shorter.view(), "A-V");
  shorter.append("xyz");
  EXPECT_EQ(shorter.size(), 3u);
}

// 0xE9 must sort above 0x7F, which a comparison of signed chars would reverse.
TEST(CountedText, ComparesBytesAsUnsignedWithAPrefixFirst) {
  struct Row {
    std::string a, b;
    int order;  // sign of a <=> b
  };
  const std::vector<Row> rows = {
      {"ABC", "ABC.ANS", -1},
      {"ABC.ANS", "ABC1.ANS", -1},
      {"ABC1.ANS", "ABCD.ANS", -1},
      {".", "..", -1},
      {"-X", ".", -1},
      {"Z", "\x80", -1},
      {"\xE9", "\x7F", 1},
      {"", "A", -1},
      {"SAME", "SAME", 0},
      {"b", "B", 1},
  };
  for (const Row& r : rows) {
    // The two sides have different capacities, so only the contents may decide the order. Text for
    // b must fit 12 bytes, or the row would compare a cut string.
    const CountedText<255> a = r.a;
    const CountedText<12> b = r.b;
    const auto c = a <=> b;
    const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
    EXPECT_EQ(sign, r.order) << r.a << " vs " << r.b;
  }
}

TEST(Cp437, GlyphsAndReverse) {
  struct Row {
    std::uint8_t byte;
    const char* utf8;
  };
  const std::vector<Row> rows = {
      {0, " "},   {1, "☺"},   {26, "→"},  {27, "←"},  {'A', "A"}, {127, "⌂"},      {176, "░"},
      {219, "█"}, {223, "▀"}, {220, "▄"}, {196, "─"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const Row& r : rows) {
    std::string out;
    appendCp437AsUtf8(out, r.byte);
    EXPECT_EQ(out, r.utf8) << int(r.byte);
  }
  // Starts at 1 because byte 0 also shows as a blank, and a space maps back to 32.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(unicodeToCp437(kCp437ToUnicode[b]), b) << b;
  EXPECT_EQ(unicodeToCp437(U' '), 32);
  EXPECT_EQ(unicodeToCp437(U'€'), -1);
}

TEST(RuntimeError, ReportText) {
  const ProgramExit e = runtimeError(2, error_location::kOpenFile);
  EXPECT_EQ(e.code, 2);
  EXPECT_EQ(e.report, "Runtime error 002 at 0001:0004.\r\n");
  EXPECT_EQ(runtimeError(203, error_location::kPageBufferRequest).report,
            "Runtime error 203 at 0002:0001.\r\n");
}

}  // namespace
}  // namespace halfblock
