// halfblock-render's command line, as a shell would see it: each form's
// exit code and output. Every usage error (2) says in its first line what
// was wrong; an unknown option or a wrong count of operands is followed by
// the short usage.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

// Runs the program once for each row of a table and compares the exit code, the start of standard
// output and the whole of standard error. Two tables feed the same test body, one for the general
// forms and one for the row limit; in their arguments and expected errors "@" is replaced by the
// temporary tree's path, which is known only when the test runs. Two tests stand apart: one looks
// for the option names in the help, the other runs the program as a user who may not read the
// file. Exit code 2 is kept for a wrong command line, and 1 for a file that fails.
constexpr int kUsage = 2;
// Both the start of what --help prints and the tail of some usage errors, so a change to the usage
// is made here once for the whole table.
const std::string kShortUsage =
    "usage: halfblock-render [--cells | --colour=FORM] [--max-rows N] FILE [ENTRY]\n"
    "       halfblock-render --baud N [--colour=FORM] [--max-rows N] FILE [ENTRY]\n"
    "       halfblock-render --list ARCHIVE\n";
// Begins with a blank and ends the line, so it is appended straight to a message and kShortUsage
// can follow it directly.
const std::string kSeeHelp = " (see halfblock-render --help)\n";

// "@" stands for the temporary tree.
std::string expanded(std::string text, const std::string& root) {
  // Puts root in place of the one character: with root /tmp/t, "@/art.ans" becomes
  // "/tmp/t/art.ans". The search goes on one character after the place where root was put in, and
  // a text without "@" comes back unchanged.
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, root);
  }
  return text;
}

struct Form {
  const char* name;
  // May hold "@", as may err; out is compared as it stands.
  std::vector<std::string> arguments;
  int exitCode;
  std::string out;  // what standard output begins with; empty: nothing at all
  std::string err;  // standard error, whole
  friend void PrintTo(const Form& form, std::ostream* os) { *os << form.name; }
};

class RenderCommandLineTest : public testing::TestWithParam<Form> {
 protected:
  // Three characters, so a dump of this file begins with "extent 6": two for each cell.
  void SetUp() override { tree_.file("art.ans", "ART"); }
  testing_support::TempTree tree_;
};

