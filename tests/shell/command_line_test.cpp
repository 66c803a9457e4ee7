// The program's command line, as a shell would see it: each form's exit
// code and output. Off a terminal a form that would start the program ends
// with the terminal error (1), which shows that it got that far; every
// usage error (2) comes before the terminal is touched.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace halfblock {
namespace {

// The exit code alone does not show that a form reached the terminal check, so the rows that use
// this code expect kNoTerminal on standard error as well.
constexpr int kStarts = 1;
constexpr int kUsage = 2;
constexpr const char* kNoTerminal = "halfblock: standard input and output must be a terminal\n";

struct Form {
  const char* name;
  std::vector<std::string> arguments;  // "@" stands for the temporary tree
  int exitCode;
  std::string out;  // what standard output begins with
  // An "@" in this text is expanded before the comparison; one in out is not.
  std::string err;  // standard error, whole
  // GoogleTest finds this function through the type of its argument and prints the row's name in a
  // failure, in place of the raw bytes of the struct.
  friend void PrintTo(const Form& form, std::ostream* os) { *os << form.name; }
};

class CommandLineTest : public testing::TestWithParam<Form> {
 protected:
  // Runs before each form, so each has a fresh tree with a regular file, a directory and a pipe.
  // The pipe exists but is neither a file nor a directory, which the NotADirectoryOrFile row
  // needs.
  void SetUp() override {
    tree_.file("art.ans", "ART\r\n");
    tree_.directory("-dir");
    ::mkfifo(tree_.path("pipe").c_str(), 0600);
  }

  // Puts the tree's root in place of each "@": with the root /tmp/t, "@/art.ans" becomes
  // "/tmp/t/art.ans". The rows need this because they are written before the tree has a path. The
  // root's own path must hold no "@", since the search goes on inside the text just put in.
  std::string expand(const std::string& text) const {
    std::string out = text;
    for (auto at = out.find('@'); at != std::string::npos; at = out.find('@', at + 1)) {
      out.replace(at, 1, tree_.root().string());
    }
    return out;
  }

  testing_support::TempTree tree_;
};

TEST_P(CommandLineTest, GivesItsExitCodeAndOutput) {
  const Form& form = GetParam();
  std::vector<std::string> arguments;
  for (const std::string& a : form.arguments) arguments.push_back(expand(a));
  // The run gets a second directory as its scratch, apart from the tree that the operands name.
  testing_support::TempTree scratch;
  const testing_support::ProgramRun r = testing_support::runProgram({.program = HB_PROGRAM,
                                                                     .arguments = arguments,
                                                                     .scratch = scratch.root(),
                                                                     .environment = {}});
  EXPECT_EQ(r.exitCode, form.exitCode);
  // Only the beginning is compared, so the help may go on after its usage line without each row
  // repeating it.
  EXPECT_TRUE(r.out.starts_with(form.out)) << r.out;
  // Any text starts with an empty string, so the check above says nothing for a row that expects
  // no output. This one makes such a row fail if the program prints anything.
  if (form.out.empty()) {
    EXPECT_EQ(r.out, "");
  }
  // Compared whole, so an extra or missing line in an error message fails the row.
  EXPECT_EQ(r.err, expand(form.err));
}

const std::string kUsageStart = "usage: halfblock [--baud N] [--max-rows N] [DIR | FILE]\n";
// What follows the message for an unknown option: the usage line and no more, where --help prints
// further text. Strings in one file are built in the order they are defined, so this copy must
// stay below kUsageStart.
const std::string kShortUsage = kUsageStart;

// The rows go from the help and version forms, which end with 0, through forms that reach the
// terminal, to usage errors. An option's value may be the next argument or be joined with "=", and
// both ways are tried. In the last row the name holds the raw bytes 1B and 07, while the doubled
// backslashes in the message stand for the visible characters \x1B and \x07. The row names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineTest,
    testing::Values(
        Form{"Help", {"--help"}, 0, kUsageStart, ""}, Form{"ShortHelp", {"-h"}, 0, kUsageStart, ""},
        Form{"HelpWinsOverAnOperand", {"@/art.ans", "--help"}, 0, kUsageStart, ""},
        Form{"Version", {"--version"}, 0, "halfblock " HALFBLOCK_VERSION "\n", ""},
        Form{"NoOperandStarts", {}, kStarts, "", kNoTerminal},
        Form{"DirectoryStarts", {"@"}, kStarts, "", kNoTerminal},
        Form{"FileStarts", {"@/art.ans"}, kStarts, "", kNoTerminal},
        Form{"DashNameAfterDoubleDashStarts", {"--", "@/-dir"}, kStarts, "", kNoTerminal},
        Form{"LineRateStarts", {"--baud", "2400", "@/art.ans"}, kStarts, "", kNoTerminal},
        Form{"JoinedLineRateStarts", {"--baud=115200"}, kStarts, "", kNoTerminal},
        Form{"UnusualLineRate",
             {"--baud", "2401"},
             kUsage,
             "",
             "halfblock: --baud takes a line rate: 300, 600, 1200, 2400, 4800, 9600, 14400, "
             "19200, 28800, 33600, 38400, 57600 or 115200, not 2401 (see halfblock --help)\n"},
        Form{"LineRateNotANumber",
             {"--baud=fast"},
             kUsage,
             "",
             "halfblock: --baud takes a line rate: 300, 600, 1200, 2400, 4800, 9600, 14400, "
             "19200, 28800, 33600, 38400, 57600 or 115200, not fast (see halfblock --help)\n"},
        Form{"LineRateMissing",
             {"--baud"},
             kUsage,
             "",
             "halfblock: --baud needs a line rate (see halfblock --help)\n"},
        Form{"MissingPath",
             {"@/none"},
             kUsage,
             "",
             "halfblock: @/none: No such file or directory\n"},
        Form{"NotADirectoryOrFile",
             {"@/pipe"},
             kUsage,
             "",
             "halfblock: @/pipe: not a directory or a regular file\n"},
        Form{"FileUsedAsDirectory",
             {"@/art.ans/"},
             kUsage,
             "",
             "halfblock: @/art.ans/: Not a directory\n"},
        Form{"TwoOperands",
             {"@", "@/art.ans"},
             kUsage,
             "",
             "halfblock: one DIR or FILE at most (see halfblock --help)\n"},
        Form{"UnknownOptionIsNamedBeforeTheShortUsage",
             {"--colour", "@/art.ans"},
             kUsage,
             "",
             "halfblock: unknown option --colour (see halfblock --help)\n" + kShortUsage},
        Form{"UnknownShortOption",
             {"-x"},
             kUsage,
             "",
             "halfblock: unknown option -x (see halfblock --help)\n" + kShortUsage},
        Form{"ControlBytesInANameAreShownEscaped",
             {"@/\x1b]0;x\x07"},
             kUsage,
             "",
             "halfblock: @/\\x1B]0;x\\x07: No such file or directory\n"}),
    [](const testing::TestParamInfo<Form>& row) { return std::string(row.param.name); });

