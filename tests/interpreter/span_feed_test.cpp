// feedBytes against feedByte on the cases where a span could go its own way:
// runs that fold, start off the page or cross the load's bound, flags
// applied once per run, unfinished sequences and parameter edge values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "span_check.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

struct SpanCase {
  const char* name;
  std::string text;
  bool iceColours = false;
};

std::string sgrWith(const std::string& parameter) {
  return ESC "[" + parameter + "m" + std::string(90, 'p') + ESC "[" + parameter + "H" + "q" +
         ESC "[" + parameter + "A" + "r";
}

// Row 400, column 70 and column 80 (row numbers above 255 wrap, so it moves there).
#define LAST_ROW ESC "[255B" ESC "[144B"
#define COLUMN_70 LAST_ROW ESC "[69C"
#define COLUMN_80 LAST_ROW ESC "[79C"

std::vector<SpanCase> spanCases() {
  std::vector<SpanCase> cases = {
      {"RunCrossingColumn80", std::string(75, 'a') + std::string(170, 'b')},
      {"RunAfterFarColumn", ESC "[1;200H" + std::string(300, 'c')},
      {"RunCrossingPosition64000", COLUMN_70 + std::string(40, 'd') + "never fed"},
      {"RunReachingPosition64000", std::string(COLUMN_80) + "efgh"},
      {"TextAfterRestoreWithNothingSaved", ESC "[u" + std::string(200, 'e')},
      {"BoldThenPlain", ESC "[1;31m"
                            "bold" ESC "[0m"
                            "plain" ESC "[1m"
                            "\r\nagain"},
      {"BlinkWithIceColours",
       ESC "[5;44m"
           "bright" ESC "[25m"
           "dim",
       true},
      {"ThreeHundredBytesWithoutFinal", ESC "[" + std::string(300, '1') + "after"},
      {"LineEndsBetweenRuns", "ab\r\ncd\n\ref\r\r\n\ngh"},
  };
  for (const char* parameter :
       {"4294967295", "2147483648", "-2147483648", "$FF", "$", " 5", "5 ", "--5", "1;", ";1"}) {
    cases.push_back({"Parameter", sgrWith(parameter)});
  }
  return cases;
}

class SpanFeedTest : public testing::TestWithParam<SpanCase> {};

// Whole, and cut at every place, the spans give the byte-by-byte state.
TEST_P(SpanFeedTest, GivesTheStateOfFeedingByteByByte) {
  const auto bytes = bytesOf(GetParam().text);
  EXPECT_EQ(spanFeedDifference(bytes, {}, GetParam().iceColours), "");
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    ASSERT_EQ(spanFeedDifference(bytes, {cut}, GetParam().iceColours), "") << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpanFeedTest, testing::ValuesIn(spanCases()),
                         [](const testing::TestParamInfo<SpanCase>& param) {
                           return std::string(param.param.name) + std::to_string(param.index);
                         });

// The span stops at the byte after which the position passes 64000.
TEST(SpanFeedStopTest, StopsAtTheByteThatPassesTheBound) {
  ArtMachine machine;
  auto page = allocatePageBuffer();
  machine.interpreter.startPage(*page);
  const std::string text = std::string(COLUMN_80) + "xyz";
  const std::size_t fed = machine.interpreter.feedBytes(bytesOf(text));
  EXPECT_EQ(fed, text.size() - 1);
  EXPECT_EQ(machine.interpreter.position(), kPageBytes + kCellBytes);
  EXPECT_EQ(machine.interpreter.feedBytes(bytesOf("more")), 0u);
}

}  // namespace
}  // namespace halfblock
