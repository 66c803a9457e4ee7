/*
 * Chooses how many colours to use on a terminal and writes colours as SGR parameters for it. The
 * environment's strings give a first mode, and a status string from the terminal can then prove
 * truecolour. From there a colour passes through colourCode, which reduces it to a number, and
 * appendColourParameters, which spells that number out. Both need the same mode, as the number
 * alone does not tell which palette it belongs to.
 */
#include "platform/host/terminal_colour.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace halfblock {

namespace {

// The steps are uneven, 95 and then 40 apart, so the nearest one is searched for rather than
// divided out.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kGreySteps = 24;
constexpr int kGreyFirstLevel = 8;
constexpr int kGreyStep = 10;

// In an ANSI colour number this bit picks the bright set and the three bits below it pick the hue.
constexpr int kAnsiBrightBit = 8;
constexpr int kAnsiForeground = 30;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBackgroundOffset = 10;

// A 32-bit number has at most ten digits, so the buffer always suffices and the conversion's error
// needs no check.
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

// On a tie the lower step stays: 115 is 20 away from both 95 and 135 and gives step 1.
int nearestCubeStep(int v) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kCubeLevels.size()); ++i) {
    const int d = v - kCubeLevels[i];
    const int bestD = v - kCubeLevels[best];
    if (d * d < bestD * bestD) best = i;
  }
  return best;
}

