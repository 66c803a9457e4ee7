// halfblock-render on art packs: an entry rendered as its file would be,
// the list of entries with names made safe, and entries it cannot render.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sources/archive/archive_maker.h"
#include "support/case_name.h"
#include "support/program_run.h"
#include "support/temp_tree.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

using testing_support::ArchiveForm;
using testing_support::caseName;
using testing_support::makeArchive;
using testing_support::MadeEntry;
using testing_support::ProgramRun;

// Builds archives in memory, writes them into a temporary tree that lasts for one test, and runs
// the built program on them. The fixture's write and run carry the tests: write returns the path
// to pass on, run returns the exit code with both output streams. Parameterised suites repeat one
// body over archive formats and over refusals, while the plain tests cover listing, a damaged
// archive and an oversized entry. Results are judged by comparing text, so a change in the
// program's wording has to be made here too.
const std::string kArt = "\x1b[1;33mPack\x1b[0;44m entry\r\n\x1a";

MadeEntry file(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), 0, 'A', MadeEntry::Kind::kFile};
}

class RenderArchiveTest : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    tree_.file(name, bytes);
    return tree_.path(name).string();
  }

  ProgramRun run(std::vector<std::string> arguments) {
    const ProgramRun r = testing_support::runProgram({.program = HALFBLOCK_RENDER_PATH,
                                                      .arguments = std::move(arguments),
                                                      .scratch = tree_.root(),
                                                      .environment = {}});
    // A negative code stands for a program that could not be run. ADD_FAILURE records that without
    // leaving the test, so the caller still gets a result and its own expectations still run.
    if (r.exitCode < 0) ADD_FAILURE() << "cannot run " << HALFBLOCK_RENDER_PATH;
    return r;
  }

  testing_support::TempTree tree_;
};

struct FormCase {
  std::string name;
  ArchiveForm form;
  // GoogleTest finds this through the argument's type; without it a failing case would be shown as
  // the raw bytes of the struct.
  friend void PrintTo(const FormCase& row, std::ostream* out) { *out << row.name; }
};

class RenderArchiveForms : public RenderArchiveTest,
                           public testing::WithParamInterface<FormCase> {};

TEST_P(RenderArchiveForms, AnEntryRendersAsItsFileDoes) {
  // The pack has no extension, so only its bytes can tell the format, and the second entry makes
  // the choice by name matter.
  const std::string pack =
      write("pack", makeArchive(GetParam().form, {file("DIR/ART.ANS", kArt), file("B.ANS", "b")}));
  const std::string alone = write("art.ans", kArt);
  for (const char* form : {"--cells", "--colour=16"}) {
    const ProgramRun fromPack = run({form, pack, "DIR/ART.ANS"});
    const ProgramRun fromFile = run({form, alone});
    EXPECT_EQ(fromPack.exitCode, 0) << fromPack.err;
    EXPECT_EQ(fromPack.err, "");
    EXPECT_EQ(fromPack.out, fromFile.out) << form;
  }
}

INSTANTIATE_TEST_SUITE_P(Render, RenderArchiveForms,
                         testing::Values(FormCase{"Zip", ArchiveForm::kZipDeflated},
                                         FormCase{"Tar", ArchiveForm::kTar},
                                         FormCase{"TarGz", ArchiveForm::kTarGz},
                                         FormCase{"SevenZip", ArchiveForm::k7z}),
                         caseName<FormCase>);

