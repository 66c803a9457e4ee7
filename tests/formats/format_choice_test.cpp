/*
 * Checks how the art format is chosen from three sources in a fixed order: an identifier at the
 * start of the file, then the SAUCE record, then the extension of the file name, with ANSI when
 * none of them decides. One parameterised test runs all the cases, and each group of cases leaves
 * the stronger sources empty or undecided so that the rule it is about gets its turn. Many cases
 * also give a weaker source that points to another format, which shows that the order holds.
 */
#include "formats/format_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::caseName;

SauceRecord record(std::uint8_t dataType, std::uint8_t fileType, std::uint8_t flags = 0) {
  SauceRecord made;
  made.dataType = dataType;
  made.fileType = fileType;
  made.flags = flags;
  return made;
}

const SauceRecord kAnsiRecord = record(1, 1);
// For binary text the file type holds half the width, so 40 means 80 columns.
const SauceRecord kBinRecord80 = record(5, 40);

// The inputs stand in the order in which the rules look at them. The name becomes part of the
// test's name, so it must differ from the others in its group.
struct ChoiceCase {
  std::string name;
  std::string head;
  std::optional<SauceRecord> record;
  std::string fileName;
  FormatChoice expected;
};

class ChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, TakesTheFirstRuleThatHolds) {
  const ChoiceCase& c = GetParam();
  // The span only borrows the bytes of the case's string, which lives as long as the test's
  // parameter.
  const auto head = std::span(reinterpret_cast<const std::uint8_t*>(c.head.data()), c.head.size());
  EXPECT_EQ(chooseFormat(head, c.record, c.fileName), c.expected);
}

const FormatChoice kAnsi{ArtFormat::kAnsi};
const FormatChoice kXbin{ArtFormat::kXbin};
const FormatChoice kIdf{ArtFormat::kIdf};

// An identifier must match in full: four letters without the byte 26, or 1.3 in place of 1.4, fall
// through to the later rules. The IDF strings are written in two pieces because a hex escape takes
// in every hex digit that follows, so "\x041" would be the single byte 0x41.
INSTANTIATE_TEST_SUITE_P(Header, ChoiceTest,
                         testing::Values(ChoiceCase{"xbin id over an ansi record and name",
                                                    "XBIN\x1a", kAnsiRecord, "A.ANS", kXbin},
                                         ChoiceCase{"idf id over a bin record and name",
                                                    "\x04"
                                                    "1.4",
                                                    kBinRecord80, "A.XB", kIdf},
                                         ChoiceCase{"xbin without its byte 26 is not a header",
                                                    "XBIN ", std::nullopt, "A.ANS", kAnsi},
                                         ChoiceCase{"a cut xbin id is not a header", "XBIN",
                                                    std::nullopt, "A", kAnsi},
                                         ChoiceCase{"another idf version is not a header",
                                                    "\x04"
                                                    "1.3",
                                                    std::nullopt, "A", kAnsi},
                                         ChoiceCase{"an empty file", "", std::nullopt, "", kAnsi}),
                         caseName<ChoiceCase>);

// The head is empty here, so the record is the first source that can decide. With data type 1,
// file types 0 to 2 give ANSI, 4 PCBoard and 5 Avatar, while 3 and 8 leave the choice to the name.
// With data type 5 the width is twice the file type, so 255 gives 510, which no longer fits in a
// byte; a file type of 0 gives 160.
INSTANTIATE_TEST_SUITE_P(
    Record, ChoiceTest,
    testing::Values(
        ChoiceCase{"binary text gives its width", "", kBinRecord80, "A.XB", {ArtFormat::kBin, 80}},
        ChoiceCase{
            "binary text of the widest width", "", record(5, 255), "A", {ArtFormat::kBin, 510}},
        ChoiceCase{"binary text without a width is 160 wide",
                   "",
                   record(5, 0),
                   "A",
                   {ArtFormat::kBin, 160}},
        ChoiceCase{"xbin over a bin name", "", record(6, 0), "A.BIN", kXbin},
        ChoiceCase{"pcboard over an avatar name", "", record(1, 4), "A.AVT", {ArtFormat::kPcBoard}},
        ChoiceCase{"avatar over a pcboard name", "", record(1, 5), "A.PCB", {ArtFormat::kAvatar}},
        ChoiceCase{"ascii over a bin name", "", record(1, 0), "A.BIN", kAnsi},
        ChoiceCase{"ansi over a bin name", "", kAnsiRecord, "A.BIN", kAnsi},
        ChoiceCase{"ansi's iCE colours are the layout's, not the choice's", "", record(1, 1, 1),
                   "A", kAnsi},
        ChoiceCase{"ansimation over an xbin name", "", record(1, 2), "A.XB", kAnsi},
        ChoiceCase{"rip leaves it to the name", "", record(1, 3), "A.PCB", {ArtFormat::kPcBoard}},
        ChoiceCase{"tundra leaves it to the name", "", record(1, 8), "A.XB", kXbin},
        ChoiceCase{
            "no data type leaves it to the name", "", record(0, 0), "A.ADF", {ArtFormat::kAdf}},
        ChoiceCase{"an executable leaves it to the name", "", record(8, 0), "A.IDF", kIdf}),
    caseName<ChoiceCase>);

// Without a record only the text after the last dot of the last path component counts, in either
// case of letters, and it must match as a whole: BINX is not BIN, and in PACK.BIN/ART the dot
// belongs to the directory. A BIN name carries no width, so 160 is taken. The last case has a head
// that is no identifier.
INSTANTIATE_TEST_SUITE_P(
    Name, ChoiceTest,
    testing::Values(ChoiceCase{"bin", "", std::nullopt, "ART.BIN", {ArtFormat::kBin, 160}},
                    ChoiceCase{"xb in lower case", "", std::nullopt, "art.xb", kXbin},
                    ChoiceCase{"adf in mixed case", "", std::nullopt, "art.Adf", {ArtFormat::kAdf}},
                    ChoiceCase{"idf", "", std::nullopt, "ART.IDF", kIdf},
                    ChoiceCase{"pcb", "", std::nullopt, "ART.PCB", {ArtFormat::kPcBoard}},
                    ChoiceCase{"avt", "", std::nullopt, "ART.AVT", {ArtFormat::kAvatar}},
                    ChoiceCase{"a path", "", std::nullopt, "pack/ART.XB", kXbin},
                    ChoiceCase{"a directory's extension is not the file's", "", std::nullopt,
                               "PACK.BIN/ART", kAnsi},
                    ChoiceCase{"only the last extension counts", "", std::nullopt, "ART.BIN.ANS",
                               kAnsi},
                    ChoiceCase{"a longer extension", "", std::nullopt, "ART.BINX", kAnsi},
                    ChoiceCase{"a shorter extension", "", std::nullopt, "ART.X", kAnsi},
                    ChoiceCase{"no extension", "", std::nullopt, "ARTBIN", kAnsi},
                    ChoiceCase{"the usual ansi", "\x1b[0m", std::nullopt, "ART.ANS", kAnsi}),
    caseName<ChoiceCase>);

}  // namespace
}  // namespace halfblock
