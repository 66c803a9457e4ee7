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
  const std::vector<Row> rows = {
      {"COLORTERM truecolor", "truecolor", "xterm-256color", ColourMode::kTrueColour},
      {"COLORTERM 24bit", "24bit", "xterm", ColourMode::kTrueColour},
      {"a direct-colour terminfo entry", "", "xterm-direct", ColourMode::kTrueColour},
      {"xterm 256", "", "xterm-256color", ColourMode::kXterm256},
      {"tmux 256", "", "tmux-256color", ColourMode::kXterm256},
      {"any other COLORTERM", "yes", "xterm-256color", ColourMode::kXterm256},
      {"plain xterm", "", "xterm", ColourMode::kAnsi16},
      {"Linux console", "", "linux", ColourMode::kAnsi16},
      {"nothing set", "", "", ColourMode::kAnsi16},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(detectColourMode(r.colorterm, r.term), r.mode) << r.name;
  }
}

TEST(TerminalColour, DacChannelsStretchToEightBits) {
  EXPECT_EQ(rgbOf({0, 21, 42}), (Rgb{0, 85, 170}));
  EXPECT_EQ(rgbOf({63, 1, 32}), (Rgb{255, 4, 130}));
}

TEST(TerminalColour, NearestXtermColour) {
  struct Row {
    const char* name;
    Rgb colour;
    int index;
  };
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