// The refused value goes between this text and kSeeHelp: for 24 the message ends with "not 24 (see
// halfblock --help)".
const std::string kRowLimits =
    "halfblock: --max-rows takes a number of rows from 25 to 1000000, not ";
const std::string kSeeHelp = " (see halfblock --help)\n";

// Both ends of the range are tried from each side: 25 and 1000000 start, 24 and 1000001 are
// refused. "-400" after the option is read as its value, not as an unknown option. With an empty
// value the message has two blanks after "not", one from each of the joined texts. The last row
// has two mistakes, and only the one in the row limit is reported.
INSTANTIATE_TEST_SUITE_P(
    RowLimits, CommandLineTest,
    testing::Values(
        Form{"FourHundredRowsStart", {"--max-rows", "400", "@/art.ans"}, kStarts, "", kNoTerminal},
        Form{"TheFewestRowsStart", {"--max-rows=25"}, kStarts, "", kNoTerminal},
        Form{"TheMostRowsStart",
             {"--baud", "2400", "--max-rows", "1000000"},
             kStarts,
             "",
             kNoTerminal},
        Form{"RowsMissing",
             {"@", "--max-rows"},
             kUsage,
             "",
             "halfblock: --max-rows needs a number of rows" + kSeeHelp},
        Form{"TooFewRows", {"--max-rows", "24"}, kUsage, "", kRowLimits + "24" + kSeeHelp},
        Form{"TooManyRows", {"--max-rows=1000001"}, kUsage, "", kRowLimits + "1000001" + kSeeHelp},
        Form{"NegativeRows", {"--max-rows", "-400"}, kUsage, "", kRowLimits + "-400" + kSeeHelp},
        Form{
            "RowsNotANumber", {"--max-rows=many", "@"}, kUsage, "", kRowLimits + "many" + kSeeHelp},
        Form{"RowsWithTrailingText",
             {"--max-rows", "400rows"},
             kUsage,
             "",
             kRowLimits + "400rows" + kSeeHelp},
        Form{"RowsEmpty", {"--max-rows="}, kUsage, "", kRowLimits + kSeeHelp},
        Form{"ARowLimitBeforeAMissingFileIsReadFirst",
             {"--max-rows", "24", "@/none"},
             kUsage,
             "",
             kRowLimits + "24" + kSeeHelp}),
    [](const testing::TestParamInfo<Form>& row) { return std::string(row.param.name); });