TEST_F(RenderArchiveTest, ListsEveryEntryOneALineWithNamesMadeSafe) {
  // The UTF-8 name has to come through unchanged, while the control bytes in the last one may not
  // reach a terminal. The folder keeps its slash and gets a line of its own.
  const std::string pack = write(
      "pack.zip", makeArchive(ArchiveForm::kZipDeflated,
                              {file("ONE.ANS", "1"), testing_support::folderEntry("SUB/"),
                               file("SUB/caf\xc3\xa9.ans", "2"), file("\x1b[2J\x07.ANS", "3")}));
  const ProgramRun r = run({"--list", pack});
  EXPECT_EQ(r.exitCode, 0);
  // ESC and BEL as the glyphs the code page draws for them: \u2190 and \u2022.
  EXPECT_EQ(r.out, "ONE.ANS\nSUB/\nSUB/caf\xc3\xa9.ans\n\xe2\x86\x90[2J\xe2\x80\xa2.ANS\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(RenderArchiveTest, ADamagedArchiveListsWhatComesBeforeTheDamage) {
  std::string bytes = makeArchive(ArchiveForm::kTar, {file("A.ANS", std::string(600, 'a')),
                                                      file("B.ANS", std::string(600, 'b'))});
  // A tar header is a 512-byte block that begins with the name, so a cut 40 bytes after the start
  // of "B.ANS" leaves that header incomplete while A.ANS before it stays whole. The bodies are
  // lower-case letters and cannot match the search.
  const std::string pack = write("pack.tar", bytes.substr(0, bytes.find("B.ANS") + 40));
  const ProgramRun r = run({"--list", pack});
  // The names already found are still printed, but the exit code tells a script that the list is
  // not complete.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "A.ANS\n");
  EXPECT_TRUE(r.err.starts_with("halfblock-render: " + pack + ": the listing stopped early: "))
      << r.err;
}

struct RefusalCase {
  std::string name;
  std::string archive;
  std::string entry;
  // What standard error says after the program's name and the pack's path, without the newline.
  std::string reason;
  friend void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }
};

class RenderArchiveRefusals : public RenderArchiveTest,
                              public testing::WithParamInterface<RefusalCase> {};

TEST_P(RenderArchiveRefusals, SayWhyInOneLine) {
  const std::string pack = write("pack", GetParam().archive);
  const ProgramRun r = run({pack, GetParam().entry});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "halfblock-render: " + pack + ": " + GetParam().reason + "\n");
}

// Entry names match by exact case: a.ans does not find A.ANS. Control bytes in an error come out
// as text such as \x1B, unlike in a listing, where they become glyphs.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderArchiveRefusals,
    testing::Values(
        RefusalCase{"Encrypted",
                    makeArchive(ArchiveForm::kZipEncrypted, {file("SECRET.ANS", kArt)}),
                    "SECRET.ANS", "SECRET.ANS: cannot unpack: encrypted"},
        RefusalCase{"NoSuchEntry", makeArchive(ArchiveForm::kZipDeflated, {file("A.ANS", kArt)}),
                    "a.ans", "no entry a.ans"},
        RefusalCase{"AnEntryNameIsShownWithoutItsControlBytes",
                    makeArchive(ArchiveForm::kZipDeflated, {file("A.ANS", kArt)}),
                    "\x1b]0;x\x07", "no entry \\x1B]0;x\\x07"}),
    caseName<RefusalCase>);

TEST_F(RenderArchiveTest, AnEntryPastTheLimitRendersWhatWasUnpacked) {
  MadeEntry bomb = file("BOMB.ANS", kArt);
  // 64 << 20 is 67,108,864 fill bytes, so together with kArt's own bytes the entry passes 64 MiB.
  // Deflate shrinks such a run to a small file on disk.
  bomb.fillCount = std::uint64_t{64} << 20;
  const std::string pack = write("bomb.zip", makeArchive(ArchiveForm::kZipDeflated, {bomb}));
  const ProgramRun r = run({"--cells", pack, "BOMB.ANS"});
  EXPECT_EQ(r.exitCode, 0);
  // Reaching the limit is a warning, not a failure: the exit code stays 0 and the part that was
  // unpacked is drawn.
  EXPECT_EQ(r.err, "halfblock-render: BOMB.ANS: cut at 64 MiB\n");
  EXPECT_TRUE(r.out.starts_with("extent ")) << r.out.substr(0, 40);
}

}  // namespace
}  // namespace halfblock
