// halfblock-render as a program: real files in a temporary directory, its
// output and exit code as a shell would see them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/sauce_record.h"
#include "support/temp_tree.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

// Writes small pieces of ANSI art to a temporary tree, runs the program on them and checks the
// colour text or the --cells dump it prints. The fixture offers two ways in: run gives the program
// a file or redirected input, runPiped feeds bytes through a pipe, and linesOf then cuts the
// output into rows. In the dump a header line gives the extent, and each following line is one row
// of four-digit hex cells, character before attribute. The suites cover page shape, SAUCE records
// and iCE colours, failures, playing at a line rate, colour forms and standard input.
#define ESC "\x1b"

using testing_support::ProgramRun;
using ToolRun = ProgramRun;

std::vector<std::string> linesOf(const std::string& text) {
  // A final newline adds no empty line, so the result's size is the number of rows printed; empty
  // text gives no lines at all.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RenderToolTest : public testing::Test {
 protected:
  fs::path writeFile(const std::string& name, const std::string& bytes) {
    tree_.file(name, bytes);
    return tree_.path(name);
  }

  // Standard input is /dev/null unless a test says otherwise, so a program that reads it meets the
  // end at once instead of waiting.
  ToolRun run(std::vector<std::string> arguments, const fs::path& input = "/dev/null",
              std::vector<std::pair<std::string, std::string>> environment = {}) {
    const ToolRun r = testing_support::runProgram({.program = HALFBLOCK_RENDER_PATH,
                                                   .arguments = std::move(arguments),
                                                   .scratch = tree_.root(),
                                                   .input = input,
                                                   .environment = std::move(environment)});
    if (r.exitCode < 0) ADD_FAILURE() << "cannot run " << HALFBLOCK_RENDER_PATH;
    return r;
  }

  // The tool with `bytes` written into a pipe on its standard input.
  ToolRun runPiped(std::vector<std::string> arguments, const std::string& bytes) {
    const ToolRun r = testing_support::runProgram({.program = HALFBLOCK_RENDER_PATH,
                                                   .arguments = std::move(arguments),
                                                   .scratch = tree_.root(),
                                                   .environment = {},
                                                   .pipedInput = bytes});
    if (r.exitCode < 0) ADD_FAILURE() << "cannot run " << HALFBLOCK_RENDER_PATH;
    return r;
  }

  testing_support::TempTree tree_;
};

TEST_F(RenderToolTest, PrintsTheArtInColour) {
  // The text ends at byte 26, so SAUCE00 must not appear. SGR 1;31 gives the bright red 255;85;85,
  // and 0;44 goes back to grey, now on blue. Byte DB is the full block of the code page, expected
  // as U+2588. Each printed row ends with a reset before its newline.
  const fs::path art = writeFile("art.ans", "Hi " ESC "[1;31mthere\r\n" ESC
                                            "[0;44m\xDB\r\n\x1a"
                                            "SAUCE00");
  const ToolRun r = run({art.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "\x1b[0;38;2;170;170;170;48;2;0;0;0mHi \x1b[0;38;2;255;85;85;48;2;0;0;0mthere\x1b[0m\n"
            "\x1b[0;38;2;170;170;170;48;2;0;0;170m\u2588\x1b[0m\n");
}

// With --max-rows 400, the page of old: 400 rows of 80 columns, the last
// cell reached through the moves.
TEST_F(RenderToolTest, DumpsTheCells) {
  // Row 255 and 145 down is row 400; column 1 and 79 to the right is column 80. Z therefore lands
  // in the last cell.
  const fs::path art =
      writeFile("art.ans", "A" ESC "[1;37;44mB\r\n" ESC "[255;1H" ESC "[145B" ESC "[79CZ");
  const ToolRun r = run({"--max-rows", "400", "--cells", art.string()});
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 401u);
  // 400 rows of 80 cells at two bytes each: 400 * 80 * 2 = 64000, the position just after the last
  // cell.
  EXPECT_EQ(lines[0], "extent 64000");
  // 41 is 'A' with attribute 07, grey on black; 42 is 'B' with 1F, white on blue; 0000 is a cell
  // that was not written.
  EXPECT_EQ(lines[1].substr(0, 14), "4107 421F 0000");
  // Four digits a cell with one blank between cells: 80 * 5 - 1 = 399 characters.
  EXPECT_EQ(lines[1].size(), 80u * 5 - 1);
  EXPECT_EQ(lines[400].substr(lines[400].size() - 9), "0000 5A1F");
}