TEST(ProgramHelp, NamesTheScreenOfKeys) {
  testing_support::TempTree scratch;
  const testing_support::ProgramRun r = testing_support::runProgram({.program = HB_PROGRAM,
                                                                     .arguments = {"--help"},
                                                                     .scratch = scratch.root(),
                                                                     .environment = {}});
  EXPECT_EQ(r.exitCode, 0);
  // The Help row looks no further than the usage line, so this searches the rest of the text. The
  // line break is part of the sentence looked for, so wrapping the help differently fails the
  // test.
  EXPECT_NE(r.out.find("F1 or ? in the list or a\nview shows a screen of every key."),
            std::string::npos)
      << r.out;
}

// Names that the program could not show, checked as a user whom
// permissions stop (root reads everything): each is found out on the
// command line, before the terminal is touched.
struct UnreadableForm {
  const char* name;
  std::string operand;  // "@" stands for the temporary tree
  int exitCode;
  std::string err;
  friend void PrintTo(const UnreadableForm& form, std::ostream* os) { *os << form.name; }
};

// Empty, because the test builds its tree itself, after it knows that it will not be skipped.
class UnreadableOperandTest : public testing::TestWithParam<UnreadableForm> {};

// Does the same as CommandLineTest::expand for a root passed in, since this fixture has no tree.
// The message for noread holds "@" twice, and the loop replaces both.
std::string expanded(std::string text, const std::string& root) {
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, root);
  }
  return text;
}

TEST_P(UnreadableOperandTest, IsAUsageErrorBeforeTheTerminal) {
  namespace fs = std::filesystem;
  // Both checks come before anything is built: without another user, or where that user cannot run
  // the program, the rows would say nothing about permissions.
  const auto user = testing_support::unprivilegedUser();
  if (!user) GTEST_SKIP() << "no unprivileged user to check permissions with";
  if (!testing_support::canRunProgramAs(*user, HB_PROGRAM)) {
    GTEST_SKIP() << "the program cannot be run as user " << user->uid << " where it was built";
  }
  const UnreadableForm& form = GetParam();
  testing_support::TempTree tree;
  tree.file("art.ans", "ART\r\n");
  tree.file("locked.ans", "ART\r\n");
  tree.file("noread/art.ans", "ART\r\n");
  tree.file("closed/art.ans", "ART\r\n");
  // The other user must be able to pass through the root. Otherwise even the readable file would
  // fail, and the other rows would fail at the wrong place.
  fs::permissions(tree.root(), fs::perms(0755));
  fs::permissions(tree.path("locked.ans"), fs::perms::none);
  // The file inside can still be opened by its name, so the error expected for it comes from
  // listing the directory alone.
  fs::permissions(tree.path("noread"), fs::perms(0711));  // searchable, not listable
  // Group and others get nothing here, so the directory can be neither listed nor entered. The
  // expected message still names the listing.
  fs::permissions(tree.path("closed"), fs::perms(0700));
  testing_support::TempTree scratch;
  // The scratch directory belongs to whoever runs the test, so it is handed to the user that the
  // program will run as.
  ASSERT_EQ(::chown(scratch.root().c_str(), user->uid, user->gid), 0);
  const std::string root = tree.root().string();

  const testing_support::UnprivilegedRun run = testing_support::runUnprivileged(*user, [&] {
    const testing_support::ProgramRun r =
        testing_support::runProgram({.program = HB_PROGRAM,
                                     .arguments = {expanded(form.operand, root)},
                                     .scratch = scratch.root(),
                                     .environment = {}});
    // The whole result travels back as one string: exit code, blank, standard output, bar,
    // standard error. The readable file gives "1 |" and then the terminal error.
    return std::to_string(r.exitCode) + " " + r.out + "|" + r.err;
  });
  // Checked first, because the output is a result in the form above only if the run finished.
  ASSERT_EQ(run.outcome, testing_support::UnprivilegedRun::Outcome::kFinished) << run.output;
  // Nothing stands between the blank and the bar, so this also requires that standard output is
  // empty.
  EXPECT_EQ(run.output, std::to_string(form.exitCode) + " |" + expanded(form.err, root));
}

// The first row is the control: the same user in the same tree gets as far as the terminal, so the
// errors in the other rows come from the permissions of what they name.
INSTANTIATE_TEST_SUITE_P(
    Names, UnreadableOperandTest,
    testing::Values(
        UnreadableForm{"AReadableFileStarts", "@/art.ans", kStarts, kNoTerminal},
        UnreadableForm{"AFileThatDoesNotOpen", "@/locked.ans", kUsage,
                       "halfblock: @/locked.ans: Permission denied\n"},
        UnreadableForm{"AFileInADirectoryThatCannotBeListed", "@/noread/art.ans", kUsage,
                       "halfblock: @/noread/art.ans: the directory @/noread cannot be listed: "
                       "Permission denied\n"},
        UnreadableForm{"AFileInADirectoryThatCannotBeEntered", "@/closed/art.ans", kUsage,
                       "halfblock: @/closed/art.ans: the directory @/closed cannot be listed: "
                       "Permission denied\n"}),
    [](const testing::TestParamInfo<UnreadableForm>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace halfblock
