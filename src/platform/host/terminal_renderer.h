#pragma once
// Draws the emulated 80x25 text screen on a terminal: given the Vga, gives
// the bytes that turn what the terminal shows into the current frame.
//
// - Each cell is its CP437 character as UTF-8 (0 as a blank), never the byte
//   itself, so nothing on the screen can act as a control sequence.
// - Colours are the DAC's, through the attribute mapping, scaled to 8 bits,
//   sent as the ColourMode allows. Attribute bit 7 is SGR 5 blink with the
//   background from bits 4-6 while the Vga's blink bit is set, and a bright
//   background otherwise. A blank's foreground cannot be seen, so it is not
//   drawn for. A full block (not blinking), and a half block whose two
//   colours are one, is drawn as a blank on its colour: the picture is the
//   same, and no font's line height leaves seams between its rows.
// - A frame holds only what changed since the frame before, inside one
//   synchronized update (DEC mode 2026); an unchanged frame is no bytes.
//   A palette change repaints the cells whose colours it changed. A screen
//   moved up or down a row goes out as a terminal scroll of our 25 rows plus
//   the one new row.
// - The screen sits at the terminal's top left with black around it. A
//   terminal smaller than 80x25 shows a notice instead until it grows,
//   saying the size it needs and has and that Ctrl-C leaves.
// - Autowrap is expected off, so the bottom-right cell never scrolls.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell.h"
#include "platform/host/terminal_colour.h"
#include "platform/vga/vga.h"

namespace halfblock {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

inline constexpr std::string_view kSmallTerminalLeave = "Ctrl-C leaves.";

// Whether the 80x25 screen fits on a terminal of this size.
constexpr bool screenFits(TerminalSize size) {
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

// The notice's lines for a terminal of this size, top row first: what is
// needed, the size it has now, and the way out, its words folded to the
// width. Where that does not fit, shorter forms follow, down to the two
// sizes alone ("80×25 30×2").
std::vector<std::string> smallTerminalLines(TerminalSize size);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ColourMode mode) : mode_(mode) {}

  // Appends to out what brings the terminal to the Vga's current frame.
  void render(const Vga& vga, TerminalSize size, std::string& out);
  // The terminal's contents are no longer known (it was handed back to the
  // shell for a while): the next frame repaints everything.
  void invalidate();

 private:
  // A cell as the terminal draws it; colours are in the form they are sent.
  struct DrawnCell {
    std::uint8_t character = 0;
    bool blink = false;
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
  };
  struct Position {
    int column = 0;
    int row = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };
  using Frame = std::array<DrawnCell, kScreenColumns * kScreenRows>;
  enum class Shown : std::uint8_t { kUnknown, kNotice, kScreen };
  enum class Scroll : std::uint8_t { kNone, kUp, kDown };

  Frame frameOf(const Vga& vga) const;
  static void drawSolidAsBlank(DrawnCell& cell);
  void renderNotice(TerminalSize size, std::string& body);
  void renderScreen(const Vga& vga, TerminalSize size, std::string& body);
  void startOver(TerminalSize size, std::string& body);
  Scroll scrollFrom(const Frame& target) const;
  void scroll(Scroll direction, TerminalSize size, std::string& body);
  void drawChanges(const Frame& target, std::string& body);
  void placeCursor(const HardwareCursor& cursor, std::string& body);
  void moveTo(Position p, std::string& body);
  void usePen(const DrawnCell& cell, std::string& body);
  void appendColour(bool foreground, std::uint32_t code, std::string& sgr) const;
  bool rowsMatch(const Frame& target, int targetRow, int shownRow) const;

  ColourMode mode_;
  Shown shown_ = Shown::kUnknown;
  TerminalSize shownSize_{};
  Frame drawn_{};
  // What the terminal holds now; nullopt where it is not known.
  std::optional<Position> terminalCursor_;
  std::optional<bool> cursorVisible_;
  DrawnCell pen_{};
};

}  // namespace halfblock
