#pragma once
// The selector: a list window of 11 catalogue entries on screen rows 7 to
// 17 (list row k is screen row k + 6, text from column 1), one highlighted
// row in dark grey, the others in white, and an information box with the
// highlighted entry's author (column 10, row 21), title (column 15, row 22)
// and group (column 9, row 23). It paints over the SelectorScreen the shell
// has put up and never touches the background of the TextAttribute.
//
// The page anchor holds the first entry to show before a page is drawn and
// the entry on the bottom row after it, so between keys the first entry on
// the page is pageAnchor - 10.
//
// Small catalogues (fewer than 11 entries) keep the same rules with the
// page pinned at entry 1: list row k shows entry k, rows past the last
// entry are blank, the highlight never leaves the entries, and End or a
// jump lands on the entry's own row. pageAnchor is still first + 10, so
// stepping it back by 10 redraws the same page for every size.
//
// The information box's top border (row 20, columns 1 to 36) shows the
// highlighted entry's real name whenever it differs from the short name the
// list shows: in white from column 4, a blank either side, cut to 30 glyphs
// with "»" when longer (see border_name.h). Otherwise the border is as the
// SelectorScreen drew it when the selector started.
//
// F1 and "?" show the screen of keys (key_help.h); "?" cannot begin a DOS
// name, so no jump is lost to it.
//
// Every list row is written 13 characters wide, the room the SelectorScreen
// leaves for the list: a 12-character directory name takes all 13 with its
// backslash, and any shorter text is padded, so such a name never leaves a
// stray backslash behind when the list moves.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/entry_name.h"
#include "core/cell.h"
#include "core/key_code.h"
#include "key_help/key_help.h"
#include "platform/console/console.h"

namespace halfblock {

inline constexpr int kListRows = 11;
// Page Up and Page Down move by this many entries, and drawing a page leaves
// the anchor this many entries past the page's first.
inline constexpr int kPageStep = 10;
inline constexpr int kListScreenOffset = 6;  // list row k is screen row k + 6
inline constexpr int kListWidth = 13;
inline constexpr int kHighlightColour = 8;  // dark grey
inline constexpr int kListColour = 15;      // white

inline constexpr int kBoxTopRow = 20;
inline constexpr int kBoxColumns = 36;
inline constexpr int kBorderNameColumn = 3;  // the blank before the name, after "┌─"
inline constexpr int kBorderNameWidth = 30;  // leaves " ─┐" behind the longest
inline constexpr int kBorderNameColour = 15;

struct InfoField {
  int column;
  int row;
  int width;
};
inline constexpr InfoField kAuthorField{10, 21, static_cast<int>(kAuthorChars)};
inline constexpr InfoField kTitleField{15, 22, static_cast<int>(kTitleChars)};
inline constexpr InfoField kGroupField{9, 23, static_cast<int>(kGroupChars)};

// For a file of an archive that cannot be unpacked, or was cut at the
// limit, one line across the inside of the box stands in place of the
// description: "cannot unpack: <reason>" or "cut at 64 MiB".
inline constexpr int kNoteRow = kTitleField.row;
inline constexpr int kNoteColumn = 2;
inline constexpr int kNoteWidth = kBoxColumns - 2;

// What the selector keeps from one pick to the next.
struct SelectorState {
  std::int32_t pageAnchor = 0;         // see above
  std::int32_t cursorRow = 0;          // list row of the highlight, 1 .. 11
  std::int32_t selection = 0;          // CatalogueIndex of the highlighted entry
  std::int32_t previousRow = 0;        // cursorRow when the highlight was last drawn
  std::int32_t previousSelection = 0;  // selection when the highlight was last drawn
};

// Lives for the whole run, like the catalogue it reads; the catalogue may be
// rebuilt in place between calls (then call runSelector with reset true).
// The info box reads a file's record from the disk the first time it shows
// the file.
class Selector {
 public:
  Selector(Console& console, Catalogue& catalogue, Disk& disk, const KeyHelp& help)
      : console_(console), catalogue_(catalogue), disk_(disk), help_(help) {}

  // The shell steps state().pageAnchor back by 10 before a call with reset
  // false, after repainting the SelectorScreen in white on black.
  SelectorState& state() { return state_; }
  const SelectorState& state() const { return state_; }

  // Runs the list until Enter (returns the highlighted entry) or Esc
  // (returns 0). reset true starts at the top of the list; reset false
  // resumes from state(). Leaves the foreground at 15.
  CatalogueIndex runSelector(bool reset);
  // Leaves state() as if the list had jumped to entry a and its page had
  // been drawn, so that the next run with reset false shows a highlighted.
  void highlightEntry(CatalogueIndex a);

  // The first file whose name begins with the byte c, or 0. Drive entries
  // and directories never match.
  CatalogueIndex findByInitial(std::uint8_t c) const;

  // Draws the 11 list rows from entry anchor on, in the current colours,
  // keeping the page within the catalogue; leaves anchor at the bottom row's
  // index (first + 10).
  void drawPage(std::int32_t& anchor);

  // The author, title and group of entry a in dark grey; blank fields for an
  // entry without a file slot. Leaves the foreground at 8.
  void showInfo(CatalogueIndex a);
  // Entry a's real name on the box's top border when it differs from its
  // short name, else the border as it was when runSelector began. Leaves
  // the foreground at 15.
  void showFullName(CatalogueIndex a);

  DisplayText entryName(CatalogueIndex a) const { return halfblock::entryName(catalogue_, a); }

  // The list's short beep, for a key it cannot follow.
  void sound();

 private:
  // The page, selection and row a key leads to.
  struct Move {
    int first;
    int selection;
    int row;
    bool draw;        // the page is drawn again from first
    bool clearsMark;  // the redrawn page has wiped the old highlight
  };

  void showHighlight(bool previousRowMarked);
  void actOn(KeyCode key, bool& previousRowMarked);
  void apply(const Move& move, bool& previousRowMarked);
  // Each gives nothing when the key changes nothing.
  std::optional<Move> moveDown() const;
  std::optional<Move> moveUp() const;
  std::optional<Move> pageUp() const;
  std::optional<Move> pageDown() const;
  Move showEntry(int a) const;

  void writeRow(int listRow, int a);
  void writeField(const InfoField& field, std::string_view text);
  int entries() const { return catalogue_.entryCount; }
  int first() const { return state_.pageAnchor - (kListRows - 1); }
  int lastFirst() const;

  Console& console_;
  Catalogue& catalogue_;
  Disk& disk_;
  const KeyHelp& help_;
  SelectorState state_{};
  // The box's top border, cells as the screen held them under the selector.
  std::array<std::uint8_t, kBoxColumns * kCellBytes> plainBorder_{};
  // The description's row, as the screen held it under the selector.
  std::array<std::uint8_t, kBoxColumns * kCellBytes> plainNoteRow_{};
};

}  // namespace halfblock