// Lines "x" each ended by CR LF.
std::string lines(int count) {
  // After the last CR LF the cursor stands on the row below the last "x", which counts towards the
  // extent but adds no row to the dump.
  std::string art;
  for (int i = 0; i < count; ++i) art += "x\r\n";
  return art;
}

std::string widthRecord(unsigned short columns) {
  testing_support::SauceFields fields{"Wide", "Author", "Group"};
  fields.dataType = 1;
  fields.fileType = 1;
  // The record's width field; the expected header names it only when the page is wider than 80
  // columns.
  fields.typeInfo1 = columns;
  return testing_support::sauceRecord(fields);
}

// The dump's shape: its first line, how many rows follow, how many cells
// each has.
struct DumpCase {
  const char* name;
  std::vector<std::string> options;
  std::string file;
  std::string header;
  // Rows of cells only; the header line comes on top of them.
  std::size_t rows;
  std::size_t cells;
  friend void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.name; }
};

class RenderDumpShapeTest : public RenderToolTest, public testing::WithParamInterface<DumpCase> {};

TEST_P(RenderDumpShapeTest, HoldsTheRowsReachedAtThePagesWidth) {
  const DumpCase& c = GetParam();
  std::vector<std::string> arguments = c.options;
  arguments.push_back("--cells");
  arguments.push_back(writeFile("art.ans", c.file).string());
  const ToolRun r = run(arguments);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> dump = linesOf(r.out);
  ASSERT_EQ(dump.size(), c.rows + 1);
  EXPECT_EQ(dump.front(), c.header);
  for (std::size_t row = 1; row < dump.size(); ++row) {
    // Stops at the first wrong row, so that a wrong width does not report a thousand rows one
    // after another.
    ASSERT_EQ(dump[row].size(), c.cells * 5 - 1) << "row " << row;
  }
}

// The extent follows the final cursor at two bytes a cell. 399 full lines and an "x" make 399 *
// 160 + 2 = 63842; 600 lines at 160 columns make 600 * 320 = 192000. After ESC[H it is 0 although
// 450 rows are still dumped. With the limit at 500, row 501 would begin at 80000 and the "x" there
// brings it to 80002. Short art fills up to 400 rows, unless --max-rows asks for fewer.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderDumpShapeTest,
    testing::Values(
        DumpCase{"80 columns under 400 rows", {}, "AB", "extent 4", 400, 80},
        DumpCase{"400 rows of 80 columns exactly", {}, lines(399) + "x", "extent 63842", 400, 80},
        DumpCase{"160 columns from the record",
                 {},
                 "AB" + widthRecord(160),
                 "extent 4 columns 160",
                 400,
                 160},
        DumpCase{"a width below 80 leaves 80", {}, "AB" + widthRecord(40), "extent 4", 400, 80},
        DumpCase{"a tall picture", {}, lines(1000), "extent 160000", 1000, 80},
        DumpCase{"a tall picture of 160 columns",
                 {},
                 lines(600) + widthRecord(160),
                 "extent 192000 columns 160",
                 600,
                 160},
        DumpCase{
            "rows drawn below the final cursor", {}, lines(450) + ESC "[H", "extent 0", 450, 80},
        DumpCase{"a tall picture stops at the row limit",
                 {"--max-rows", "500"},
                 lines(1000),
                 "extent 80002",
                 500,
                 80},
        DumpCase{"never more rows than the limit", {"--max-rows=25"}, "AB", "extent 4", 25, 80}),
    [](const testing::TestParamInfo<DumpCase>& param) {
      // GoogleTest takes only letters, digits and underscores in these names, so "a tall picture"
      // becomes "a_tall_picture". Two names must not become equal by this.
      std::string name = param.param.name;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return name;
    });

