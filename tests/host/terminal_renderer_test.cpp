// The renderer is tested by its effect: its bytes are played into a real
// terminal emulator and the cells compared with the Vga.

#include "platform/host/terminal_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "support/screen_picture.h"
#include "vterm_screen.h"

namespace halfblock {
namespace {

using e2e::CellRgb;
using e2e::ScreenCell;
using e2e::VtermScreen;

// The first size fits the Vga's screen exactly; the second leaves 20 columns on the right and 5
// rows below, which the renderer must fill itself.
constexpr TerminalSize kExact{80, 25};
constexpr TerminalSize kLarge{100, 30};

// Looks the colour up at the time of the call, so a changed DAC entry changes what is expected.
CellRgb expectedRgb(const Vga& vga, int colour) {
  const Rgb rgb = rgbOf(vga.colourOf(colour));
  return {rgb.red, rgb.green, rgb.blue};
}

// These three bytes have empty glyphs in code page 437, so neither their foreground nor their
// blinking can be seen.
bool isBlank(std::uint8_t character) {
  return character == 0 || character == ' ' || character == 0xFF;
}

// A deterministic screen of every kind of cell, control bytes included.
void fillWithArt(Vga& vga, std::uint32_t seed) {
  // A linear congruential generator, so a seed gives the same picture on each run. The top byte is
  // taken because the low bits of such a generator repeat after short periods.
  std::uint32_t x = seed;
  const auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(x >> 24);
  };
  VideoMemory& video = vga.videoMemory();
  for (int i = 0; i < kScreenBytes; i += kCellBytes) {
    video[i] = next();
    video[i + 1] = next();
  }
}

// Column and row count from 1. The character sits at the cell's offset and its attribute in the
// byte after it.
void setCell(Vga& vga, int column, int row, std::uint8_t character, TextAttribute attribute) {
  vga.videoMemory()[cellOffset(column, row)] = character;
  vga.videoMemory()[cellOffset(column, row) + 1] = attribute;
}

constexpr std::uint8_t kFullBlock = 0xDB;

// A cell of one colour all over: a full block that does not blink, or a
// half block whose two colours are the same.
bool solid(std::uint8_t character, ShownColours shown, const Vga& vga) {
  // A blinking full block alternates with its background, so it is not one colour unless both
  // colours match, which the range test below also covers.
  if (character == kFullBlock && !shown.blink) return true;
  const bool halfBlock = character >= kFullBlock && character <= 0xDF;
  // Compares RGB values rather than colour numbers, because two different numbers can show the
  // same colour, for instance after a fade.
  return halfBlock && expectedRgb(vga, shown.foreground) == expectedRgb(vga, shown.background);
}

// Every cell of the terminal's 80x25 shows the Vga's cell exactly; a solid
// cell as a blank on its colour.
void expectShows(const VtermScreen& screen, const Vga& vga) {
  int mismatches = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The character is a copy, so turning it into a space below leaves video memory alone.
      auto [character, a] = testing_support::cellAt(vga.videoMemory(), column, row);
      ShownColours shown = shownColours(a, vga.blinkEnabled());
      // A full block with attribute 0x4E, colour 14 on 4, is thus expected as a space on colour
      // 14. The terminal shows the same picture either way, and the renderer may pick the blank.
      if (solid(character, shown, vga)) {
        character = ' ';
        shown.background = shown.foreground;
      }
      const bool blink = shown.blink && !isBlank(character);
      const ScreenCell cell = screen.cell(column, row);
      const bool same =
          cell.character == kCp437ToUnicode[character] &&
          (isBlank(character) || cell.foreground.rgb == expectedRgb(vga, shown.foreground)) &&
          cell.background.rgb == expectedRgb(vga, shown.background) && cell.blink == blink;
      // Only the first three bad cells are described, so a wholly wrong frame does not flood the
      // log; the count after the loops still reports them all.
      if (!same && ++mismatches <= 3) {
        ADD_FAILURE() << "cell " << column << "," << row << " byte " << int{character}
                      << " attribute " << int{a} << " shows U+" << std::hex
                      << static_cast<std::uint32_t>(cell.character) << std::dec << " "
                      << cell.foreground.rgb << " on " << cell.background.rgb;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Two terminals show the same: the cells (a blank's foreground aside) and the cursor.
void expectSameScreens(const VtermScreen& a, const VtermScreen& b) {
  // The loops run over the first screen's size, so both screens must have the same size. Unlike
  // expectShows, this covers the margin too.
  for (int row = 1; row <= a.rows(); ++row) {
    for (int column = 1; column <= a.columns(); ++column) {
      const ScreenCell x = a.cell(column, row);
      const ScreenCell y = b.cell(column, row);
      const bool same =
          x.character == y.character && x.blink == y.blink &&
          x.background.rgb == y.background.rgb &&
          (x.character == U' ' || x.character == U'\u00a0' || x.foreground.rgb == y.foreground.rgb);
      // A failed ASSERT leaves only this helper: the cursor checks are skipped, but the calling
      // test goes on.
      ASSERT_TRUE(same) << "cell " << column << "," << row;
    }
  }
  EXPECT_EQ(a.cursor().visible, b.cursor().visible);
  // The position of a hidden cursor cannot be seen, so it may differ.
  if (a.cursor().visible) {
    EXPECT_EQ(a.cursor().column, b.cursor().column);
    EXPECT_EQ(a.cursor().row, b.cursor().row);
  }
}

// Each call moves the renderer's memory of the terminal forward. The bytes must therefore go to
// the one emulator that got its earlier frames, or the two drift apart.
std::string render(TerminalRenderer& renderer, const Vga& vga, TerminalSize size) {
  std::string out;
  renderer.render(vga, size, out);
  return out;
}

// A change is applied to the Vga as the earlier steps left it, not to a fresh one.
struct Step {
  const char* name;
  std::function<void(Vga&)> change;
};

void scrollUp(Vga& vga) {
  VideoMemory& v = vga.videoMemory();
  // Source and destination overlap, so this must be memmove. The top row is lost and the bottom
  // one is then overwritten with letters, from B in column 1 to C in column 80.
  std::memmove(v.data(), v.data() + kRowBytes, kLastRowOffset);
  for (int column = 1; column <= kScreenColumns; ++column) {
    setCell(vga, column, kScreenRows, static_cast<std::uint8_t>('A' + column % 26), 0x1F);
  }
}

void scrollDown(Vga& vga) {
  VideoMemory& v = vga.videoMemory();
  std::memmove(v.data() + kRowBytes, v.data(), kLastRowOffset);
  // The new row is of solid cells, so a scroll is also tried with cells that may be drawn as
  // blanks.
  for (int column = 1; column <= kScreenColumns; ++column) setCell(vga, column, 1, 0xDB, 0x4E);
}

// The order matters: the scrolls need art to move, and the palette and blink steps need coloured
// cells on screen to affect.
const std::vector<Step> kSteps = {
    {"art", [](Vga& v) { fillWithArt(v, 1); }},
    {"nothing changes", [](Vga&) {}},
    {"one cell", [](Vga& v) { setCell(v, 40, 12, 'X', 0x2F); }},
    {"the bottom-right cell", [](Vga& v) { setCell(v, 80, 25, 0xB2, 0x5A); }},
    {"scroll up a row", scrollUp},
    {"scroll up again", scrollUp},
    {"scroll down a row", scrollDown},
    {"one DAC entry",
     [](Vga& v) {
       // Video memory stays the same here, so comparing cell bytes alone would miss the change.
       v.dacEntry(1) = {63, 10, 0};
     }},
    {"a fade step",
     [](Vga& v) {
       for (int i = 0; i < kDacEntries; ++i) {
         DacColour& c = v.dacEntry(i);
         // Integer division rounds down: 63 becomes 47 and 1 becomes 0, so colours that differed
         // can become equal.
         c = {static_cast<std::uint8_t>(c.red * 3 / 4), static_cast<std::uint8_t>(c.green * 3 / 4),
              static_cast<std::uint8_t>(c.blue * 3 / 4)};
       }
     }},
    {"blink off", [](Vga& v) { v.setBlinkEnabled(false); }},
    {"cursor shown and moved",
     [](Vga& v) {
       v.cursor() = {17, 9, true};
     }},
    {"cursor hidden", [](Vga& v) { v.cursor().visible = false; }},
    {"cursor off the screen",
     [](Vga& v) {
       // Column 81 is outside the Vga's screen but inside the 100-column terminal. The step asks
       // only that the incremental frame treats the cursor as a full redraw does.
       v.cursor() = {81, 3, true};
     }},
    {"a text row",
     [](Vga& v) {
       for (int column = 1; column <= 30; ++column) setCell(v, column, 7, 'a', 0x07);
     }},
    {"new art", [](Vga& v) { fillWithArt(v, 2); }},
    {"cleared",
     [](Vga& v) {
       // Steps over the attributes, so the cells become blanks that keep the backgrounds of the
       // art.
       for (int i = 0; i < kScreenBytes; i += 2) v.videoMemory()[i] = ' ';
     }},
};

}  // namespace

// Lets GoogleTest print the parameter as 80x25. It stands outside the unnamed namespace because
// argument-dependent lookup does not search there.
void PrintTo(const TerminalSize& size, std::ostream* out) {
  *out << size.columns << "x" << size.rows;
}

namespace {

class IncrementalFrames : public ::testing::TestWithParam<TerminalSize> {};

TEST_P(IncrementalFrames, LeaveTheScreenAFullRedrawWould) {
  const TerminalSize size = GetParam();
  Vga vga;
  // This renderer and its emulator live through all steps, so an error left by one step is still
  // there to be seen in the next.
  TerminalRenderer renderer(ColourMode::kTrueColour);
  VtermScreen incremental(size.columns, size.rows);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    step.change(vga);
    incremental.feed(render(renderer, vga, size));
    expectShows(incremental, vga);

    // A renderer with no history must draw everything, which gives the reference for the margin
    // and the cursor that expectShows does not look at.
    TerminalRenderer fresh(ColourMode::kTrueColour);
    VtermScreen full(size.columns, size.rows);
    full.feed(render(fresh, vga, size));
    expectSameScreens(incremental, full);

    // Also shows that the frame just sent was remembered in full, cursor and palette included.
    EXPECT_EQ(render(renderer, vga, size), "") << "a frame with no change is no bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IncrementalFrames, ::testing::Values(kExact, kLarge),
                         [](const auto& param) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the sizes are joined with an x.
                           return std::to_string(param.param.columns) + "x" +
                                  std::to_string(param.param.rows);
                         });

TEST(TerminalRenderer, FrameIsOneSynchronizedUpdate) {
  Vga vga;
  fillWithArt(vga, 3);
  TerminalRenderer renderer(ColourMode::kTrueColour);
  const std::string out = render(renderer, vga, kExact);
  // Private mode 2026 is set at the start and reset at the end, so a terminal that supports it
  // shows the frame at once and not half drawn.
  EXPECT_TRUE(out.starts_with("\x1b[?2026h"));
  EXPECT_TRUE(out.ends_with("\x1b[?2026l"));
}

TEST(TerminalRenderer, MarginAroundALargerScreenIsBlack) {
  Vga vga;
  fillWithArt(vga, 4);
  TerminalRenderer renderer(ColourMode::kTrueColour);
  VtermScreen screen(kLarge.columns, kLarge.rows);
  screen.feed(render(renderer, vga, kLarge));
  scrollUp(vga);  // the row scrolled in must not take the pen's colour
  screen.feed(render(renderer, vga, kLarge));
  for (int row = 1; row <= kLarge.rows; ++row) {
    for (int column = 1; column <= kLarge.columns; ++column) {
      if (row <= kScreenRows && column <= kScreenColumns) continue;
      const ScreenCell cell = screen.cell(column, row);
      ASSERT_EQ(cell.character, U' ');
      ASSERT_EQ(cell.background.rgb, CellRgb{}) << "cell " << column << "," << row;
      // An explicit black is required, since the terminal's default background may be another
      // colour.
      ASSERT_FALSE(cell.background.isDefault);
    }
  }
}

TEST(TerminalRenderer, OneRowScrollIsATerminalScrollAndTheNewRow) {
  struct Row {
    const char* name;
    TerminalSize size;
    void (*scroll)(Vga&);
    std::string_view sequence;
  };
  // ESC D moves the screen up and ESC M down. The literals are split because D would otherwise be
  // read as part of the hex escape. With 30 rows the region 1;25 must be set first, or the margin
  // below would scroll too.
  const std::vector<Row> rows = {
      {"up, terminal of 25 rows", kExact, scrollUp,
       "\x1b"
       "D"},
      {"down, terminal of 25 rows", kExact, scrollDown,
       "\x1b"
       "M"},
      {"up, in a region of 25 rows", kLarge, scrollUp, "\x1b[1;25r"},
      {"down, in a region of 25 rows", kLarge, scrollDown, "\x1b[1;25r"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Vga vga;
    fillWithArt(vga, 5);
    TerminalRenderer renderer(ColourMode::kTrueColour);
    const std::string full = render(renderer, vga, r.size);
    r.scroll(vga);
    const std::string scroll = render(renderer, vga, r.size);
    EXPECT_NE(scroll.find(r.sequence), std::string::npos);
    // The new row is 1 of 25, or 4% of the cells, so 15% leaves room for control sequences but not
    // for a repaint.
    EXPECT_LE(scroll.size(), full.size() * 15 / 100);
  }
}

TEST(TerminalRenderer, PaletteChangeRedrawsOnlyTheCellsOfThatColour) {
  Vga vga;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // Attribute 0x1E is colour 14 on colour 1, so only row 5 uses the colour that changes below.
      setCell(vga, column, row, 0xB1, row == 5 ? 0x1E : 0x07);
    }
  }
  TerminalRenderer renderer(ColourMode::kTrueColour);
  VtermScreen screen(80, 25);
  screen.feed(render(renderer, vga, kExact));
  // A mark the renderer does not know of survives unless it draws there.
  screen.feed("\x1b[10;10HM");
  // A colour number reaches the DAC through the palette, so its entry must be looked up and may
  // differ from 1. Channel 40 widens to 162 and 20 to 81.
  vga.dacEntry(vga.dacIndexOfColour(1)) = {40, 0, 20};
  const std::string step = render(renderer, vga, kExact);
  screen.feed(step);
  // Row 10 does not use colour 1, so a mark overwritten here would mean that unaffected cells were
  // redrawn.
  EXPECT_EQ(screen.cell(10, 10).character, U'M');
  EXPECT_EQ(screen.cell(3, 5).background.rgb, (CellRgb{162, 0, 81}));
  EXPECT_EQ(screen.cell(3, 5).foreground.rgb, expectedRgb(vga, 14));
}

TEST(TerminalRenderer, NoByteOfTheScreenReachesTheTerminalAsAControl) {
  Vga vga;
  // The 2000 cells run through all 256 characters at least seven times. As 7 is odd, all 256
  // attributes occur as well.
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    vga.videoMemory()[i * kCellBytes] = static_cast<std::uint8_t>(i);
    vga.videoMemory()[i * kCellBytes + 1] = static_cast<std::uint8_t>(i * 7);
  }
  // The modes write colours with different sequences, so each one's output is scanned.
  for (ColourMode mode : {ColourMode::kTrueColour, ColourMode::kXterm256, ColourMode::kAnsi16}) {
    TerminalRenderer renderer(mode);
    const std::string out = render(renderer, vga, kExact);
    // Only our own sequences: ESC [ parameters final, ESC D, ESC M; and no
    // C1 control in UTF-8 (U+0080-U+009F).
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(out[i]);
      if (b == 0x1B) {
        ASSERT_LT(i + 1, out.size());
        if (out[i + 1] == 'D' || out[i + 1] == 'M') {
          ++i;
          continue;
        }
        ASSERT_EQ(out[i + 1], '[') << "at " << i;
        // Skips ESC and the bracket, then the parameters up to the final byte. In ESC [1;25r the
        // scan stops at r, and the loop's own increment moves past it.
        i += 2;
        while (i < out.size() && static_cast<std::uint8_t>(out[i]) >= 0x20 &&
               static_cast<std::uint8_t>(out[i]) <= 0x3F) {
          ++i;
        }
        ASSERT_LT(i, out.size());
        ASSERT_GE(static_cast<std::uint8_t>(out[i]), 0x40) << "at " << i;
        ASSERT_LE(static_cast<std::uint8_t>(out[i]), 0x7E) << "at " << i;
        continue;
      }
      // Line feed and carriage return are refused too, so the renderer has to place its text with
      // escape sequences.
      ASSERT_GE(b, 0x20) << "control byte " << int{b} << " at " << i;
      ASSERT_NE(b, 0x7F) << "at " << i;
      // U+0080 to U+009F are encoded as C2 80 to C2 9F. C2 A0, the no-break space, is the first
      // one allowed.
      if (b == 0xC2 && i + 1 < out.size()) {
        ASSERT_GE(static_cast<std::uint8_t>(out[i + 1]), 0xA0) << "C1 control at " << i;
      }
    }
  }
}

