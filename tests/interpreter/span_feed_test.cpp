// feedBytes against feedByte on the cases where a span could go its own way:
// runs that fold, start off the page or cross the load's bound, flags
// applied once per run, sequences collected in one loop (cut anywhere,
// restarted by ESC, wrapping the collector's index), colour commands
// gathered into one change and parameter edge values.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "art_machine.h"
#include "interpreter/feed_check.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

// Just outside the final bytes 0x40-0x7E.
constexpr int kFirstFinalByteBelow = 0x3F;
constexpr int kLastFinalByteAbove = 0x7F;

struct SpanCase {
  const char* name;
  std::string text;
  bool iceColours = false;
  friend void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }
};

std::string sgrWith(const std::string& parameter) {
  return ESC "[" + parameter + "m" + std::string(90, 'p') + ESC "[" + parameter + "H" + "q" +
         ESC "[" + parameter + "A" + "r";
}

// Row 400, column 70 and column 80 (row numbers above 255 wrap, so it moves there).
#define LAST_ROW ESC "[255B" ESC "[144B"
#define COLUMN_70 LAST_ROW ESC "[69C"
#define COLUMN_80 LAST_ROW ESC "[79C"

std::vector<SpanCase> textCases() {
  return {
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
      {"ColourSequencesBackToBack", ESC "[0;1;37;44m"
                                        "ab" ESC "[44;0m" ESC "[1;0m"
                                        "c" ESC "[31;5;42;1m" ESC "[1;31;42;5;33;44m"
                                        "d" ESC "[m" ESC "[;m"
                                        "e"},
      {"ColourSequencesWithIceColours",
       ESC "[0;5;37;44m"
           "ab" ESC "[5;0m"
           "c" ESC "[0;5m" ESC "[6;25;5m"
           "d" ESC "[?33l"
           "e" ESC "[5m" ESC "[?33h" ESC "[5m"
           "f",
       true},
      {"EscapeInsideSequences", ESC "[1;3" ESC "[32mx" ESC "[" ESC ESC "[1mz" ESC ESC "[Ky" ESC},
      {"OtherFinalBytes", ESC "[@a" ESC "[!xb" ESC "[6nc" ESC "[pd" ESC "[1;1Re" ESC "[~f" ESC
                              "[2Jg" ESC "[3;4fh" ESC "[Ki"},
      {"SequencesNotStartingWithBracket", ESC "(1;2@xm"
                                              "a" ESC "A"
                                              "b" ESC "]0;title\x07m"
                                              "c" ESC "1;32m"
                                              "d"},
  };
}

void addSequenceEndCases(std::vector<SpanCase>& cases) {
  // Every byte from below the final bytes to above them, ending ESC "[" at
  // its third byte and later, then ESC "(" (where only a letter ends it).
  std::string everyEnd;
  for (int b = kFirstFinalByteBelow; b <= kLastFinalByteAbove; ++b) {
    const char end = static_cast<char>(b);
    everyEnd += ESC "[" + std::string(1, end) + "a" ESC "[12" + end + "b" ESC "(" + end + "c";
  }
  cases.push_back({"EveryFinalByte", everyEnd});
  // Sequences whose index wraps past 255 and overwrites the ESC, then end
  // in a final byte or a letter or are restarted by an ESC, at lengths
  // around the wrap.
  for (const std::size_t length : {252u, 253u, 254u, 255u, 256u, 300u, 600u}) {
    const std::string digits(length, '7');
    const std::string separators(length, ';');
    cases.push_back({"OverlongSequence", ESC "[" + digits + "@m" ESC "(" + separators +
                                             ESC "[1mafter" ESC "(" + separators + "Hx" ESC "[" +
                                             digits + ESC "[32my"});
  }
  for (const char* parameter :
       {"4294967295", "2147483648", "-2147483648", "$FF", "$", " 5", "5 ", "--5", "1;", ";1"}) {
    cases.push_back({"Parameter", sgrWith(parameter)});
  }
}

void addColourValueCases(std::vector<SpanCase>& cases) {
  // Colour values read straight from the text: wrapping and overflowing
  // values, empty pieces, forms that are no plain digits, and parameter
  // texts of 9 to 12 bytes, of which only the first 10 count.
  for (const char* parameter : {"",
                                "256",
                                "286",
                                "$1F",
                                "-1",
                                "+31",
                                " 1",
                                "1 ",
                                "1;;31",
                                ";;",
                                ";",
                                "1;31;",
                                "0031",
                                "2147483647",
                                "2147483678",
                                "4294967326",
                                "9999999999",
                                "0000000037",
                                "000000000037",
                                "1;31;42;5",
                                "1;31;42;5;",
                                "1;31;42;5;3",
                                "1;31;42;5;0",
                                "0;1;31;4;44",
                                "00000000031",
                                "1;31;42;5;33",
                                "31;1;0;5;1;42;7",
                                "1;3?m",
                                "1:31"}) {
    for (const bool iceColours : {false, true}) {
      cases.push_back({"ColourParameter",
                       ESC "[1;5;31;44m" + sgrWith(parameter) + ESC "[1;5;" + parameter +
                           "mz" ESC "[" + parameter + ";5mw",
                       iceColours});
    }
  }
}

