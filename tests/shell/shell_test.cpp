#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/program_exit.h"
#include "platform/host/scripted_host.h"
#include "shell/program.h"
#include "shell/screens/screens.h"
#include "support/case_name.h"
#include "support/sauce_record.h"
#include "support/screen_picture.h"
#include "support/temp_tree.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.file("art/blue.ans",
               "\x1b[44mBLUE\x1b[0m\r\n\x1a" +
                   testing_support::sauceRecord({"Blue Lines", "someone", "our group"}));
    tree_.file("art/red.ans", "\x1b[31mRED\r\n");
    tree_.file("art/sub/inner.ans", "INNER\r\n");
    tree_.file("art/abcdefgh.ijk/deep.ans", "DEEP\r\n");
    tree_.file("top.ans", "TOP\r\n");
  }

  // Runs the whole program from root/art on drive C: with the queued keys.
  int run() {
    DriveMap drives;
    drives.roots[kDriveC] = tree_.root();
    Disk disk(drives, kDriveC, tree_.path("art"));
    auto program = std::make_unique<Program>(vga_, host_, disk);
    const int code = program->run();
    state_ = program->selectorState();
    return code;
  }

  // The list text of screen row r (columns 1-13) in a shown frame.
  static std::string listRow(const ShownFrame& f, int r) {
    std::string s = testing_support::textAt(f.video, 1, r, kListWidth);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static int listColour(const ShownFrame& f, int r) {
    return testing_support::cellAt(f.video, 1, r).attribute;
  }

  testing_support::TempTree tree_;
  Vga vga_;
  ScriptedHost host_{vga_};
  SelectorState state_;
};

// What a frame shows, in words: the screen and the state of the palette.
std::string describe(const ShownFrame& f, const Dac& saved) {
  auto same = [&](const std::uint8_t* image, int bytes) {
    return std::memcmp(f.video.data(), image, bytes) == 0;
  };
  std::string screen = "other";
  if (same(kSplashScreen.data(), kScreenBytes)) {
    screen = "splash";
  } else if (same(kSelectorScreen.data(), 5 * kRowBytes)) {
    screen = "selector";
  } else if (same(kExitScreen.data(), static_cast<int>(kExitScreen.size()))) {
    screen = "exit";
  } else if (std::count(f.video.begin(), f.video.end(), 32) == kScreenBytes / 2) {
    screen = "blank";
  }
  const bool black = std::all_of(f.dac.begin(), f.dac.end(), [](const DacColour& c) {
    return c == DacColour{0, 0, 0};
  });
  const std::string palette = black ? "black" : (f.dac == saved ? "full" : "fading");
  return screen + "/" + palette;
}

std::vector<std::string> phases(const ScriptedHost& host, const Dac& saved) {
  std::vector<std::string> seen;
  for (const ShownFrame* f : host.frames()) {
    const std::string d = describe(*f, saved);
    if (seen.empty() || seen.back() != d) seen.push_back(d);
  }
  return seen;
}

TEST_F(ShellTest, EscAtOnceFadesThroughTheScreensAndRestoresEverything) {
  const Dac powerOn = vga_.dac();
  host_.pushKey(keys::kEsc);
  EXPECT_EQ(run(), 0);

  const std::vector<std::string> expected = {
      "blank/full",      "blank/fading",    "blank/black",    // fade out what was there
      "splash/black",    "splash/fading",   "splash/full",    // the splash, while scanning
      "splash/fading",   "splash/black",                      //
      "selector/black",  "selector/fading", "selector/full",  // the list, Esc
      "selector/fading", "selector/black",                    //
      "exit/black",      "exit/fading",     "exit/full",      // the exit screen, no key
      "exit/fading",     "exit/black",                        //
      "blank/black",     "blank/fading",                      // the palette comes back
  };
  EXPECT_EQ(phases(host_, powerOn), expected);
  // Eight fades of 65 retraces each, one frame apart.
  EXPECT_EQ(host_.now(), 8 * 65 * kFramePeriod);

  EXPECT_EQ(vga_.dac(), powerOn);
  EXPECT_TRUE(vga_.cursor().visible);
  EXPECT_EQ(vga_.cursor().column, 1);
  EXPECT_EQ(vga_.cursor().row, 1);
  for (int i = 0; i < kScreenBytes; i += 2) {
    ASSERT_EQ(vga_.videoMemory()[i], ' ');
    ASSERT_EQ(vga_.videoMemory()[i + 1], 0x0F);
  }
}

TEST_F(ShellTest, TheListShowsFilesDrivesAndDirectoriesInOrder) {
  host_.pushKey(keys::kEsc);
  run();
  const ShownFrame& list = *host_.framesAtKeyReads().at(0);
  const std::vector<std::string> rows = {
      "BLUE.ANS", "RED.ANS", "C:", ".\\", "..\\", "ABCDEFGH.IJK\\", "SUB\\", "", "", "", ""};
  for (int r = 0; r < 11; ++r) EXPECT_EQ(listRow(list, 7 + r), rows[r]) << "list row " << r + 1;
  EXPECT_EQ(listColour(list, 7), 0x08);  // highlighted
  EXPECT_EQ(listColour(list, 8), 0x0F);
  EXPECT_EQ(testing_support::textAt(list.video, kAuthorField.column, kAuthorField.row,
                                    kAuthorField.width),
            "someone             ");
}

