#pragma once
// The art viewer: loads one file through the interpreter into a fresh page
// and lets the user scroll through it, a row at a time (Up, Down) or a
// screen at a time (PgUp, PgDn, animated row by row), to its top or its
// last screen at once (Home, End), until Esc.
//
// The page is W columns wide (80, or what the file's record says) and holds
// up to R rows. The screen shows 80 columns of 25 rows: columns L + 1 to
// L + 80 of the rows from viewTop on. L starts at 0 in every view; Left and
// Right move it by 40 columns, from 0 to W - 80, so they do nothing on a
// page of 80 columns.
//
// The view never shows a row past row R of the page and never starts above
// row 1: viewTop is a multiple of 2W, and a Down step needs the row below
// the screen to start before the loaded extent, which is bounded to the
// page first. The last screen is the one the Down steps reach last.
//
// The file is loaded with loadPicture from the disk: its text ends where its
// SAUCE record begins. A file that asks for iCE colours (in its record or
// its text) is shown with blinking off, so attribute bit 7 gives the bright
// backgrounds; blinking is on again after.
//
// Played views: given a line rate, a view shows the file arriving at that
// rate, 25 rows following the cursor (see playback.h); + and - step the
// rate, Space pauses. Any other key stops playback; Esc then leaves at
// once, any other key loads the rest at full speed and the view starts at
// row 1. Ctrl-Break ends the program at any frame. A playback that runs to
// the end leaves the view on the rows it showed last. An ANSiMation (so its
// SAUCE record says) is always played, at the line rate or 14400: its first
// screen alone tells nothing. In every view, p plays the file again at the
// line rate, or at 14400 without one, and F1 or "?" shows the screen of
// keys (key_help.h).
//
// A file that brings its own 16 colours (XBIN, ADF, IDF) is shown in them:
// they go into the DAC, through the palette ports, for as long as the view
// is up, and the colours the view found there are back however it ends (Esc,
// Ctrl-C, Ctrl-Break or an error).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "catalogue/catalogue.h"
#include "core/key_code.h"
#include "effects/palette_ports.h"
#include "interpreter/interpreter.h"
#include "interpreter/page.h"
#include "key_help/key_help.h"
#include "platform/console/console.h"
#include "platform/disk/disk.h"
#include "sources/picture_source.h"

namespace halfblock {

inline constexpr int kPageStepRows = 25;
inline constexpr int kPageStepPauseMs = 10;
// Scrolling needs art that reaches screen row 25 or beyond.
inline constexpr std::int32_t kRowsBeforeScrolling = kScreenRows - 1;
inline constexpr KeyCode kReplayKey = 'p';

// What the command line sets for every view.
struct ViewSettings {
  std::optional<int> lineRate;               // without one files load at once
  std::int32_t rowLimit = kDefaultRowLimit;  // R
};

class Viewer {
 public:
  Viewer(Console& console, PalettePorts& palettePorts, Disk& disk, Interpreter& interpreter,
         const Catalogue& catalogue, const KeyHelp& help, ViewSettings settings = {})
      : console_(console),
        palettePorts_(palettePorts),
        disk_(disk),
        interpreter_(interpreter),
        catalogue_(catalogue),
        help_(help),
        settings_(settings) {}

  // Shows the file of a catalogue index until the user presses Esc. On
  // return the screen still shows the art and the console keeps the colours
  // the art left.
  void viewArt(CatalogueIndex index);
  // The same for bytes in memory (an archive's entry, unpacked), which must
  // outlive the view; `name` is the entry's, whose extension may tell its format.
  void viewBytes(std::span<const std::uint8_t> bytes, std::string_view name);

 private:
  struct View {
    const Page& page;
    std::int32_t loadedExtent = 0;
    std::int32_t viewTop = 0;
    std::int32_t viewLeft = 0;  // L: the columns left of the screen
  };

  // Each showing (a replay too) opens the source afresh.
  using SourceOpener = std::function<std::unique_ptr<PictureSource>()>;
  void view(const SourceOpener& open, std::string_view name);
  // Loads and shows the source, at the line rate when there is one; returns
  // the key that ended the view, Esc or kReplayKey.
  KeyCode showFile(PictureSource& source, std::string_view name, std::optional<int> lineRate);
  KeyCode scrollUntilEsc(View& view);
  void scrollByKey(View& view, KeyCode key);
  bool canMoveDown(const View& view) const;
  bool canMoveUp(const View& view) const;
  void downStep(View& view);
  void upStep(View& view);
  void pageDown(View& view);
  void pageUp(View& view);
  // The screen redrawn from another place at once.
  void jumpTo(View& view, std::int32_t viewTop, std::int32_t viewLeft);
  std::int32_t lastScreenTop(const View& view) const;

  Console& console_;
  PalettePorts& palettePorts_;
  Disk& disk_;
  Interpreter& interpreter_;
  const Catalogue& catalogue_;
  const KeyHelp& help_;
  ViewSettings settings_;
};

}  // namespace halfblock
