#include "platform/host/terminal_colour.h"

#include <array>
#include <charconv>

namespace halfblock {

namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kGreySteps = 24;
constexpr int kGreyFirstLevel = 8;
constexpr int kGreyStep = 10;

constexpr int kAnsiBrightBit = 8;
constexpr int kAnsiForeground = 30;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBackgroundOffset = 10;

void appendNumber(std::string& out, std::uint32_t n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// The VGA's own shades in ANSI order: red and blue trade places against the
// PC's colour numbers, and ANSI 3 is the PC's brown.
constexpr std::array<Rgb, 16> kAnsiShades = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

int squaredDistance(Rgb a, Rgb b) {
  const int r = a.red - b.red;
  const int g = a.green - b.green;
  const int bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

int nearestCubeStep(int v) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kCubeLevels.size()); ++i) {
    const int d = v - kCubeLevels[i];
    const int bestD = v - kCubeLevels[best];
    if (d * d < bestD * bestD) best = i;
  }
  return best;
}

Rgb greyOf(int step) {
  const auto v = static_cast<std::uint8_t>(kGreyFirstLevel + kGreyStep * step);
  return {v, v, v};
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

ColourMode detectColourMode(std::string_view colorterm, std::string_view term) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourMode::kTrueColour;
  if (term.ends_with("-direct")) return ColourMode::kTrueColour;
  if (contains(term, "256color")) return ColourMode::kXterm256;
  return ColourMode::kAnsi16;
}

int nearestXterm256(Rgb c) {
  // Per channel the nearest level gives the nearest cube colour; the
  // nearest grey is the one nearest the channels' mean.
  const int r = nearestCubeStep(c.red);
  const int g = nearestCubeStep(c.green);
  const int b = nearestCubeStep(c.blue);
  const Rgb cube{static_cast<std::uint8_t>(kCubeLevels[r]),
                 static_cast<std::uint8_t>(kCubeLevels[g]),
                 static_cast<std::uint8_t>(kCubeLevels[b])};
  const int mean = (c.red + c.green + c.blue) / 3;
  int greyStep = (mean - kGreyFirstLevel + kGreyStep / 2) / kGreyStep;
  if (greyStep < 0) greyStep = 0;
  if (greyStep >= kGreySteps) greyStep = kGreySteps - 1;
  if (squaredDistance(c, greyOf(greyStep)) < squaredDistance(c, cube)) {
    return kGreyStart + greyStep;
  }
  return kCubeStart + r * 36 + g * 6 + b;
}

int nearestAnsi16(Rgb c) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kAnsiShades.size()); ++i) {
    if (squaredDistance(c, kAnsiShades[i]) < squaredDistance(c, kAnsiShades[best])) best = i;
  }
  return best;
}

std::uint32_t colourCode(Rgb c, ColourMode mode) {
  switch (mode) {
    case ColourMode::kTrueColour:
      return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    case ColourMode::kXterm256:
      return static_cast<std::uint32_t>(nearestXterm256(c));
    case ColourMode::kAnsi16:
      break;
  }
  return static_cast<std::uint32_t>(nearestAnsi16(c));
}

void appendColourParameters(std::string& sgr, std::uint32_t code, bool foreground,
                            ColourMode mode) {
  switch (mode) {
    case ColourMode::kTrueColour:
      sgr += foreground ? "38;2;" : "48;2;";
      appendNumber(sgr, code >> 16);
      sgr += ';';
      appendNumber(sgr, (code >> 8) & 0xFF);
      sgr += ';';
      appendNumber(sgr, code & 0xFF);
      break;
    case ColourMode::kXterm256:
      sgr += foreground ? "38;5;" : "48;5;";
      appendNumber(sgr, code);
      break;
    case ColourMode::kAnsi16: {
      const auto n = static_cast<int>(code);
      const int base = (n & kAnsiBrightBit) != 0 ? kAnsiBrightForeground : kAnsiForeground;
      const int offset = foreground ? 0 : kAnsiBackgroundOffset;
      appendNumber(sgr, static_cast<std::uint32_t>(base + offset + (n & (kAnsiBrightBit - 1))));
      break;
    }
  }
}

}  // namespace halfblock