// Steps 0 to 23 give levels 8 to 238, so the cast loses nothing; pure black and white are found in
// the cube only.
Rgb greyOf(int step) {
  const auto v = static_cast<std::uint8_t>(kGreyFirstLevel + kGreyStep * step);
  return {v, v, v};
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Terminals that all have at least xterm's 256 colours, whatever TERM says of them.
constexpr std::array<std::string_view, 3> kFamilyNames = {"xterm", "alacritty", "wezterm"};
// These match any TERM that starts with them, so "xterm-" keeps its hyphen and plain "xterm" has
// to stand among the exact names.
constexpr std::array<std::string_view, 8> kFamilyPrefixes = {
    "xterm-", "screen", "tmux", "rxvt-unicode", "vte", "konsole", "foot", "kitty"};
// Entries of the family made for fewer colours.
constexpr std::array<std::string_view, 3> kFewColourSuffixes = {"-16color", "-8color", "-mono"};

bool inXtermFamily(std::string_view term) {
  return std::find(kFamilyNames.begin(), kFamilyNames.end(), term) != kFamilyNames.end() ||
         std::any_of(kFamilyPrefixes.begin(), kFamilyPrefixes.end(),
                     [term](std::string_view prefix) { return term.starts_with(prefix); });
}

bool namesFewColours(std::string_view term) {
  return std::any_of(kFewColourSuffixes.begin(), kFewColourSuffixes.end(),
                     [term](std::string_view suffix) { return term.ends_with(suffix); });
}

// XTGETTCAP's "found" answer, and the capabilities' names in hex.
constexpr std::string_view kCapabilityFound = "1+r";
// Both names consist of decimal digits alone, so a terminal's choice of upper or lower case hex
// cannot upset the comparison.
constexpr std::string_view kRgbCapability = "524742";
constexpr std::string_view kTcCapability = "5463";
// DECRQSS's "valid" answer for the pen.
constexpr std::string_view kPenFound = "1$r";

// The probe's background as a pen's SGR fields, in the ';' form and in the
// ':' form with its empty colour space.
constexpr std::array<std::string_view, 5> kProbeFields = {"48", "2", "1", "2", "3"};
constexpr std::array<std::string_view, 6> kProbeFieldsWithSpace = {"48", "2", "", "1", "2", "3"};

// Whether the pen's SGR parameters hold the probe's background colour.
bool holdsProbeColour(std::string_view pen) {
  // Splits at either separator and keeps empty fields, so "0;48:2::1:2:3" becomes 0, 48, 2, an
  // empty field, 1, 2, 3. For the last field end is npos, and substr cuts the oversized length to
  // what is left.
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t end = pen.find_first_of(";:", at);
    fields.push_back(pen.substr(at, end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  // The probe's fields must follow one another without a gap and match whole: a last field of 30
  // does not pass for 3.
  const auto holds = [&fields](const auto& probe) {
    return std::search(fields.begin(), fields.end(), probe.begin(), probe.end()) != fields.end();
  };
  return holds(kProbeFields) || holds(kProbeFieldsWithSpace);
}

}  // namespace

// The order matters: "xterm-direct" also belongs to the xterm family and would get only 256
// colours if that test came first.
ColourMode detectColourMode(std::string_view colorterm, std::string_view term) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourMode::kTrueColour;
  if (term.ends_with("-direct")) return ColourMode::kTrueColour;
  if (contains(term, "256color")) return ColourMode::kXterm256;
  if (inXtermFamily(term) && !namesFewColours(term)) return ColourMode::kXterm256;
  return ColourMode::kAnsi16;
}

// A terminal announced with 256 or 16 colours is still asked, since its answer can raise the mode.
bool shouldAskForTrueColour(ColourMode announced, std::string_view term) {
  if (announced == ColourMode::kTrueColour) return false;
  return !(term == "linux" || term.starts_with("linux-") || term == "dumb");
}

bool answersTrueColour(std::string_view statusString) {
  if (statusString.starts_with(kCapabilityFound)) {
    // A found capability may carry a value after '=', which is cut off: "1+r524742=38" leaves
    // "524742". Without '=' the whole rest is the name.
    const std::string_view name = statusString.substr(kCapabilityFound.size());
    const std::string_view hexName = name.substr(0, name.find('='));
    return hexName == kRgbCapability || hexName == kTcCapability;
  }
  // The prefix does not end in 'm', so a string that passes both tests has at least that letter
  // after the prefix, and the size less one below cannot wrap.
  if (statusString.starts_with(kPenFound) && statusString.ends_with('m')) {
    const std::string_view pen = statusString.substr(kPenFound.size());
    return holdsProbeColour(pen.substr(0, pen.size() - 1));
  }
  return false;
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
  // Half a step is added so that the division rounds to the nearest level: a mean of 100 gives 97
  // / 10 = 9, which is level 98.
  int greyStep = (mean - kGreyFirstLevel + kGreyStep / 2) / kGreyStep;
  if (greyStep < 0) greyStep = 0;
  // Means near white run past the ramp: 255 gives 25, held to 23.
  if (greyStep >= kGreySteps) greyStep = kGreySteps - 1;
  // A tie goes to the cube. For (100, 100, 100) the grey 98 is 12 away and the cube's 95 is 75
  // away, so the result is 232 + 9 = 241.
  if (squaredDistance(c, greyOf(greyStep)) < squaredDistance(c, cube)) {
    return kGreyStart + greyStep;
  }
  // Red counts 36s, green 6s and blue 1s: pure red has steps 5, 0, 0 and becomes 16 + 180 = 196.
  return kCubeStart + r * 36 + g * 6 + b;
}

int nearestAnsi16(Rgb c) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kAnsiShades.size()); ++i) {
    // Being strict, the comparison keeps the lower number when two shades are equally near.
    if (squaredDistance(c, kAnsiShades[i]) < squaredDistance(c, kAnsiShades[best])) best = i;
  }
  return best;
}

// Pure red (255, 0, 0) becomes 0xFF0000, 196 or 1, depending on the mode.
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

// Appends bare parameters without a leading or trailing ';' or the final 'm', so the caller can
// join several into one sequence.
void appendColourParameters(std::string& sgr, std::uint32_t code, bool foreground,
                            ColourMode mode) {
  switch (mode) {
    case ColourMode::kTrueColour:
      sgr += foreground ? "38;2;" : "48;2;";
      // No mask is needed here because a truecolour code has nothing above its red byte.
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
      // Code 9 is bright with hue 1, so it becomes 91 as a foreground and 101 as a background;
      // code 1 becomes 31 and 41.
      const int base = (n & kAnsiBrightBit) != 0 ? kAnsiBrightForeground : kAnsiForeground;
      const int offset = foreground ? 0 : kAnsiBackgroundOffset;
      appendNumber(sgr, static_cast<std::uint32_t>(base + offset + (n & (kAnsiBrightBit - 1))));
      break;
    }
  }
}

}  // namespace halfblock