void addFlagAndRunCases(std::vector<SpanCase>& cases) {
  for (const bool iceColours : {false, true}) {
    cases.push_back({"BoldAndBlinkTogether",
                     ESC "[1;5m"
                         "a" ESC "[0;1;5m"
                         "b" ESC "[5;1;25m"
                         "c" ESC "[25;5;0;1m"
                         "d" ESC "[6m"
                         "e" ESC "[1;0;6m"
                         "f" ESC "[;5m"
                         "g" ESC "[5;m"
                         "h" ESC "[?33l" ESC "[1;5m"
                         "i" ESC "[?33h" ESC "[6;1m"
                         "j",
                     iceColours});
  }
  // Runs of every short length, each in its own colour over older Cells,
  // in the middle of the page and ending at its last Cell.
  std::string everyLength = std::string(400, 'o');
  std::string everyLengthAtTheEnd = LAST_ROW + std::string(80, 'o');
  for (int length = 1; length <= 12; ++length) {
    std::string run;
    for (int i = 0; i < length; ++i) run += static_cast<char>('a' + i);
    const std::string colour = ESC "[3" + std::to_string(length % 8) + "m";
    everyLength += ESC "[1;" + std::to_string(length * 3) + "H" + colour + run;
    everyLengthAtTheEnd +=
        ESC "[80D" ESC "[" + std::to_string(kScreenColumns - length) + "C" + colour + run;
  }
  cases.push_back({"RunsOfEveryLength", everyLength});
  cases.push_back({"RunsOfEveryLengthEndingThePage", everyLengthAtTheEnd});
}

std::vector<SpanCase> spanCases() {
  std::vector<SpanCase> cases = textCases();
  addSequenceEndCases(cases);
  addColourValueCases(cases);
  addFlagAndRunCases(cases);
  return cases;
}

// Spans take their fastest path only well before their end: each case is
// also fed twice over (the second time every sequence is one already met)
// with text behind it.
constexpr std::size_t kTextBehind = 96;
std::string insideLongerText(const std::string& text) {
  return text + text + std::string(kTextBehind, 'z');
}

class SpanFeedTest : public testing::TestWithParam<SpanCase> {};

// Whole, and cut at every place, the spans give the byte-by-byte state.
TEST_P(SpanFeedTest, GivesTheStateOfFeedingByteByByte) {
  for (const std::string& text : {GetParam().text, insideLongerText(GetParam().text)}) {
    const auto bytes = bytesOf(text);
    EXPECT_EQ(spanFeedDifference(bytes, {}, GetParam().iceColours, kClassicPage), "");
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      ASSERT_EQ(spanFeedDifference(bytes, {cut}, GetParam().iceColours, kClassicPage), "")
          << "cut at " << cut << " of " << bytes.size();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpanFeedTest, testing::ValuesIn(spanCases()),
                         [](const testing::TestParamInfo<SpanCase>& param) {
                           return std::string(param.param.name) + std::to_string(param.index);
                         });

// On wider pages, and on one whose row limit lies within the cases' reach
// (so that it also grows to its limit), every case still agrees, cut at
// every fifth place.
constexpr std::size_t kWideCutStep = 5;
}  // namespace
void PrintTo(const PageGeometry& geometry, std::ostream* os) {
  *os << geometry.columns << " x " << geometry.rowLimit;
}
namespace {
class SpanFeedWidthTest : public testing::TestWithParam<std::tuple<SpanCase, PageGeometry>> {};

TEST_P(SpanFeedWidthTest, GivesTheStateOfFeedingByteByByte) {
  const auto& [c, geometry] = GetParam();
  for (const std::string& text : {c.text, insideLongerText(c.text)}) {
    const auto bytes = bytesOf(text);
    EXPECT_EQ(spanFeedDifference(bytes, {}, c.iceColours, geometry), "");
    for (std::size_t cut = 0; cut <= bytes.size(); cut += kWideCutStep) {
      ASSERT_EQ(spanFeedDifference(bytes, {cut}, c.iceColours, geometry), "")
          << "cut at " << cut << " of " << bytes.size();
    }
  }
}

std::string widthCaseName(const testing::TestParamInfo<std::tuple<SpanCase, PageGeometry>>& info) {
  return std::string(std::get<SpanCase>(info.param).name) + std::to_string(info.index) + "Width" +
         std::to_string(std::get<PageGeometry>(info.param).columns);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpanFeedWidthTest,
                         testing::Combine(testing::ValuesIn(spanCases()),
                                          testing::Values(PageGeometry{160, 400},
                                                          PageGeometry{1450, 30})),
                         widthCaseName);

// Cells already on the page stay where no byte reaches, wherever they end.
TEST(SpanFeedOlderCellsTest, KeepsCellsNoByteReaches) {
  std::string art;
  for (int row = 1; row <= 12; ++row) {
    art += ESC "[" + std::to_string(row) + ";" + std::to_string(row * 6) + "H" ESC "[3" +
           std::to_string(row % 8) + "m" + std::string(static_cast<std::size_t>(row), 'r') +
           ESC "[5C" + std::string(3, 's') + "\r\n";
  }
  art += std::string(kTextBehind, 'z');
  for (const std::size_t older : {kRowBytes * 3 + 7, kRowBytes * 12, 63999}) {
    std::vector<std::uint8_t> cells(older, 0x5A);
    cells.back() = 1;
    EXPECT_EQ(spanFeedDifference(bytesOf(art), {}, false, kClassicPage, cells), "")
        << older << " bytes";
  }
}

// The span stops at the byte after which the position passes 64000.
TEST(SpanFeedStopTest, StopsAtTheByteThatPassesTheBound) {
  ArtMachine machine;
  auto page = Page::allocate(kClassicPage);
  machine.interpreter.startPage(*page);
  const std::string text = std::string(COLUMN_80) + "xyz";
  const std::size_t fed = machine.interpreter.feedBytes(bytesOf(text));
  EXPECT_EQ(fed, text.size() - 1);
  EXPECT_EQ(machine.interpreter.position(), kClassicPageBytes + kCellBytes);
  EXPECT_EQ(machine.interpreter.feedBytes(bytesOf("more")), 0u);
}

}  // namespace
}  // namespace halfblock