TEST(TerminalRenderer, ColoursOutsideTruecolourUseTheirPalettes) {
  Vga vga;
  // The 256 attributes fill three rows and 16 cells of the fourth. A visible letter is used
  // because a blank's foreground need not be sent.
  for (int i = 0; i < 256; ++i)
    setCell(vga, i % 80 + 1, i / 80 + 1, 'x', static_cast<TextAttribute>(i));
  // SGR numbers of the PC's colours 0-15: red and blue trade places.
  constexpr int kAnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (ColourMode mode : {ColourMode::kXterm256, ColourMode::kAnsi16}) {
    SCOPED_TRACE(mode == ColourMode::kXterm256 ? "256 colours" : "16 colours");
    TerminalRenderer renderer(mode);
    VtermScreen screen(80, 25);
    screen.feed(render(renderer, vga, kExact));
    for (int i = 0; i < 256; ++i) {
      const ScreenCell cell = screen.cell(i % 80 + 1, i / 80 + 1);
      // An index is present only if the colour was set by palette number, so a 24-bit colour fails
      // here, before the values are read.
      ASSERT_TRUE(cell.foreground.index && cell.background.index) << "attribute " << i;
      const int fg = *cell.foreground.index;
      const int bg = *cell.background.index;
      if (mode == ColourMode::kXterm256) {
        EXPECT_GE(fg, 16) << "attribute " << i;
        EXPECT_GE(bg, 16) << "attribute " << i;
      } else {
        EXPECT_EQ(fg, kAnsiOfPc[i & 15]) << "attribute " << i;
        // The mask drops bit 7, which means blink and not a bright background. Attribute 0x9E thus
        // gives foreground 14, SGR 11, and background 1, SGR 4.
        EXPECT_EQ(bg, kAnsiOfPc[(i >> 4) & 7]) << "attribute " << i;
      }
    }
  }
}

