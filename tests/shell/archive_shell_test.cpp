// The whole program on art packs: an archive in a directory opens like a
// directory, its folders and the archives inside it too, and ..\ leads back
// out with the archive highlighted; its entries are viewed from memory, and
// one that cannot be unpacked says so and only beeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/host/scripted_host.h"
#include "shell/program.h"
#include "sources/archive/archive_maker.h"
#include "support/case_name.h"
#include "support/sauce_record.h"
#include "support/screen_picture.h"
#include "support/temp_tree.h"

namespace halfblock {
namespace {

using namespace keys;
using testing_support::ArchiveForm;
using testing_support::folderEntry;
using testing_support::MadeEntry;
using testing_support::makeArchive;

// Builds a plain file entry for makeArchive; folders come from folderEntry instead.
MadeEntry file(std::string path, std::string bytes) {
  return {std::move(path), std::move(bytes), 0, 'A', MadeEntry::Kind::kFile};
}

// Blue-background text, a colour reset, then the end-of-file character 0x1A with the SAUCE record
// behind it. The title in that record is what the information box is expected to show.
const std::string kPackArt = "\x1b[44mPACKED\x1b[0m\r\n\x1a" +
                             testing_support::sauceRecord({"Packed Art", "packer", "crew"});

std::string pack() {
  return makeArchive(ArchiveForm::kZipDeflated,
                     {file("ART.ANS", kPackArt), folderEntry("GROUP/"),
                      file("GROUP/INNER.ANS", "\x1b[31mINNER\r\n"), file("ZED.ANS", "ZED\r\n")});
}

// The directory: BLUE.ANS NEST.ZIP PACK.ZIP SECRET.ZIP C: .\ ..\ (from the top).
class ArchiveShellTest : public ::testing::Test {
 protected:
  // Names are written in lower case here and expected in upper case in the list. NEST.ZIP holds a
  // tar despite its extension, and its folder INNER exists only through the path of the file in
  // it.
  void SetUp() override {
    tree_.file("art/blue.ans", "\x1b[44mBLUE\r\n");
    tree_.file("art/pack.zip", pack());
    tree_.file("art/nest.zip", makeArchive(ArchiveForm::kTar, {file("INNER/PACK.ZIP", pack())}));
    tree_.file("art/secret.zip",
               makeArchive(ArchiveForm::kZipEncrypted, {file("HIDDEN.ANS", kPackArt)}));
  }

  // Builds a new program over the tree, starting in the art directory, and runs it to its end.
  // Keys must be queued beforehand. A start file takes the overload that receives a name from the
  // command line.
  int run(std::optional<ShortName> startFile = std::nullopt) {
    DriveMap drives;
    drives.roots[kDriveC] = tree_.root();
    Disk disk(drives, kDriveC, tree_.path("art"));
    auto program = std::make_unique<Program>(vga_, host_, disk);
    const int code = startFile ? program->run(*startFile) : program->run();
    state_ = program->selectorState();
    return code;
  }