TEST_F(ShellTest, AfterAViewTheSameEntryIsHighlightedInWhiteOnBlack) {
  host_.pushKeys({keys::kDown, keys::kEnter, keys::kEsc, keys::kEsc});
  EXPECT_EQ(run(), 0);
  const auto reads = host_.framesAtKeyReads();
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[2]->video[0], 'R');  // the view of RED.ANS
  EXPECT_EQ(reads[2]->video[1], 0x04);
  const ShownFrame& back = *reads[3];
  EXPECT_EQ(listRow(back, 8), "RED.ANS");
  EXPECT_EQ(listColour(back, 8), 0x08);
  EXPECT_EQ(listColour(back, 7), 0x0F);
  EXPECT_EQ(state_.selection, 2);
}

struct DirectoryCase {
  const char* name;
  std::vector<KeyCode> keys;  // ending with Enter on an entry; Esc follows
  std::string firstRow;       // list row 1 of the list shown afterwards
};

class ChangingDirectory : public ShellTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(ChangingDirectory, ListsTheNewDirectoryFromTheTop) {
  const DirectoryCase& c = GetParam();
  for (KeyCode k : c.keys) host_.pushKey(k);
  host_.pushKey(keys::kEsc);
  EXPECT_EQ(run(), 0);
  const ShownFrame& after = *host_.framesAtKeyReads().back();
  EXPECT_EQ(listRow(after, 7), c.firstRow);
  EXPECT_EQ(listColour(after, 7), 0x08);  // the selector starts at the top
  EXPECT_EQ(state_.selection, 1);
}

using namespace keys;
INSTANTIATE_TEST_SUITE_P(
    Shell, ChangingDirectory,
    ::testing::Values(
        DirectoryCase{"into a subdirectory", {kEnd, kEnter}, "INNER.ANS"},
        DirectoryCase{"a 12-character directory", {kEnd, kUp, kEnter}, "DEEP.ANS"},
        DirectoryCase{"into a subdirectory and back",
                      {kEnd, kEnter, kDown, kDown, kDown, kEnter},
                      "BLUE.ANS"},
        DirectoryCase{"the current directory", {kDown, kDown, kDown, kEnter}, "BLUE.ANS"},
        DirectoryCase{"the parent directory", {kDown, kDown, kDown, kDown, kEnter}, "TOP.ANS"},
        DirectoryCase{"drive C: keeps its directory", {kDown, kDown, kEnter}, "BLUE.ANS"}),
    testing_support::caseName<DirectoryCase>);

// A slow directory must not leave a stale screen up: the screen the rules
// give for the build is shown as a frame of its own before the build starts.
TEST_F(ShellTest, TheScreenIsShownBeforeEveryCatalogueBuild) {
  host_.pushKeys({keys::kEnd, keys::kEnter, keys::kEsc});
  EXPECT_EQ(run(), 0);

  // The rebuild after Enter on SUB\: the bare selector screen, its list
  // area empty, before the new list is drawn.
  constexpr int kEnterRead = 2;
  bool enterRead = false;
  bool bareShown = false;
  int keyReads = 0;
  for (const HostEvent& e : host_.events()) {
    if (std::holds_alternative<KeyRead>(e)) enterRead = ++keyReads == kEnterRead;
    const auto* f = std::get_if<ShownFrame>(&e);
    if (enterRead && f != nullptr &&
        std::equal(kSelectorScreen.begin(), kSelectorScreen.end(), f->video.begin())) {
      bareShown = true;
    }
  }
  EXPECT_TRUE(bareShown);
}

// Takes a directory away as soon as the user presses Enter, after the scan
// listed it and before the shell changes into it.
class RemovingHost : public ScriptedHost {
 public:
  RemovingHost(const Vga& vga, fs::path victim) : ScriptedHost(vga), victim_(std::move(victim)) {}
  std::optional<KeyCode> readKey() override {
    const std::optional<KeyCode> key = ScriptedHost::readKey();
    if (key == keys::kEnter) fs::remove_all(victim_);
    return key;
  }

 private:
  fs::path victim_;
};

TEST_F(ShellTest, ADirectoryThatCannotBeEnteredEndsWithTheErrorReport) {
  RemovingHost host(vga_, tree_.path("art/sub"));
  host.pushKeys({keys::kEnd, keys::kEnter});
  DriveMap drives;
  drives.roots[kDriveC] = tree_.root();
  Disk disk(drives, kDriveC, tree_.path("art"));
  auto program = std::make_unique<Program>(vga_, host, disk);
  try {
    program->run();
    FAIL() << "the program went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.report, "Runtime error 002 at 0001:0009.\r\n");
  }
}

}  // namespace
}  // namespace halfblock