TEST(TerminalRenderer, CursorFollowsTheHardwareCursor) {
  Vga vga;
  TerminalRenderer renderer(ColourMode::kTrueColour);
  VtermScreen screen(80, 25);
  // The last cell is the hard case: after a character is written there, a terminal may hold back a
  // line wrap, so the cursor must be placed explicitly.
  vga.cursor() = {80, 25, true};
  screen.feed(render(renderer, vga, kExact));
  EXPECT_TRUE(screen.cursor().visible);
  EXPECT_EQ(screen.cursor().column, 80);
  EXPECT_EQ(screen.cursor().row, 25);
  vga.cursor().visible = false;
  screen.feed(render(renderer, vga, kExact));
  EXPECT_FALSE(screen.cursor().visible);
}

TEST(TerminalRenderer, SmallTerminalShowsTheNoticeUntilItGrows) {
  Vga vga;
  fillWithArt(vga, 6);
  // One renderer meets all the sizes in turn while each emulator starts empty, so a change of size
  // must lead to a complete redraw.
  TerminalRenderer renderer(ColourMode::kTrueColour);
  struct Row {
    const char* name;
    TerminalSize size;
    std::vector<std::string> shown;  // the rows from the top; the rest stay blank
  };
  const std::string needed = "Please enlarge the terminal to at least 80 \u00d7 25.";
  // Widths are columns, not bytes: the multiplication sign takes two bytes but one column. The
  // middle row of the 30-column case fills all 30 columns with 32 bytes.
  const std::vector<Row> rows = {
      {"one column short", {79, 25}, {needed, "It is 79 \u00d7 25 now.", "Ctrl-C leaves."}},
      {"one row short", {80, 24}, {needed, "It is 80 \u00d7 24 now.", "Ctrl-C leaves."}},
      {"narrower than the notice: its words folded",
       {20, 5},
       {"Please enlarge the", "terminal to at least", "80 \u00d7 25.", "It is 20 \u00d7 5 now.",
        "Ctrl-C leaves."}},
      {"too low for three sentences: one paragraph",
       {30, 3},
       {"Please enlarge the terminal to", "at least 80 \u00d7 25. It is 30 \u00d7 3",
        "now. Ctrl-C leaves."}},
      {"two rows: the short form", {40, 2}, {"Needs 80 \u00d7 25, is 40 \u00d7 2. Ctrl-C leaves."}},
      {"narrow and low: the shorter form", {9, 3}, {"Needs", "80\u00d725, is", "9\u00d73."}},
      {"one row: the two sizes", {12, 1}, {"80\u00d725 12\u00d71"}},
      {"five columns: a size a row", {5, 2}, {"80\u00d725", "5\u00d72"}},
      {"narrower than a size: cut, no UTF-8 sequence split", {4, 1}, {"80\u00d72"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VtermScreen screen(r.size.columns, r.size.rows);
    screen.feed(render(renderer, vga, r.size));
    for (int row = 1; row <= r.size.rows; ++row) {
      // Rows below the notice must be empty, so art showing through would fail. Trailing spaces
      // are trimmed next, as the notice may be padded.
      std::string expected = row <= static_cast<int>(r.shown.size()) ? r.shown[row - 1] : "";
      std::string text = screen.rowText(row);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      EXPECT_EQ(text, expected) << "row " << row;
    }
    EXPECT_FALSE(screen.cursor().visible);
    EXPECT_EQ(render(renderer, vga, r.size), "");
  }
  // The renderer last drew a notice for 4 by 1, so nothing of that may be taken for part of the
  // picture.
  VtermScreen grown(80, 25);
  grown.feed(render(renderer, vga, kExact));
  expectShows(grown, vga);
}

TEST(TerminalRenderer, AfterInvalidateTheNextFrameRepaintsEverything) {
  Vga vga;
  fillWithArt(vga, 7);
  TerminalRenderer renderer(ColourMode::kTrueColour);
  VtermScreen screen(80, 25);
  screen.feed(render(renderer, vga, kExact));
  screen.feed("\x1b[0m\x1b[2Jthe shell was here");
  // The renderer cannot see what others write to the terminal. Without this call the unchanged Vga
  // would yield no bytes and the foreign text would stay.
  renderer.invalidate();
  screen.feed(render(renderer, vga, kExact));
  expectShows(screen, vga);
}

}  // namespace
}  // namespace halfblock
