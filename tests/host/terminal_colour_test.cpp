/*
 * Checks the choice of a colour depth and the conversions that follow from it. A first guess comes
 * from COLORTERM and TERM, then it is decided whether to query the terminal, then its reply is
 * read. The remaining tests widen six-bit DAC channels to eight bits and match the result to
 * xterm's 256 colours or the 16 ANSI ones. Inputs are passed as arguments and no fixture is
 * shared, so the tests do not depend on their order.
 */
#include "platform/host/terminal_colour.h"

#include <gtest/gtest.h>

#include <vector>

namespace halfblock {
namespace {

TEST(TerminalColour, ModeFromTheEnvironment) {
  struct Row {
    const char* name;
    const char* colorterm;
    const char* term;
    ColourMode mode;
  };
  // COLORTERM outranks TERM: truecolor wins over xterm-256color, while an unrecognised yes leaves
  // the same TERM to give 256 colours. A family name needs a separator after it, so xterm-new
  // belongs to xterm and xtermish does not. Unknown or empty names end at 16 colours.
  const std::vector<Row> rows = {
      {"COLORTERM truecolor", "truecolor", "xterm-256color", ColourMode::kTrueColour},
      {"COLORTERM 24bit", "24bit", "xterm", ColourMode::kTrueColour},
      {"a direct-colour terminfo entry", "", "xterm-direct", ColourMode::kTrueColour},
      {"xterm 256", "", "xterm-256color", ColourMode::kXterm256},
      {"tmux 256", "", "tmux-256color", ColourMode::kXterm256},
      {"any other COLORTERM", "yes", "xterm-256color", ColourMode::kXterm256},
      {"plain xterm has 256 all the same", "", "xterm", ColourMode::kXterm256},
      {"an xterm- entry", "", "xterm-new", ColourMode::kXterm256},
      {"screen", "", "screen", ColourMode::kXterm256},
      {"screen.xterm-new", "", "screen.xterm-new", ColourMode::kXterm256},
      {"tmux", "", "tmux", ColourMode::kXterm256},
      {"urxvt", "", "rxvt-unicode", ColourMode::kXterm256},
      {"vte", "", "vte", ColourMode::kXterm256},
      {"konsole", "", "konsole", ColourMode::kXterm256},
      {"alacritty", "", "alacritty", ColourMode::kXterm256},
      {"foot", "", "foot-extra", ColourMode::kXterm256},
      {"kitty", "", "xterm-kitty", ColourMode::kXterm256},
      {"kitty's own", "", "kitty", ColourMode::kXterm256},
      {"wezterm", "", "wezterm", ColourMode::kXterm256},
      {"xterm's 16-colour entry", "", "xterm-16color", ColourMode::kAnsi16},
      {"xterm's 8-colour entry", "", "xterm-8color", ColourMode::kAnsi16},
      {"xterm's monochrome entry", "", "xterm-mono", ColourMode::kAnsi16},
      {"plain rxvt is not the family", "", "rxvt", ColourMode::kAnsi16},
      {"a name that only starts like it", "", "xtermish", ColourMode::kAnsi16},
      {"Linux console", "", "linux", ColourMode::kAnsi16},
      {"vt100", "", "vt100", ColourMode::kAnsi16},
      {"ansi", "", "ansi", ColourMode::kAnsi16},
      {"dumb", "", "dumb", ColourMode::kAnsi16},
      {"an unknown name", "", "hal9000", ColourMode::kAnsi16},
      {"nothing set", "", "", ColourMode::kAnsi16},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(detectColourMode(r.colorterm, r.term), r.mode) << r.name;
  }
}

TEST(TerminalColour, TheTerminalIsAskedUnlessTheAnswerIsKnownOrTheQueryWouldHarm) {
  struct Row {
    const char* name;
    ColourMode announced;
    const char* term;
    bool ask;
  };
  // The announced mode can settle it alone: xterm is asked at 256 colours but not at 24-bit.
  // linux-16color shows that variants of the console's name count too.
  const std::vector<Row> rows = {
      {"xterm with 256", ColourMode::kXterm256, "xterm", true},
      {"an unknown terminal", ColourMode::kAnsi16, "vt100", true},
      {"24-bit already announced", ColourMode::kTrueColour, "xterm", false},
      {"the Linux console, where ESC P sets the palette", ColourMode::kAnsi16, "linux", false},
      {"a Linux console variant", ColourMode::kAnsi16, "linux-16color", false},
      {"a dumb terminal", ColourMode::kAnsi16, "dumb", false},
  };
  for (const Row& r : rows) EXPECT_EQ(shouldAskForTrueColour(r.announced, r.term), r.ask) << r.name;
}

TEST(TerminalColour, AnswersThatSayTheTerminalTakesTwentyFourBits) {
  struct Row {
    const char* name;
    const char* statusString;
    bool yes;
  };
  // A leading 1 marks a valid request, which is not yet a yes: the reply must also hold the probe
  // colour 1, 2, 3 as a background (48). So 1:2:4 fails, and so does 38. The empty field in
  // 48:2::1:2:3 is the colour space, which may be left out.
  const std::vector<Row> rows = {
      {"XTGETTCAP has RGB", "1+r524742=382F382F38", true},
      {"XTGETTCAP has Tc", "1+r5463", true},
      {"XTGETTCAP has Tc, with a value", "1+r5463=", true},
      {"XTGETTCAP lacks RGB", "0+r524742", false},
      {"XTGETTCAP names another capability", "1+r636F6C6F7273=323536", false},
      {"DECRQSS gives the colour back, colon form", "1$r0;48:2::1:2:3m", true},
      {"DECRQSS gives the colour back, colon form without space", "1$r48:2:1:2:3m", true},
      {"DECRQSS gives the colour back, semicolon form", "1$r0;48;2;1;2;3m", true},
      {"DECRQSS gives the nearest of 256 instead", "1$r0;48:5:16m", false},
      {"DECRQSS gives another colour", "1$r0;48:2::1:2:4m", false},
      {"DECRQSS gives a foreground of that colour", "1$r0;38:2::1:2:3m", false},
      {"DECRQSS refuses", "0$r", false},
      {"DECRQSS for another setting", "1$r1;25r", false},
  };
  for (const Row& r : rows) EXPECT_EQ(answersTrueColour(r.statusString), r.yes) << r.name;
}

TEST(TerminalColour, DacChannelsStretchToEightBits) {
  // Full scale must reach full scale: 63 becomes 255, where a plain shift by two would stop at
  // 252. Likewise 32 becomes 130, not 128.
  EXPECT_EQ(rgbOf({0, 21, 42}), (Rgb{0, 85, 170}));
  EXPECT_EQ(rgbOf({63, 1, 32}), (Rgb{255, 4, 130}));
}

TEST(TerminalColour, NearestXtermColour) {
  struct Row {
    const char* name;
    Rgb colour;
    int index;
  };
  // The cube's levels are 0, 95, 135, 175, 215 and 255, starting at index 16. Red 170 is nearest
  // to 175, level 3, so 16 + 3 * 36 = 124. Grey 85 is nearer to the ramp's 88 than to the cube's
  // 95, hence 232 + 8 = 240.
  const std::vector<Row> rows = {
      {"black is the cube's, not colour 0", {0, 0, 0}, 16},
      {"white is the cube's, not colour 15", {255, 255, 255}, 231},
      {"VGA red", {170, 0, 0}, 124},
      {"VGA blue", {0, 0, 170}, 19},
      {"VGA yellow", {255, 255, 85}, 227},
      {"VGA dark grey takes the grey ramp", {85, 85, 85}, 240},
      {"a ramp grey exactly", {128, 128, 128}, 244},
  };
  for (const Row& r : rows) EXPECT_EQ(nearestXterm256(r.colour), r.index) << r.name;
}

TEST(TerminalColour, EverySixBitColourMapsAboveTheThemeColours) {
  // Steps of 3 hit both ends, 0 and 63, giving 22 values a channel. Indices below 16 are excluded
  // because users can retheme those colours.
  for (int r = 0; r < 64; r += 3) {
    for (int g = 0; g < 64; g += 3) {
      for (int b = 0; b < 64; b += 3) {
        const int i =
            nearestXterm256(rgbOf({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(b)}));
        ASSERT_GE(i, 16);
        ASSERT_LE(i, 255);
      }
    }
  }
}

TEST(TerminalColour, NearestAnsiColour) {
  struct Row {
    const char* name;
    Rgb colour;
    int index;
  };
  // The index is in SGR order, not the PC's: VGA blue is PC colour 1 but SGR 4.
  const std::vector<Row> rows = {
      {"black", {0, 0, 0}, 0},
      {"VGA blue is SGR blue", {0, 0, 170}, 4},
      {"brown", {170, 85, 0}, 3},
      {"VGA red is SGR red", {170, 0, 0}, 1},
      {"light grey", {170, 170, 170}, 7},
      {"nearly white", {250, 250, 240}, 15},
      {"dim red fades to black", {30, 0, 0}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(nearestAnsi16(r.colour), r.index) << r.name;
}

}  // namespace
}  // namespace halfblock
