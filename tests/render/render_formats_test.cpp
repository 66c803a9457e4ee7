// halfblock-render on the binary formats: the cells as the file holds them,
// and the colour text in the file's own palette when it brings one.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "decoders/art_files.h"
#include "support/case_name.h"
#include "support/program_run.h"
#include "support/sauce_record.h"
#include "support/temp_tree.h"

namespace halfblock {
namespace {

using namespace testing_support;

// A BIN record: binary text 80 columns wide (FileType 40).
std::string binRecord() {
  SauceFields fields{"T", "A", "G"};
  fields.dataType = 5;
  fields.fileType = 40;
  return sauceRecord(fields);
}

// One row of 80 columns in the palette where colour k is (k, 2k, 63 - k).
std::string xbinWithPalette() {
  return xbinHeader(80, 1, xbin_flag::kPalette) + rampPalette() + cellsOf("XB", 0x1E);
}

struct RenderCase {
  std::string name;
  std::string fileName;
  std::string bytes;
  std::vector<std::string> options;
  std::string outStart;  // the output's first bytes
  friend void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }
};

class RenderFormatTest : public testing::TestWithParam<RenderCase> {
 protected:
  TempTree tree_;
};

TEST_P(RenderFormatTest, RendersTheFilesCells) {
  const RenderCase& c = GetParam();
  tree_.file(c.fileName, c.bytes);
  std::vector<std::string> arguments = c.options;
  arguments.push_back(tree_.path(c.fileName).string());
  const ProgramRun r = runProgram({.program = HALFBLOCK_RENDER_PATH,
                                   .arguments = std::move(arguments),
                                   .scratch = tree_.root(),
                                   .input = "/dev/null",
                                   .environment = {}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart);
}

// White on blue is 411F; yellow on red 424E. In the ramp palette colour 14
// is (14, 28, 49) and colour 1 is (1, 2, 62), stretched to 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderFormatTest,
    testing::Values(
        RenderCase{"BIN cells",
                   "ART.DAT",
                   cellsOf("A", 0x1F) + cellsOf("B", 0x4E) + binRecord(),
                   {"--cells"},
                   "extent 4\n411F 424E 0000 "},
        RenderCase{"BIN colour text",
                   "ART.DAT",
                   cellsOf("A", 0x1F) + cellsOf("B", 0x4E) + binRecord(),
                   {},
                   "\x1b[0;38;2;255;255;255;48;2;0;0;170mA"
                   "\x1b[0;38;2;255;255;85;48;2;170;0;0mB\x1b[0m\n"},
        RenderCase{
            "XBIN cells", "ART.XB", xbinWithPalette(), {"--cells"}, "extent 4\n581E 421E 0000 "},
        RenderCase{"XBIN colour text in its palette",
                   "ART.XB",
                   xbinWithPalette(),
                   {},
                   "\x1b[0;38;2;56;113;199;48;2;4;8;251mXB\x1b[0m\n"}),
    caseName<RenderCase>);

}  // namespace
}  // namespace halfblock