TEST_P(RenderCommandLineTest, GivesItsExitCodeAndOutput) {
  const Form& form = GetParam();
  std::vector<std::string> arguments;
  for (const std::string& a : form.arguments) arguments.push_back(expanded(a, tree_.root()));
  // A directory apart from tree_, so that anything the run leaves in its scratch does not land
  // beside the art.
  testing_support::TempTree scratch;
  const testing_support::ProgramRun r =
      testing_support::runProgram({.program = HALFBLOCK_RENDER_PATH,
                                   .arguments = arguments,
                                   .scratch = scratch.root(),
                                   .environment = {}});
  EXPECT_EQ(r.exitCode, form.exitCode);
  EXPECT_TRUE(r.out.starts_with(form.out)) << r.out;
  // Any text starts with an empty string, so the check above would pass whatever was printed; a
  // form that expects nothing needs this comparison.
  if (form.out.empty()) {
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(r.err, expanded(form.err, tree_.root()));
}

// An unknown option and a wrong number of operands bring the short usage; a bad or missing option
// value, or options that exclude each other, bring only the pointer to --help. The file exists in
// these forms, so an error cannot come from a missing one. An entry asked of a plain file exits
// with 1, because the command line itself was well formed. HALFBLOCK_VERSION is joined to its
// neighbours as a string literal and so must be one.
INSTANTIATE_TEST_SUITE_P(
    Forms, RenderCommandLineTest,
    testing::Values(
        Form{"Version", {"--version"}, 0, "halfblock-render " HALFBLOCK_VERSION "\n", ""},
        Form{"VersionWinsOverAFile", {"@/art.ans", "--version"}, 0, "halfblock-render ", ""},
        Form{"Help", {"--help"}, 0, kShortUsage, ""}, Form{"ShortHelp", {"-h"}, 0, kShortUsage, ""},
        Form{"AFileRenders", {"--cells", "@/art.ans"}, 0, "extent 6\n", ""},
        Form{"UnknownOptionIsNamedBeforeTheShortUsage",
             {"--bogus", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: unknown option --bogus" + kSeeHelp + kShortUsage},
        Form{"UnknownShortOption",
             {"-x", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: unknown option -x" + kSeeHelp + kShortUsage},
        Form{"AnOptionNameIsShownWithoutItsControlBytes",
             {"--\x1b]0;x\x07", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: unknown option --\\x1B]0;x\\x07" + kSeeHelp + kShortUsage},
        Form{"UnknownColourForm",
             {"--colour=88", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: --colour takes truecolor, 256 or 16, not 88" + kSeeHelp},
        Form{"ColourWithoutAForm",
             {"--colour", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: --colour needs a form: truecolor, 256 or 16" + kSeeHelp},
        Form{
            "NoFile", {}, kUsage, "", "halfblock-render: FILE is missing" + kSeeHelp + kShortUsage},
        Form{"ThreeOperands",
             {"@/art.ans", "ENTRY", "MORE"},
             kUsage,
             "",
             "halfblock-render: one FILE and one ENTRY at most" + kSeeHelp + kShortUsage},
        Form{"AnEntryOfAFileThatIsNoArchive",
             {"@/art.ans", "ENTRY"},
             1,
             "",
             "halfblock-render: @/art.ans: not an archive (ZIP, RAR, LHA, 7z or tar)\n"},
        Form{"ListWithoutAnArchive",
             {"--list"},
             kUsage,
             "",
             "halfblock-render: ARCHIVE is missing" + kSeeHelp + kShortUsage},
        Form{"ListTakesOneArchiveAlone",
             {"--list", "@/art.ans", "ENTRY"},
             kUsage,
             "",
             "halfblock-render: --list takes one ARCHIVE alone" + kSeeHelp + kShortUsage},
        Form{"ListPrintsNoCells",
             {"--list", "--cells", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: --list prints names, so it cannot go with --cells or --baud" +
                 kSeeHelp}),
    [](const testing::TestParamInfo<Form>& row) { return std::string(row.param.name); });

// Ends just before the refused value, which the cases append as it was typed. Both ends are tried
// from each side: 25 and 1000000 pass, 24 and 1000001 do not. "-400" after --max-rows is taken as
// its value, not as an unknown option. With an empty value, "not " meets the blank that opens
// kSeeHelp, so the message holds two blanks in a row.
const std::string kRowLimits = "--max-rows takes a number of rows from 25 to 1000000, not ";

// The row limit's forms: 400 rows of 80 columns print the page of old.
INSTANTIATE_TEST_SUITE_P(
    RowLimits, RenderCommandLineTest,
    testing::Values(
        Form{"FourHundredRows", {"--max-rows", "400", "--cells", "@/art.ans"}, 0, "extent 6\n", ""},
        Form{"TheFewestRows", {"--max-rows=25", "--cells", "@/art.ans"}, 0, "extent 6\n", ""},
        Form{"TheMostRows", {"--cells", "--max-rows=1000000", "@/art.ans"}, 0, "extent 6\n", ""},
        Form{"RowsMissing",
             {"@/art.ans", "--max-rows"},
             kUsage,
             "",
             "halfblock-render: --max-rows needs a number of rows" + kSeeHelp},
        Form{"TooFewRows",
             {"--max-rows", "24", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: " + kRowLimits + "24" + kSeeHelp},
        Form{"TooManyRows",
             {"--max-rows=1000001", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: " + kRowLimits + "1000001" + kSeeHelp},
        Form{"NegativeRows",
             {"--max-rows", "-400", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: " + kRowLimits + "-400" + kSeeHelp},
        Form{"RowsNotANumber",
             {"--max-rows=many", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: " + kRowLimits + "many" + kSeeHelp},
        Form{"RowsWithTrailingText",
             {"--max-rows", "400rows", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: " + kRowLimits + "400rows" + kSeeHelp},
        Form{"RowsEmpty",
             {"--max-rows=", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: " + kRowLimits + kSeeHelp},
        Form{"RowsTooLargeForANumber",
             {"--max-rows=99999999999", "@/art.ans"},
             kUsage,
             "",
             "halfblock-render: " + kRowLimits + "99999999999" + kSeeHelp}),
    [](const testing::TestParamInfo<Form>& row) { return std::string(row.param.name); });

TEST(RenderHelp, NamesEveryOption) {
  testing_support::TempTree scratch;
  const testing_support::ProgramRun r =
      testing_support::runProgram({.program = HALFBLOCK_RENDER_PATH,
                                   .arguments = {"--help"},
                                   .scratch = scratch.root(),
                                   .environment = {}});
  // Looks for each name anywhere in the text, so the help may be reordered or reworded freely as
  // long as the names stay.
  for (const char* option :
       {"--cells", "--colour=", "--baud N", "--max-rows N", "--list", "--help", "--version"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// Root reads everything, so a file that does not open is tried as a user
// whom permissions stop. The tool reads its file before it could take the
// terminal, so the one line is all that shows.
TEST(RenderUnreadableFile, NamesTheFileAndTheReason) {
  const auto user = testing_support::unprivilegedUser();
  if (!user) GTEST_SKIP() << "no unprivileged user to check permissions with";
  // The build directory may be closed to that user. Without this check, a program that could not
  // be started would look like a wrong answer from it.
  if (!testing_support::canRunProgramAs(*user, HALFBLOCK_RENDER_PATH)) {
    GTEST_SKIP() << "the program cannot be run as user " << user->uid << " where it was built";
  }
  testing_support::TempTree tree;
  tree.file("locked.ans", "ART");
  // The user has to be able to enter the tree. If the directory stopped them, the error would also
  // be "Permission denied" and the test would pass without the file's own mode being tried.
  fs::permissions(tree.root(), fs::perms(0755));
  fs::permissions(tree.path("locked.ans"), fs::perms::none);
  testing_support::TempTree scratch;
  // The run below uses this directory as the other user, who has to own it to write there.
  ASSERT_EQ(::chown(scratch.root().c_str(), user->uid, user->gid), 0);
  const std::string locked = tree.path("locked.ans").string();

  const testing_support::UnprivilegedRun run = testing_support::runUnprivileged(*user, [&] {
    const testing_support::ProgramRun r =
        testing_support::runProgram({.program = HALFBLOCK_RENDER_PATH,
                                     .arguments = {locked},
                                     .scratch = scratch.root(),
                                     .environment = {}});
    // The result comes back as one text, so the exit code and both streams are joined. In the
    // expected "1 |halfblock-render: ...", nothing between the blank and the bar means that
    // standard output was empty.
    return std::to_string(r.exitCode) + " " + r.out + "|" + r.err;
  });
  // Checked first, since the output is worth comparing only if the function ran to its end as that
  // user.
  ASSERT_EQ(run.outcome, testing_support::UnprivilegedRun::Outcome::kFinished) << run.output;
  EXPECT_EQ(run.output, "1 |halfblock-render: " + locked + ": Permission denied\n");
}

}  // namespace
}  // namespace halfblock
