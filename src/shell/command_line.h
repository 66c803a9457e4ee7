#pragma once
// The program's command line:
//
//   halfblock [DIR | FILE]      start in DIR, or show FILE at once
//   halfblock --baud N ...      every view played at N bits a second
//   halfblock --max-rows N ...  pictures drawn up to row N (25 to 1000000)
//   halfblock --help | -h       usage on standard output
//   halfblock --version         "halfblock VERSION"
//
// "--" ends the options, so a name that begins with "-" can follow it.
// Parsing only reads the words; whether the operand names a place is for
// the caller to find out.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "interpreter/page.h"

namespace halfblock {

inline constexpr std::string_view kProgramVersion = HALFBLOCK_VERSION;
inline constexpr int kUsageExitCode = 2;

// The form alone, after a usage error that the form explains.
inline constexpr std::string_view kProgramShortUsage =
    "usage: halfblock [--baud N] [--max-rows N] [DIR | FILE]\n";

inline constexpr std::string_view kProgramUsage =
    "usage: halfblock [--baud N] [--max-rows N] [DIR | FILE]\n"
    "\n"
    "A full-screen browser and viewer for text-mode ANSI art, on an 80 x 25\n"
    "terminal. Starts in DIR (by default the current directory), or shows\n"
    "FILE at once; Esc then goes to the list of its directory. An archive\n"
    "(ZIP, RAR, LHA, 7z, tar) opens like a directory, from the list or as\n"
    "FILE; its entries are unpacked in memory, never onto the disk. A picture\n"
    "is 80 columns wide, or as wide as its SAUCE record says (up to 4096),\n"
    "and goes down to row 100000 at most.\n"
    "\n"
    "Keys in the list: Up, Down, PgUp, PgDn, Home, End, a letter to jump to\n"
    "the first file with that initial, Enter to view or to change directory,\n"
    "Esc to leave. In a view: Up, Down, PgUp, PgDn, Home, End; Left and Right\n"
    "to move 40 columns across a wide picture; p to play the file again at\n"
    "the line rate (14400 without --baud); Esc. F1 or ? in the list or a\n"
    "view shows a screen of every key. Ctrl-C leaves.\n"
    "\n"
    "  --baud N    play every view as it would arrive at N bits a second:\n"
    "              300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800,\n"
    "              33600, 38400, 57600 or 115200; + and - step the rate,\n"
    "              Space pauses, any other key shows the rest at once, Esc\n"
    "              goes back to the list. An ANSiMation plays as it opens,\n"
    "              at 14400 without --baud\n"
    "  --max-rows N\n"
    "              draw a picture down to row N at most, 25 to 1000000\n"
    "  -h, --help  this text\n"
    "  --version   the program's version\n";
static_assert(kProgramUsage.starts_with(kProgramShortUsage));

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::optional<std::string> operand;  // the DIR or FILE to start at
  std::optional<int> lineRate;         // --baud: views are played at it
  std::int32_t rowLimit = kDefaultRowLimit;  // --max-rows: R
  std::string error;                   // one line, for a usage error
  bool usageFollows = false;           // the short usage goes after the error
};

// The words after the program's own name.
CommandLine parseCommandLine(std::span<const std::string_view> words);

}  // namespace halfblock