// The colour text of a wide picture holds every column; of a tall one,
// every row.
TEST_F(RenderToolTest, PrintsEveryRowReachedAtThePagesWidth) {
  // After "A" the cursor is in column 2, and 158 to the right is column 160, the last one. The 158
  // cells skipped have to come out as blanks; the colour sequences hold none, so a plain count of
  // blanks is enough.
  const std::string wideRow = "A" ESC "[158CZ";
  const ToolRun wide = run({writeFile("wide.ans", wideRow + widthRecord(160)).string()});
  EXPECT_EQ(wide.exitCode, 0);
  const std::vector<std::string> wideLines = linesOf(wide.out);
  ASSERT_EQ(wideLines.size(), 1u);
  EXPECT_TRUE(wideLines[0].ends_with("Z\x1b[0m")) << wideLines[0];
  EXPECT_EQ(std::count(wideLines[0].begin(), wideLines[0].end(), ' '), 158);

  const ToolRun tall = run({writeFile("tall.ans", lines(5000)).string()});
  EXPECT_EQ(tall.exitCode, 0);
  // The cursor ends on row 5001, but that row holds nothing and must not be printed.
  EXPECT_EQ(linesOf(tall.out).size(), 5000u);
}

// A file read as the viewer reads it: the text ends at the record, and a
// file with iCE colours shows bit 7 as a bright background in both forms.
struct ReadingCase {
  const char* name;
  std::string file;
  // Three cells of four digits and the two blanks between them: 14 characters.
  std::string firstCells;  // --cells: row 1, columns 1-3
  std::string colourText;  // the colour text, whole
};

class RenderReadingTest : public RenderToolTest, public testing::WithParamInterface<ReadingCase> {};

