/*
 * Runs the selector's key loop over a scripted host and checks what a key does to the page, the
 * highlight, the screen, the sound and the returned entry. A table row loads a listing, sets a
 * starting position, queues its keys and runs the loop once. The fixture poisons the list and the
 * information box right after the key under test is read, so the helpers can tell what was written
 * for that key from what was left alone. Keys are queued before the run because the loop consumes
 * them during it. Separate tests cover help, reset, a short list and resuming.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "selector_fixture.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using namespace testing_support;

// A position in the list: first is the entry on list row 1, row the highlighted list row, and
// selection the entry under the highlight. Positions in the table keep selection = first + row -
// 1, so {20, 6, 25} has entry 20 on top and entry 25 on row 6.
struct Page {
  int first;
  int row;
  int selection;
};

// Expected after a full page redraw. Blank rows are written too, so even a list of one entry
// expects all 11.
const std::vector<int> kAllRows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<int> kNoRows = {};

struct NavigationCase {
  const char* name;
  // Handed to listingOf: fewer than 3 gives files alone, otherwise two of the entries are C: and
  // "..", so 5 means three files. 30 gives the full listing.
  int entries;
  Page start;
  std::vector<KeyCode> keys;  // the last is the key whose effect is observed
  Page expected;
  // A move within the page writes the old and the new row, a page redraw all of them, and a key
  // that leaves the highlight in place without a redraw only the highlighted row. Down from row 1
  // to row 2 therefore expects {1, 2}.
  std::vector<int> rewritten;  // list rows written after the last key
  // True for a key that neither navigates nor matches a file's initial; false demands complete
  // silence.
  bool tone;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) {
  *os << c.name;
}

// The parentheses select the count-and-value constructor; braces could be read as a list of two
// elements. times must not be negative, since the cast would turn it into a huge count.
std::vector<KeyCode> repeated(KeyCode key, int times) {
  return std::vector<KeyCode>(static_cast<std::size_t>(times), key);
}

using keys::kDown;
using keys::kEnd;
using keys::kEnter;
using keys::kEsc;
using keys::kHome;
using keys::kLeft;
using keys::kPgDn;
using keys::kPgUp;
using keys::kUp;

// Catalogues of 30 entries: files 1-25, drives 26-27, directories 28-30.
// Small ones: files, then C: and "..".
const std::vector<NavigationCase> kNavigation = {
    {"down within the page", 30, {1, 1, 1}, {kDown}, {1, 2, 2}, {1, 2}, false},
    {"ten downs reach row 11 without drawing",
     30,
     {1, 1, 1},
     repeated(kDown, 10),
     {1, 11, 11},
     {10, 11},
     false},
    {"the eleventh down scrolls the page",
     30,
     {1, 1, 1},
     repeated(kDown, 11),
     {2, 11, 12},
     kAllRows,
     false},
    {"down on the last entry does nothing", 30, {20, 11, 30}, {kDown}, {20, 11, 30}, {11}, false},
    {"end then down does nothing", 30, {1, 1, 1}, {kEnd, kDown}, {20, 11, 30}, {11}, false},
    {"up within the page", 30, {20, 6, 25}, {kUp}, {20, 5, 24}, {5, 6}, false},
    // Also moves the 12-character directory name off row 11: no backslash stays.
    {"up on row 1 scrolls the page", 30, {20, 1, 20}, {kUp}, {19, 1, 19}, kAllRows, false},
    {"up on the first entry does nothing", 30, {1, 1, 1}, {kUp}, {1, 1, 1}, {1}, false},
    {"home goes to the top", 30, {15, 11, 25}, {kHome}, {1, 1, 1}, kAllRows, false},
    {"home on the top page draws it again", 30, {1, 3, 3}, {kHome}, {1, 1, 1}, kAllRows, false},
    {"end goes to the last entry on row 11", 30, {1, 1, 1}, {kEnd}, {20, 11, 30}, kAllRows, false},
    {"pgup by a page", 30, {20, 11, 30}, {kPgUp}, {10, 11, 20}, kAllRows, false},
    {"pgup to the top page keeps the row", 30, {10, 11, 20}, {kPgUp}, {1, 11, 11}, kAllRows, false},
    {"pgup on the top page draws it again", 30, {1, 11, 11}, {kPgUp}, {1, 11, 11}, kAllRows, false},
    {"end then three pgups",
     30,
     {1, 1, 1},
     {kEnd, kPgUp, kPgUp, kPgUp},
     {1, 11, 11},
     kAllRows,
     false},
    {"pgup from first 15 reaches entry 1", 30, {15, 1, 15}, {kPgUp}, {1, 1, 1}, kAllRows, false},
    {"pgup with selection 5 does nothing", 30, {5, 1, 5}, {kPgUp}, {5, 1, 5}, {1}, false},
    {"pgdn by a page", 30, {1, 3, 3}, {kPgDn}, {11, 3, 13}, kAllRows, false},
    {"home, two downs, pgdn",
     30,
     {15, 11, 25},
     {kHome, kDown, kDown, kPgDn},
     {11, 3, 13},
     kAllRows,
     false},
    {"pgdn to the last page", 30, {11, 3, 13}, {kPgDn}, {20, 1, 20}, kAllRows, false},
    {"pgdn on the last page draws it again",
     30,
     {20, 1, 20},
     {kPgDn},
     {20, 1, 20},
     kAllRows,
     false},
    {"pgdn with selection 21 does nothing", 30, {20, 2, 21}, {kPgDn}, {20, 2, 21}, {2}, false},
    {"pgdn does nothing before the last page",
     30,
     {15, 11, 25},
     {kPgDn},
     {15, 11, 25},
     {11},
     false},
    {"enter ends the loop untouched", 30, {20, 6, 25}, {kEnter}, {20, 6, 25}, kNoRows, false},
    {"esc ends the loop untouched", 30, {15, 11, 25}, {kEsc}, {15, 11, 25}, kNoRows, false},
    {"m jumps to the first file with M", 30, {1, 1, 1}, {'m'}, {17, 1, 17}, kAllRows, false},
    {"M jumps the same", 30, {1, 1, 1}, {'M'}, {17, 1, 17}, kAllRows, false},
    {"w lands on its row of the last page",
     30,
     {1, 1, 1},
     {'m', 'w'},
     {20, 6, 25},
     kAllRows,
     false},
    {"a jump to the page's own top draws it again",
     30,
     {1, 3, 3},
     {'a'},
     {1, 1, 1},
     kAllRows,
     false},
    {"1 begins no file", 30, {20, 6, 25}, {'1'}, {20, 6, 25}, {6}, true},
    {"left is no navigation key", 30, {20, 6, 25}, {kLeft}, {20, 6, 25}, {6}, true},
    {"a drive letter is no initial", 30, {20, 6, 25}, {'d'}, {20, 6, 25}, {6}, true},
    {"a directory initial is no initial", 30, {20, 6, 25}, {'z'}, {20, 6, 25}, {6}, true},
    {"the blank names behind the files never match",
     30,
     {20, 6, 25},
     {' '},
     {20, 6, 25},
     {6},
     true},

    {"one entry: down stays", 1, {1, 1, 1}, {kDown}, {1, 1, 1}, {1}, false},
    {"one entry: end", 1, {1, 1, 1}, {kEnd}, {1, 1, 1}, kAllRows, false},
    {"one entry: jump", 1, {1, 1, 1}, {'a'}, {1, 1, 1}, kAllRows, false},
    {"one entry: pgdn does nothing", 1, {1, 1, 1}, {kPgDn}, {1, 1, 1}, {1}, false},
    {"five: down to the last entry", 5, {1, 1, 1}, repeated(kDown, 4), {1, 5, 5}, {4, 5}, false},
    {"five: down stops at the last entry", 5, {1, 1, 1}, repeated(kDown, 6), {1, 5, 5}, {5}, false},
    {"five: up from the last entry", 5, {1, 5, 5}, {kUp}, {1, 4, 4}, {4, 5}, false},
    {"five: end on row 5", 5, {1, 1, 1}, {kEnd}, {1, 5, 5}, kAllRows, false},
    {"five: jump on the entry's own row", 5, {1, 1, 1}, {'b'}, {1, 3, 3}, kAllRows, false},
    {"five: home", 5, {1, 5, 5}, {kHome}, {1, 1, 1}, kAllRows, false},
    {"five: pgup does nothing", 5, {1, 5, 5}, {kPgUp}, {1, 5, 5}, {5}, false},
    {"five: pgdn does nothing", 5, {1, 1, 1}, {kPgDn}, {1, 1, 1}, {1}, false},
    {"ten: end on row 10", 10, {1, 1, 1}, {kEnd}, {1, 10, 10}, kAllRows, false},
    {"ten: down on the last entry stays", 10, {1, 10, 10}, {kDown}, {1, 10, 10}, {10}, false},
    {"ten: jump on row 8", 10, {1, 1, 1}, {'i'}, {1, 8, 8}, kAllRows, false},
    {"ten: pgdn does nothing", 10, {1, 1, 1}, {kPgDn}, {1, 1, 1}, {1}, false},
    {"eleven: end on row 11", 11, {1, 1, 1}, {kEnd}, {1, 11, 11}, kAllRows, false},
    {"eleven: down on row 11 stays", 11, {1, 11, 11}, {kDown}, {1, 11, 11}, {11}, false},
    {"eleven: pgdn draws the one page", 11, {1, 1, 1}, {kPgDn}, {1, 1, 1}, kAllRows, false},
    {"eleven: pgup draws the one page", 11, {1, 11, 11}, {kPgUp}, {1, 11, 11}, kAllRows, false},
    {"twelve: end scrolls by one", 12, {1, 1, 1}, {kEnd}, {2, 11, 12}, kAllRows, false},
    {"twelve: down on row 11 scrolls", 12, {1, 11, 11}, {kDown}, {2, 11, 12}, kAllRows, false},
    {"twelve: up on row 1 scrolls back", 12, {2, 1, 2}, {kUp}, {1, 1, 1}, kAllRows, false},
    {"twelve: pgdn", 12, {1, 2, 2}, {kPgDn}, {2, 1, 2}, kAllRows, false},
    {"twelve: pgup", 12, {2, 11, 12}, {kPgUp}, {1, 11, 11}, kAllRows, false},
    {"twelve: jump on the entry's own row", 12, {1, 1, 1}, {'f'}, {2, 4, 5}, kAllRows, false},
};

class Navigation : public SelectorFixture, public ::testing::WithParamInterface<NavigationCase> {
 protected:
  // The list rows the selector wrote after the poison went on.
  std::vector<int> rowsRewritten() const {
    std::vector<int> rows;
    for (int k = 1; k <= kListRows; ++k) {
      // List row 1 is screen row 7, so row k lies at k + 6 and row 11 at 17. A partly written row
      // counts as rewritten here, and stillPoisoned fails the test for it as well.
      if (!stillPoisoned(vga.videoMemory(), 1, k + kListTop - 1, kListWidth)) rows.push_back(k);
    }
    return rows;
  }

  // The screen as the user sees it: what was not rewritten still shows
  // what it showed before the poison.
  VideoMemory visibleScreen() const {
    // A copy, so putting cells back does not disturb the video memory that rowsRewritten and
    // infoRewritten look at.
    VideoMemory screen = vga.videoMemory();
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const int o = cellOffset(column, row);
        // Both bytes have to match: a "#" in another colour is something the selector drew and
        // must stay.
        if (screen[o] == PoisoningHost::kPoison.character &&
            screen[o + 1] == PoisoningHost::kPoison.attribute) {
          screen[o] = host.beforePoison()[o];
          screen[o + 1] = host.beforePoison()[o + 1];
        }
      }
    }
    return screen;
  }

  // True only when all three fields have been written since the poison; the first one still
  // poisoned settles the answer.
  bool infoRewritten() const {
    const VideoMemory& video = vga.videoMemory();
    return !stillPoisoned(video, kAuthorField.column, kAuthorField.row, kAuthorField.width) &&
           !stillPoisoned(video, kTitleField.column, kTitleField.row, kTitleField.width) &&
           !stillPoisoned(video, kGroupField.column, kGroupField.row, kGroupField.width);
  }

  // Tones as (start, pause, stop) triples, in order; frames are left out.
  std::vector<std::string> sounds() const {
    // An event holds one alternative, so at most one of the three tests below adds a string for
    // it. Skipping the other kinds keeps the comparison independent of how many frames were shown
    // between tones.
    std::vector<std::string> out;
    for (const HostEvent& e : host.events()) {
      if (const auto* t = std::get_if<ToneStarted>(&e))
        out.push_back("tone " + std::to_string(t->hertz));
      if (const auto* p = std::get_if<Paused>(&e))
        out.push_back("pause " + std::to_string(p->duration.count()));
      if (std::holds_alternative<ToneStopped>(e)) out.push_back("stop");
    }
    return out;
  }
};

// Runs one table row: everything before the last key merely leads up to it, and the screen checks
// concern what was written after that key was read.
TEST_P(Navigation, KeyTable) {
  const NavigationCase& c = GetParam();
  use(listingOf(c.entries));
  // The previous row and selection start equal to the current ones, as if no move were pending.
  // The first field takes the plain top entry here, while the selector leaves it 10 higher on
  // return.
  selector.state() = {c.start.first, c.start.row, c.start.selection, c.start.row,
                      c.start.selection};
  for (KeyCode k : c.keys) host.pushKey(k);
  const KeyCode last = c.keys.back();
  const bool endsLoop = last == kEnter || last == kEsc;
  // Other keys keep the loop running, so an Esc has to follow to end it. After Enter or Esc it
  // would stay unread and upset the pending count used below.
  if (!endsLoop) host.pushKey(kEsc);
  // The poison must go on at the read of the last key. With an Esc behind it one key is still
  // queued at that moment, otherwise none: for End, Down, Esc the count is 2 after End and 1 after
  // Down.
  host.poisonWhenPending(endsLoop ? 0 : 1);

  // False continues from the state set above; true would throw it away and start at the top.
  const CatalogueIndex result = selector.runSelector(false);

  // Enter returns the highlighted entry. Esc returns 0, which is no entry number, and so do the
  // cases closed by the added Esc.
  EXPECT_EQ(result, last == kEnter ? c.expected.selection : 0);
  const SelectorState& s = selector.state();
  // Undoes the 10 added during the run: a page starting at entry 20 leaves the anchor at 30.
  EXPECT_EQ(s.pageAnchor - 10, c.expected.first);
  EXPECT_EQ(s.cursorRow, c.expected.row);
  EXPECT_EQ(s.selection, c.expected.selection);
  // Nothing may be left half done on return; a stale previous row would make a later move restore
  // the wrong row.
  EXPECT_EQ(s.previousRow, s.cursorRow);
  EXPECT_EQ(s.previousSelection, s.selection);
  // The highlight always names an entry on its own row.
  EXPECT_GE(s.selection, 1);
  EXPECT_LE(s.selection, c.entries);
  // With anchor 30 and row 6 this gives 30 - 10 + 6 - 1 = 25.
  EXPECT_EQ(s.selection, s.pageAnchor - 10 + s.cursorRow - 1);

  EXPECT_EQ(rowsRewritten(), c.rewritten);
  // A key that stays in the loop refreshes the information box even when the highlight does not
  // move.
  EXPECT_EQ(infoRewritten(), !endsLoop);
  const VideoMemory screen = visibleScreen();
  // Compares the merged screen, so rows left alone must already have been right before the last
  // key.
  EXPECT_EQ(listPicture(screen), expectedList(listing, c.expected.first, c.expected.row));
  EXPECT_EQ(infoIn(screen), infoOf(listing, c.expected.selection));

  const std::vector<std::string> tone = {"tone 2600", "pause 10", "stop"};
  EXPECT_EQ(sounds(), c.tone ? tone : std::vector<std::string>{});
  // Drawing the dark grey highlight must not leave its colour behind in the console.
  EXPECT_EQ(console.textAttribute(), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Selector, Navigation, ::testing::ValuesIn(kNavigation),
                         caseName<NavigationCase>);

// F1 and "?" put the screen of keys up; the next key only takes it down
// again (it jumps nowhere), and the list is back as it was, without a tone.
TEST_F(SelectorFixture, HelpKeysShowTheKeysThenTheListAsItWas) {
  // Both keys go through the same steps. Each round reloads the listing and clears the events, so
  // the reads counted below belong to that round alone.
  for (const KeyCode helpKey : {keys::kF1, kHelpCharacter}) {
    SCOPED_TRACE(helpKey);
    use(fullListing());
    console.copyToVideo(0, kSelectorScreen);
    host.clearEvents();
    host.pushKeys({kDown, helpKey, 'm', kEsc});
    EXPECT_EQ(selector.runSelector(true), 0);

    // The reads: Down, the help key, 'm' under the screen of keys, then Esc.
    const std::vector<const ShownFrame*> reads = host.framesAtKeyReads();
    // An assertion that stops the test, because the lines below index into the reads.
    ASSERT_EQ(reads.size(), 4u);
    // The frame on show when the help key was read, after Down had moved the highlight to entry 2.
    const VideoMemory& beforeHelp = reads[1]->video;
    EXPECT_TRUE(
        std::equal(kHelpScreen.begin(), kHelpScreen.end(), reads[reads.size() - 2]->video.begin()));
    EXPECT_EQ(reads.back()->video, beforeHelp);
    // Had 'm' been taken as an initial, the selection would be 17.
    EXPECT_EQ(selector.state().selection, 2);
    EXPECT_TRUE(std::none_of(host.events().begin(), host.events().end(), [](const HostEvent& e) {
      return std::holds_alternative<ToneStarted>(e);
    }));
  }
}

TEST_F(SelectorFixture, ResetStartsAtTheTopInTheShellsBackground) {
  use(fullListing());
  console.setBackground(1);
  // A position far down the list that the reset has to discard.
  selector.state() = {25, 11, 25, 11, 25};
  host.pushKey(keys::kEsc);
  EXPECT_EQ(selector.runSelector(true), 0);

  const VideoMemory& shown = host.lastFrame().video;
  for (int k = 1; k <= kListRows; ++k) {
    const VideoCell first = cellAt(shown, 1, k + kListTop - 1);
    // The background fills the high four bits: blue is 1, giving 0x18 for the dark grey highlight
    // and 0x1F for white.
    EXPECT_EQ(first.attribute, k == 1 ? 0x18 : 0x1F) << "row " << k;
    EXPECT_EQ(textAt(shown, 1, k + kListTop - 1, kListWidth), padded(listing.shown(k), kListWidth));
  }
  EXPECT_EQ(infoIn(shown), infoOf(listing, 1));
  const SelectorState& s = selector.state();
  // Top entry 1 plus the 10 the selector adds.
  EXPECT_EQ(s.pageAnchor, 11);
  EXPECT_EQ(s.cursorRow, 1);
  EXPECT_EQ(s.selection, 1);
  EXPECT_EQ(console.textAttribute(), 0x1F);
}

TEST_F(SelectorFixture, FiveEntriesShowBlankRowsBelowTheList) {
  use(listingOf(5));
  host.pushKey(keys::kEsc);
  selector.runSelector(true);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
  EXPECT_EQ(listPicture(host.lastFrame().video), (std::vector<std::string>{
                                                     "ACID.ANS     |8",
                                                     "ANGEL.ANS    |F",
                                                     "BLOCK.ANS    |F",
                                                     "C:           |F",
                                                     "..\\          |F",
                                                     "             |F",
                                                     "             |F",
                                                     "             |F",
                                                     "             |F",
                                                     "             |F",
                                                     "             |F",
                                                 }));
}

// After a view the shell repaints, sets white on black, steps the anchor
// back by 10 and resumes: the same page and highlight come back, and the
// first moves restore the old rows as usual.
TEST_F(SelectorFixture, ResumesOnThePageLeftForAView) {
  use(fullListing());
  // 'm' goes to entry 17, 'w' to entry 25 on row 6 of the page starting at 20, and Enter returns
  // that entry.
  host.pushKeys({'m', 'w', keys::kEnter});
  ASSERT_EQ(selector.runSelector(true), 25);

  console.setForeground(7);
  // Wipes the old list, so whatever is found afterwards was drawn by the second run.
  console.clearScreen();
  console.setForeground(15);
  console.setBackground(0);
  // The first run left 30; without this step the page would not start at entry 20 again.
  selector.state().pageAnchor -= 10;
  host.clearEvents();
  host.pushKeys({keys::kUp, keys::kUp, keys::kEsc});
  EXPECT_EQ(selector.runSelector(false), 0);

  // One frame per key read.
  const std::vector<const ShownFrame*> frames = host.frames();
  // The first frame is the resumed page, and the other two follow one Up each.
  ASSERT_EQ(frames.size(), 3u);
  const VideoMemory& resumed = frames[0]->video;
  const VideoMemory& afterFirstUp = frames[1]->video;
  const VideoMemory& afterSecondUp = frames[2]->video;
  EXPECT_EQ(listPicture(resumed), expectedList(listing, 20, 6));
  EXPECT_EQ(infoIn(resumed), infoOf(listing, 25));
  EXPECT_EQ(listPicture(afterFirstUp), expectedList(listing, 20, 5));
  EXPECT_EQ(infoIn(afterFirstUp), infoOf(listing, 24));
  EXPECT_EQ(listPicture(afterSecondUp), expectedList(listing, 20, 4));
  EXPECT_EQ(infoIn(afterSecondUp), infoOf(listing, 23));
  // Two steps up from entry 25.
  EXPECT_EQ(selector.state().selection, 23);
}

}  // namespace
}  // namespace halfblock