  // r counts screen rows, so callers add kListScreenOffset to a list row. Trailing padding is cut
  // to let names be compared directly, and a blank row gives an empty string.
  static std::string listRow(const ShownFrame& f, int r) {
    std::string s = testing_support::textAt(f.video, 1, r, kListWidth);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // The highlighted list row's text.
  static std::string highlighted(const ShownFrame& f) {
    // The colour of column 1 is enough to recognise the highlight. The first match from the top
    // wins, and with none the result is empty.
    for (int r = kListScreenOffset + 1; r <= kListScreenOffset + kListRows; ++r)
      if (testing_support::cellAt(f.video, 1, r).attribute == kHighlightColour)
        return listRow(f, r);
    return "";
  }
  // Needs a run that has read at least one key, since back() on an empty vector is undefined.
  const ShownFrame& lastList() const { return *host_.framesAtKeyReads().back(); }
  int tones() const {
    return static_cast<int>(
        std::count_if(host_.events().begin(), host_.events().end(),
                      [](const HostEvent& e) { return std::holds_alternative<ToneStarted>(e); }));
  }

  testing_support::TempTree tree_;
  // Declared ahead of host_, whose initialiser takes it; members are built in declaration order.
  Vga vga_;
  ScriptedHost host_{vga_};
  SelectorState state_;
};

// One walk through the lists, judged by the list on show when the closing Esc is read. Checking
// the top row as well as the highlight tells apart lists that hold the same name in different
// places.
struct BrowseCase {
  std::string name;
  std::vector<KeyCode> keys;  // Esc follows
  std::string firstRow;       // list row 1 of the list shown last
  std::string highlight;      // its highlighted entry
  friend void PrintTo(const BrowseCase& row, std::ostream* out) { *out << row.name; }
};

class Browsing : public ArchiveShellTest, public ::testing::WithParamInterface<BrowseCase> {};

// The highlight starts on BLUE.ANS, so one Down reaches NEST.ZIP and two reach PACK.ZIP. Each
// Enter then acts on the list opened by the one before.
TEST_P(Browsing, ArchivesOpenLikeDirectories) {
  for (const KeyCode key : GetParam().keys) host_.pushKey(key);
  host_.pushKey(kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(listRow(lastList(), kListScreenOffset + 1), GetParam().firstRow);
  EXPECT_EQ(highlighted(lastList()), GetParam().highlight);
}

// In PACK.ZIP: ART.ANS ZED.ANS C: .\ ..\ GROUP\; in GROUP: INNER.ANS C: .\ ..\.
INSTANTIATE_TEST_SUITE_P(
    Shell, Browsing,
    ::testing::Values(
        BrowseCase{"IntoAnArchive", {kDown, kDown, kEnter}, "ART.ANS", "ART.ANS"},
        BrowseCase{
            "IntoAFolderOfIt", {kDown, kDown, kEnter, kEnd, kEnter}, "INNER.ANS", "INNER.ANS"},
        BrowseCase{
            "UpAFolder", {kDown, kDown, kEnter, kEnd, kEnter, kEnd, kEnter}, "ART.ANS", "ART.ANS"},
        BrowseCase{"OutWithTheArchiveHighlighted",
                   {kDown, kDown, kEnter, kEnd, kUp, kEnter},
                   "BLUE.ANS",
                   "PACK.ZIP"},
        BrowseCase{"TheSameListAgain",
                   {kDown, kDown, kEnter, kEnd, kUp, kUp, kEnter},
                   "ART.ANS",
                   "ART.ANS"},
        BrowseCase{"ADriveLeavesTheArchive",
                   {kDown, kDown, kEnter, kDown, kDown, kEnter},
                   "BLUE.ANS",
                   "BLUE.ANS"},
        BrowseCase{"AnArchiveInsideAnArchive",
                   {kDown, kEnter, kEnd, kEnter, kEnter, kEnd, kEnter},
                   "INNER.ANS",
                   "INNER.ANS"},
        BrowseCase{"OutOfTheInnerArchive",
                   {kDown, kEnter, kEnd, kEnter, kEnter, kEnd, kUp, kEnter},
                   "PACK.ZIP",
                   "PACK.ZIP"}),
    testing_support::caseName<BrowseCase>);

TEST_F(ArchiveShellTest, AnEntryIsViewedAndEscComesBackToIt) {
  host_.pushKeys({kDown, kDown, kEnter, kEnter, kEsc, kEsc});
  EXPECT_EQ(run(), 0);
  const auto reads = host_.framesAtKeyReads();
  // One read per queued key: two Downs, Enter on the archive, Enter on the entry, Esc from the
  // view and Esc from the list.
  ASSERT_EQ(reads.size(), 6u);
  const ShownFrame& inPack = *reads[3];
  EXPECT_EQ(testing_support::textAt(inPack.video, kTitleField.column, kTitleField.row, 10),
            "Packed Art");
  EXPECT_EQ(testing_support::textAt(reads[4]->video, 1, 1, 6), "PACKED");
  // Colour 44 sets background 1 and leaves the default grey 7 in front, hence 0x17.
  EXPECT_EQ(testing_support::cellAt(reads[4]->video, 1, 1).attribute, 0x17);
  EXPECT_EQ(highlighted(*reads[5]), "ART.ANS");
}

TEST_F(ArchiveShellTest, AnEntryThatCannotBeUnpackedSaysWhyAndOnlyBeeps) {
  host_.pushKeys({kDown, kDown, kDown, kEnter, kEnter, kEsc});
  EXPECT_EQ(run(), 0);
  const auto reads = host_.framesAtKeyReads();
  ASSERT_EQ(reads.size(), 6u);
  // The frame before the second Enter: the note is already there when the entry is merely
  // highlighted, and the single tone counted below comes from trying to open it.
  const ShownFrame& secret = *reads[4];
  EXPECT_EQ(highlighted(secret), "HIDDEN.ANS");
  // The trailing blanks are compared too, so nothing of the label that stood there may show
  // through.
  EXPECT_EQ(testing_support::textAt(secret.video, kNoteColumn, kNoteRow, kNoteWidth),
            "cannot unpack: encrypted          ");
  EXPECT_EQ(tones(), 1);
  EXPECT_EQ(highlighted(*reads[5]), "HIDDEN.ANS");  // the list stays
}

TEST_F(ArchiveShellTest, TheDescriptionsLabelComesBackAfterANote) {
  host_.pushKeys({kDown, kDown, kDown, kEnter, kEnd, kEnter, kEsc});
  EXPECT_EQ(run(), 0);
  const ShownFrame& back = lastList();
  EXPECT_EQ(highlighted(back), "SECRET.ZIP");
  EXPECT_EQ(testing_support::textAt(back.video, kNoteColumn, kNoteRow, 12), "description:");
}

TEST_F(ArchiveShellTest, AnArchiveOnTheCommandLineStartsInItsList) {
  ShortName name;
  name.append("PACK.ZIP");
  // Esc is the only key, so the first frame read must already show the archive's list without any
  // Enter.
  host_.pushKeys({kEsc});
  EXPECT_EQ(run(name), 0);
  const ShownFrame& first = *host_.framesAtKeyReads().front();
  EXPECT_EQ(listRow(first, kListScreenOffset + 1), "ART.ANS");
  EXPECT_EQ(highlighted(first), "ART.ANS");
}

}  // namespace
}  // namespace halfblock