TEST_P(RenderReadingTest, ShowsTheArtAsTheViewerDoes) {
  const ReadingCase& c = GetParam();
  // One file goes through both forms, because a reading rule applied in only one of them would
  // show up as a mismatch here.
  const fs::path art = writeFile("art.ans", c.file);
  const ToolRun cells = run({"--cells", art.string()});
  EXPECT_EQ(cells.exitCode, 0);
  const std::vector<std::string> lines = linesOf(cells.out);
  ASSERT_EQ(lines.size(), 401u);
  EXPECT_EQ(lines[1].substr(0, 14), c.firstCells);
  const ToolRun colour = run({art.string()});
  EXPECT_EQ(colour.exitCode, 0);
  EXPECT_EQ(colour.out, c.colourText);
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

testing_support::SauceFields iceFields() {
  testing_support::SauceFields fields{"Title", "Author", "Group"};
  fields.dataType = 1;
  fields.fileType = 1;
  // Bit 0 of the flags turns on iCE colours, in which SGR 5 makes the background bright.
  fields.flags = 1;
  return fields;
}

// Macros, so that they join the string literals next to them. These two go with attributes 17 and
// 97 in the dump: the foreground is the same, and bit 7 turns the blue background 0;0;170 into
// 85;85;255.
#define GREY_ON_BLUE "\x1b[0;38;2;170;170;170;48;2;0;0;170m"
#define GREY_ON_LIGHT_BLUE "\x1b[0;38;2;170;170;170;48;2;85;85;255m"

// In the case cut short, the ten repeated settings draw nothing but add 50 bytes: 7 + 50 + 80
// makes a file of 137, longer than a whole 128-byte record, though the record inside it is not
// complete. The last three cases use the same SGR 5;44: it gives 97 when the record or ESC[?33h
// turns iCE colours on, and plain 17 otherwise.
INSTANTIATE_TEST_SUITE_P(
    Files, RenderReadingTest,
    testing::Values(
        ReadingCase{"the record is not drawn",
                    ESC "[44mAB" + testing_support::sauceRecord({"Title", "Author", "Group"}),
                    "4117 4217 0000", GREY_ON_BLUE "AB\x1b[0m\n"},
        ReadingCase{"a comment block is not drawn",
                    ESC "[44mAB" + testing_support::commentBlock(1) +
                        [] {
                          testing_support::SauceFields f{"Title", "Author", "Group"};
                          // The record has to count the one comment line that commentBlock(1) puts
                          // before it, so that the start of the block can be found.
                          f.comments = 1;
                          return testing_support::sauceRecord(f);
                        }(),
                    "4117 4217 0000", GREY_ON_BLUE "AB\x1b[0m\n"},
        ReadingCase{"a record cut short is not drawn",
                    ESC "[44mAB" + repeated(ESC "[44m", 10) +
                        testing_support::sauceRecord({"Title", "Author", "Group"}).substr(0, 80),
                    "4117 4217 0000", GREY_ON_BLUE "AB\x1b[0m\n"},
        ReadingCase{"iCE colours from the record",
                    ESC "[5;44mAB" + testing_support::sauceRecord(iceFields()), "4197 4297 0000",
                    GREY_ON_LIGHT_BLUE "AB\x1b[0m\n"},
        ReadingCase{"iCE colours from the text", ESC "[?33h" ESC "[5;44mAB", "4197 4297 0000",
                    GREY_ON_LIGHT_BLUE "AB\x1b[0m\n"},
        ReadingCase{"no iCE colours: SGR 5 does nothing", ESC "[5;44mAB", "4117 4217 0000",
                    GREY_ON_BLUE "AB\x1b[0m\n"}),
    [](const testing::TestParamInfo<ReadingCase>& param) {
      std::string name = param.param.name;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return name;
    });

TEST_F(RenderToolTest, StopsWhereTheArtRunsPastThePage) {
  // Row 255 and 255 down is row 510, far below the limit of 400.
  const fs::path art = writeFile("long.ans", ESC "[255;1H" ESC "[255Bgone");
  const ToolRun r = run({"--max-rows=400", "--cells", art.string()});
  EXPECT_EQ(r.exitCode, 0);
  // Row 510 starts at 509 * 160 = 81440. The extent stays there, so not even the first letter of
  // "gone" moved the cursor on.
  EXPECT_EQ(linesOf(r.out).front(), "extent 81440");
  EXPECT_EQ(r.out.find("67"), std::string::npos);  // no 'g' reached a cell
}

// Every byte value a file can put into cells comes out as a glyph; the only
// escape sequences in the output are the tool's own colour settings.
TEST_F(RenderToolTest, NoByteOfTheFileReachesTheTerminalAsItself) {
  std::string every;
  for (int b = 0; b < 256; ++b) {
    // Byte 26 would end the text and 27 would start a sequence, taking the bytes after it out of
    // the test.
    if (b != 27 && b != 26) every += static_cast<char>(b);
  }
  const ToolRun r = run({writeFile("bytes.ans", every).string()});
  ASSERT_EQ(r.exitCode, 0);
  for (std::size_t i = 0; i < r.out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(r.out[i]);
    if (byte == '\x1b') {
      const std::size_t end = r.out.find('m', i);
      // Needed before the next line, which works out a length from end; without a match that
      // length would be meaningless.
      ASSERT_NE(end, std::string::npos);
      // Skips ESC and the bracket and stops before 'm', which leaves only the parameters: digits
      // and semicolons.
      const std::string parameters = r.out.substr(i + 2, end - i - 2);
      EXPECT_EQ(r.out[i + 1], '[');
      EXPECT_EQ(parameters.find_first_not_of("0123456789;"), std::string::npos) << parameters;
      // Goes on at the 'm', and the loop's own step then passes it, so the sequence's bytes are
      // not judged as text.
      i = end;
    } else {
      // Bytes of UTF-8 glyphs are 0x80 and above and pass; among the control bytes only the
      // newline between rows may appear.
      EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "byte " << int{byte} << " at " << i;
    }
  }
}

TEST_F(RenderToolTest, AnEmptyFilePrintsNothing) {
  const ToolRun r = run({writeFile("empty.ans", "").string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
}

struct FailureCase {
  std::string name;
  std::string file;  // inside the test's directory
  std::string reason;
};

class RenderToolFailureTest : public RenderToolTest,
                              public testing::WithParamInterface<FailureCase> {};

TEST_P(RenderToolFailureTest, NamesTheFileAndTheReason) {
  // Made for both cases, though only one names it. A directory can be opened for reading on POSIX
  // systems and fails only when it is read, so it takes a different path to its error than a
  // missing file does.
  fs::create_directory(tree_.root() / "folder");
  const std::string path = (tree_.root() / GetParam().file).string();
  const ToolRun r = run({path});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "halfblock-render: " + path + ": " + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RenderToolFailureTest,
    testing::Values(FailureCase{"missing", "missing.ans", "No such file or directory"},
                    FailureCase{"directory", "folder", "Is a directory"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST_F(RenderToolTest, ANameIsShownWithoutItsControlBytes) {
  // The file is not created, so its name is sure to land in an error message, where the raw ESC
  // and BEL could act on a terminal.
  const ToolRun r = run({(tree_.root() / "bad\x1b]0;name\x07.ans").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("bad\\x1B]0;name\\x07.ans: No such file or directory"), std::string::npos);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

TEST_F(RenderToolTest, HelpPrintsUsage) {
  const ToolRun r = run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(
      r.out.rfind("usage: halfblock-render [--cells | --colour=FORM] [--max-rows N] FILE [ENTRY]\n",
                  0),
      0u);
  EXPECT_NE(r.out.find(
                "\n       halfblock-render --baud N [--colour=FORM] [--max-rows N] FILE [ENTRY]\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\n       halfblock-render --list ARCHIVE\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST_F(RenderToolTest, ABadLineRateIsAUsageErrorOfOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const std::string rates =
      "300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 33600, 38400, 57600 or 115200";
  const std::string seeHelp = " (see halfblock-render --help)\n";
  // The files named here are not written: the usage error has to come before any file is opened,
  // or the exit code would be 1. "--baud art.ans" takes the file name as the rate. An empty rate
  // leaves two blanks after "not", one from the message and one from seeHelp.
  const std::vector<Case> cases = {
      {{"art.ans", "--baud"}, "--baud needs a line rate" + seeHelp},
      {{"--baud", "art.ans"}, "--baud takes a line rate: " + rates + ", not art.ans" + seeHelp},
      {{"--baud=2401", "art.ans"}, "--baud takes a line rate: " + rates + ", not 2401" + seeHelp},
      {{"--baud=", "art.ans"}, "--baud takes a line rate: " + rates + ", not " + seeHelp},
      {{"--baud=9600", "--cells", "art.ans"},
       "--baud plays colour text, so it cannot go with --cells" + seeHelp},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.error;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "halfblock-render: " + c.error);
  }
}

TEST_F(RenderToolTest, PlayingNeedsATerminal) {
  const fs::path art = writeFile("art.ans", "AB");
  // Both rates are accepted ones and the file exists, so the only thing left to refuse is the
  // captured output, which is not a terminal.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--baud", "2400", art.string()}, {"--baud=115200", "--colour=16", art.string()}}) {
    const ToolRun r = run(arguments);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "halfblock-render: --baud plays in a terminal, and standard output is not one\n");
  }
}

TEST_F(RenderToolTest, ColoursTakeTheFormAskedForAndStay24BitOffATerminal) {
  const fs::path art = writeFile("red.ans", "A" ESC "[1;31mB");
  struct Form {
    const char* name;
    std::vector<std::string> options;
    std::string out;
  };
  // With 256 colours the nearest fixed one is taken. Grey 170 goes to 248, which is grey 168,
  // closer than the cube's 175; the red 255;85;85 goes to 203, which is 255;95;95; black goes to
  // 16. With 16 colours, bright red is code 91.
  const std::vector<Form> forms = {
      {"a file keeps every colour, whatever the terminal",
       {},
       ESC "[0;38;2;170;170;170;48;2;0;0;0mA" ESC "[0;38;2;255;85;85;48;2;0;0;0mB" ESC "[0m\n"},
      {"truecolor",
       {"--colour=truecolor"},
       ESC "[0;38;2;170;170;170;48;2;0;0;0mA" ESC "[0;38;2;255;85;85;48;2;0;0;0mB" ESC "[0m\n"},
      {"xterm's fixed colours",
       {"--colour=256"},
       ESC "[0;38;5;248;48;5;16mA" ESC "[0;38;5;203;48;5;16mB" ESC "[0m\n"},
      {"the 16 ANSI colours", {"--colour=16"}, ESC "[0;37;40mA" ESC "[0;91;40mB" ESC "[0m\n"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> arguments = f.options;
    arguments.push_back(art.string());
    // These settings describe a terminal that does not announce 24-bit colour. The first form has
    // to ignore them, since the output goes to no terminal.
    const ToolRun r = run(arguments, "/dev/null", {{"TERM", "xterm"}, {"COLORTERM", ""}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, f.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(RenderToolTest, ADashReadsStandardInput) {
  // The literal is split after \x1a because the 'a' of "after" is a hex digit and would be read as
  // part of the escape.
  const fs::path art = writeFile("input.ans", "I" ESC
                                              "[1;31mN\x1a"
                                              "after the end");
  // Here standard input is the file itself, redirected, not a pipe; the dump must match the one
  // made from the path.
  const ToolRun fromInput = run({"--cells", "-"}, art);
  const ToolRun fromFile = run({"--cells", art.string()});
  EXPECT_EQ(fromInput.exitCode, 0);
  EXPECT_EQ(fromInput.err, "");
  EXPECT_EQ(linesOf(fromInput.out).at(1).substr(0, 9), "4907 4E0C");
  EXPECT_EQ(fromInput.out, fromFile.out);
}

// Art longer than one read from a pipe, ending in a record that must not be
// drawn: found only once the pipe has been read to its end.
std::string longArtWithARecord() {
  std::string art;
  // A row is 7 bytes of colour, 70 letters and CR LF, so 2000 rows make 158,000 bytes before the
  // record. Colour and letter change from row to row, so a piece lost or read twice would alter
  // the output.
  for (int row = 0; row < 2000; ++row)
    art += ESC "[0;3" + std::to_string(row % 8) + "m" +
           std::string(70, static_cast<char>('A' + row % 26)) + "\r\n";
  return art + testing_support::sauceRecord({"Title", "Author", "Group"});
}

TEST_F(RenderToolTest, APipeIsReadToItsEndAndItsRecordIsFound) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a short piece with a record",
       ESC "[44mAB" + testing_support::sauceRecord({"Title", "Author", "Group"})},
      {"longer than one read", longArtWithARecord()},
      {"a byte 26 ends the text", "I" ESC "[1;31mN\x1a"
                                  "after the end"},
      {"nothing at all", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same bytes also go into a file, whose output is the reference: nothing is expected here
    // beyond pipe and file agreeing.
    const fs::path file = writeFile("piped.ans", c.bytes);
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"--cells"}, {}}) {
      std::vector<std::string> fromPipe = options;
      fromPipe.push_back("-");
      std::vector<std::string> fromFile = options;
      fromFile.push_back(file.string());
      const ToolRun piped = runPiped(fromPipe, c.bytes);
      EXPECT_EQ(piped.exitCode, 0);
      EXPECT_EQ(piped.err, "");
      EXPECT_EQ(piped.out, run(fromFile).out);
    }
  }
}

TEST_F(RenderToolTest, APipeIsReadUpTo64MiB) {
  // 67,108,864 bytes. Exactly this many are accepted and one more is refused, which fixes the
  // limit from both sides.
  constexpr std::size_t kLimit = std::size_t{64} << 20;
  const ToolRun whole = runPiped({"--max-rows", "400", "--cells", "-"}, std::string(kLimit, 'x'));
  EXPECT_EQ(whole.exitCode, 0);
  EXPECT_EQ(whole.err, "");
  // The page ends at 400 * 160 = 64000, and the first "x" past it makes 64002; the rest of the
  // input does not count.
  EXPECT_EQ(linesOf(whole.out).front(), "extent 64002");

  const ToolRun over = runPiped({"--cells", "-"}, std::string(kLimit + 1, 'x'));
  EXPECT_EQ(over.exitCode, 1);
  // The input is refused whole, not cut at the limit and drawn as an archive entry is.
  EXPECT_EQ(over.out, "");
  EXPECT_EQ(over.err,
            "halfblock-render: standard input: more than 64 MiB, the most read from a pipe or a "
            "terminal\n");
}

TEST_F(RenderToolTest, PlayingCannotReadTheArtFromStandardInput) {
  // Standard output is no terminal here either, so this also fixes which complaint comes first:
  // the one about the command line.
  const ToolRun r = runPiped({"--baud", "9600", "-"}, "AB");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "halfblock-render: --baud reads keys from standard input, so it cannot play - (see "
            "halfblock-render --help)\n");
}

TEST_F(RenderToolTest, AFileNamedLikeAnOptionFollowsADoubleDash) {
  const fs::path art = writeFile("-x.ans", "x");
  std::error_code ignored;
  // The name has to reach the program bare, since a full path would not begin with a dash, so the
  // test moves into the tree for the run. The working directory belongs to the whole process and
  // is put back before anything is checked; the error code overload keeps a failure to return from
  // throwing.
  const ToolRun r = [&] {
    const fs::path previous = fs::current_path();
    fs::current_path(tree_.root());
    ToolRun result = run({"--cells", "--", "-x.ans"});
    fs::current_path(previous, ignored);
    return result;
  }();
  EXPECT_EQ(r.exitCode, 0);
  // 78 is 'x' in the default attribute 07, so the name after "--" was opened as a file.
  EXPECT_EQ(linesOf(r.out).at(1).substr(0, 4), "7807");
}

}  // namespace
}  // namespace halfblock
