// halfblock-render: loads one art file into a page with loadPicture, as the
// viewer does, and prints the page as colour text for a modern terminal or
// as a cell dump; or plays it in the terminal at a line rate.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/printable_name.h"
#include "interpreter/interpreter.h"
#include "picture/load_picture.h"
#include "picture/row_limit_option.h"
#include "platform/console/console.h"
#include "platform/disk/time_zone.h"
#include "platform/host/headless_host.h"
#include "platform/host/terminal_colour.h"
#include "platform/host/terminal_host.h"
#include "platform/vga/vga.h"
#include "playback/playback.h"
#include "render/archive_file.h"
#include "render/page_render.h"
#include "render/terminal_playback.h"
#include "sources/archive/archive.h"
#include "sources/file_source.h"

namespace halfblock {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
constexpr int kInterrupted = 130;  // as a shell reports a command ended by Ctrl-C
constexpr std::string_view kToolName = "halfblock-render";

constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kColourOption = "--colour";

constexpr std::string_view kVersion = HALFBLOCK_VERSION;

// The forms alone, after a usage error that the forms explain.
constexpr std::string_view kShortUsage =
    "usage: halfblock-render [--cells | --colour=FORM] [--max-rows N] FILE [ENTRY]\n"
    "       halfblock-render --baud N [--colour=FORM] [--max-rows N] FILE [ENTRY]\n"
    "       halfblock-render --list ARCHIVE\n";

constexpr std::string_view kUsage =
    "usage: halfblock-render [--cells | --colour=FORM] [--max-rows N] FILE [ENTRY]\n"
    "       halfblock-render --baud N [--colour=FORM] [--max-rows N] FILE [ENTRY]\n"
    "       halfblock-render --list ARCHIVE\n"
    "\n"
    "Interprets FILE as text-mode ANSI art (CP437 characters and escape\n"
    "sequences, up to the first byte 26 or its SAUCE record) into a page and\n"
    "prints it. The page is 80 columns wide, or as wide as the SAUCE record\n"
    "says (up to 4096), and goes down to row 100000 at most. FILE - reads\n"
    "standard input.\n"
    "With ENTRY, FILE is an archive (ZIP, RAR, LHA, 7z, tar, tar.gz ...) and\n"
    "ENTRY the path of one of its entries as the archive stores it: that entry\n"
    "is unpacked in memory, at most 64 MiB of it, and rendered the same way.\n"
    "\n"
    "  (default)  the page as UTF-8 text in colour, one line per row up to\n"
    "             the last row the art reached; on a terminal in the colours\n"
    "             COLORTERM and TERM say it has, else in 24-bit colours\n"
    "  --colour=truecolor|256|16\n"
    "             the colours in 24 bits, as xterm's 256 or as the 16 ANSI\n"
    "             colours, wherever the output goes\n"
    "  --cells    'extent N' ('extent N columns W' on a page wider than 80),\n"
    "             then at least 400 rows, and every row the art reached, of\n"
    "             W cells, each four hex digits: character, attribute byte\n"
    "  --max-rows N\n"
    "             the page goes down to row N at most, 25 to 1000000\n"
    "  --baud N   play FILE in this terminal (at least 80 x 25) as it would\n"
    "             arrive at N bits a second: 300, 600, 1200, 2400, 4800, 9600,\n"
    "             14400, 19200, 28800, 33600, 38400, 57600 or 115200; + and -\n"
    "             step the rate, Space pauses, another key shows the end at\n"
    "             once, Ctrl-C stops; the 80 columns shown last stay, with\n"
    "             the cursor below them\n"
    "  --list     print the entries of ARCHIVE, one a line\n"
    "  --help     this text\n"
    "  --version  the tool's version\n";
static_assert(kUsage.starts_with(kShortUsage));

enum class OutputForm { kColourText, kCellDump };

struct Request {
  enum class Action { kRun, kList, kHelp, kShowVersion, kWrongUsage };
  Action action = Action::kRun;
  OutputForm form = OutputForm::kColourText;
  std::optional<ColourMode> colours;         // unset: decided by where the output goes
  std::optional<int> lineRate;               // --baud: played in the terminal at this rate
  std::int32_t rowLimit = kDefaultRowLimit;  // --max-rows: R
  std::string path;
  std::optional<std::string> entry;  // FILE is an archive, and this its entry
  std::string error;                 // a usage error, in one line
  bool usageFollows = false;         // the short usage goes after the error
};

std::optional<ColourMode> colourModeNamed(std::string_view name) {
  if (name == "truecolor") return ColourMode::kTrueColour;
  if (name == "256") return ColourMode::kXterm256;
  if (name == "16") return ColourMode::kAnsi16;
  return std::nullopt;
}

Request usageError(std::string error, bool usageFollows = false) {
  Request request;
  request.action = Request::Action::kWrongUsage;
  request.error = std::move(error) + " (see halfblock-render --help)";
  request.usageFollows = usageFollows;
  return request;
}

bool isOption(std::string_view word) {
  return word.size() > 1 && word.front() == '-';
}

// The FORM of "--colour=FORM" (empty for "--colour" alone), or nullopt
// when the word is no colour option.
std::optional<std::string_view> colourForm(std::string_view word) {
  if (!word.starts_with(kColourOption)) return std::nullopt;
  word.remove_prefix(kColourOption.size());
  if (word.empty()) return word;
  if (word.front() != '=') return std::nullopt;
  return word.substr(1);
}

Request colourError(std::string_view form) {
  if (form.empty()) return usageError("--colour needs a form: truecolor, 256 or 16");
  return usageError("--colour takes truecolor, 256 or 16, not " + printableName(form));
}

// One word that is an option other than --baud; a usage error when it is
// none the tool knows or its value is not one it takes.
std::optional<Request> readOption(std::string_view word, Request& request) {
  if (word == "--help" || word == "-h") {
    request.action = Request::Action::kHelp;
  } else if (word == "--version") {
    request.action = Request::Action::kShowVersion;
  } else if (word == "--cells") {
    request.form = OutputForm::kCellDump;
  } else if (word == "--list") {
    if (request.action == Request::Action::kRun) request.action = Request::Action::kList;
  } else if (const std::optional<std::string_view> form = colourForm(word)) {
    request.colours = colourModeNamed(*form);
    if (!request.colours) return colourError(*form);
  } else {
    return usageError("unknown option " + printableName(word), true);
  }
  return std::nullopt;
}

Request finishedList(Request request, int operands) {
  if (operands == 0) return usageError("ARCHIVE is missing", true);
  if (operands > 1) return usageError("--list takes one ARCHIVE alone", true);
  if (request.lineRate || request.form == OutputForm::kCellDump) {
    return usageError("--list prints names, so it cannot go with --cells or --baud");
  }
  return request;
}

// Help and version win over everything else on the line, as in halfblock.
Request finished(Request request, int files) {
  if (request.action == Request::Action::kList) return finishedList(std::move(request), files);
  if (request.action != Request::Action::kRun) return request;
  if (files == 0) return usageError("FILE is missing", true);
  if (files > 2) return usageError("one FILE and one ENTRY at most", true);
  if (request.lineRate && request.form == OutputForm::kCellDump) {
    return usageError("--baud plays colour text, so it cannot go with --cells");
  }
  return request;
}

Request parseArguments(int argc, char** argv) {
  Request request;
  bool optionsEnded = false;
  int files = 0;
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view argument = words[i];
    const std::optional<LineRateOption> rate =
        optionsEnded ? std::nullopt : readLineRateOption(words, i);
    const std::optional<RowLimitOption> rows =
        optionsEnded || rate ? std::nullopt : readRowLimitOption(words, i);
    if (rate) {
      if (!rate->rate) return usageError(rate->error);
      request.lineRate = rate->rate;
    } else if (rows) {
      if (!rows->rows) return usageError(rows->error);
      request.rowLimit = *rows->rows;
    } else if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && isOption(argument)) {
      if (std::optional<Request> error = readOption(argument, request)) return *error;
    } else {
      if (files == 0) request.path = argument;
      if (files == 1) request.entry = argument;
      ++files;
    }
  }
  return finished(std::move(request), files);
}

// Through stdio rather than iostreams: the program starts without setting up
// the iostream locales it has no use for.
bool writeAll(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

void reportProblem(std::string_view message) {
  writeAll(stderr, std::string(kToolName) + ": " + std::string(message) + '\n');
}

void reportFailure(std::string_view what, const std::error_code& error) {
  reportProblem(printableName(what) + ": " + error.message());
}

void reportFailure(std::string_view what, const StreamTooLong& failure) {
  reportProblem(printableName(what) + ": " + failure.what() +
                ", the most read from a pipe or a terminal");
}

struct LoadedArt {
  Vga vga;
  std::optional<Picture> picture;
};

// Standard input is opened anew through its name: a file is read where it
// stands, a pipe or a terminal to its end.
std::string inputPath(const Request& request) {
  return request.path == kStandardInput ? "/dev/stdin" : request.path;
}

std::string shownName(const Request& request) {
  return request.path == kStandardInput ? "standard input" : request.path;
}

// The file, or the entry of the archive it is; an entry cut at the limit
// says so on standard error and is rendered as far as it was unpacked.
// The name whose extension may tell the format: the entry's, or the file's.
std::string_view formatName(const Request& request) {
  return request.entry ? std::string_view(*request.entry) : std::string_view(request.path);
}

std::unique_ptr<PictureSource> openRequested(const Request& request) {
  if (!request.entry) return openArtFile(inputPath(request));
  ArchiveEntrySource entry = openArchiveEntry(inputPath(request), *request.entry);
  if (entry.cut) reportProblem(printableName(*request.entry) + ": " + cutText());
  return std::move(entry.source);
}

// Runs `work`: kSuccess, or kFailure once what it threw is reported as the
// file's failure.
template <class Work>
int reportingFailures(const Request& request, Work work) {
  try {
    work();
    return kSuccess;
  } catch (const std::system_error& failure) {
    reportFailure(shownName(request), failure.code());
  } catch (const StreamTooLong& failure) {
    reportFailure(shownName(request), failure);
  } catch (const ArchiveFailure& failure) {
    reportProblem(printableName(shownName(request)) + ": " + failure.what());
  }
  return kFailure;
}

// Throws std::system_error when the page cannot be had.
void loadSource(PictureSource& source, std::string_view name, std::int32_t rowLimit,
                LoadedArt& art) {
  HeadlessHost host;
  Console console(art.vga, host);
  Interpreter interpreter(console);
  interpreter.resetInterpreter();
  art.picture = loadPicture(source, name, interpreter, rowLimit);
  if (!art.picture) throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
  if (art.picture->palette) showFilePalette(art.vga, *art.picture->palette);
  // Shown as the viewer shows it: bit 7 as a bright background.
  art.vga.setBlinkEnabled(!art.picture->brightBackgrounds);
}

// A terminal gets the colours it says it has, as halfblock gives them; a
// file or a pipe keeps every colour exactly.
ColourMode outputColourMode(const Request& request) {
  if (request.colours) return *request.colours;
  if (!standardOutputTerminal()) return ColourMode::kTrueColour;
  return announcedColourMode();
}

int play(const Request& request) {
  // The keys that steer playback come from standard input, so the art cannot.
  if (request.path == kStandardInput) {
    reportProblem(
        "--baud reads keys from standard input, so it cannot play - (see halfblock-render "
        "--help)");
    return kUsageError;
  }
  if (const std::optional<std::string> refusal = playbackRefusal()) {
    reportProblem(*refusal);
    return kUsageError;
  }
  bool interrupted = false;
  const int played = reportingFailures(request, [&] {
    // Opened before the terminal is taken, so a failure shows on a plain one.
    const std::unique_ptr<PictureSource> source = openRequested(request);
    interrupted = playInTerminal(*source, formatName(request), *request.lineRate, request.rowLimit,
                                 request.colours);
  });
  if (played != kSuccess) return played;
  return interrupted ? kInterrupted : kSuccess;
}

int list(const Request& request) {
  ArchiveEntryList entries;
  const int listed =
      reportingFailures(request, [&] { entries = listArchiveFile(inputPath(request)); });
  if (listed != kSuccess) return listed;
  if (!writeAll(stdout, entries.lines)) {
    reportFailure("standard output", std::make_error_code(std::errc::io_error));
    return kFailure;
  }
  if (entries.damage.empty()) return kSuccess;
  reportProblem(printableName(shownName(request)) +
                ": the listing stopped early: " + entries.damage);
  return kFailure;
}

int run(const Request& request) {
  if (request.action == Request::Action::kList) return list(request);
  if (request.lineRate) return play(request);
  LoadedArt art;
  const int loaded = reportingFailures(request, [&] {
    const std::unique_ptr<PictureSource> source = openRequested(request);
    loadSource(*source, formatName(request), request.rowLimit, art);
  });
  if (loaded != kSuccess) return loaded;
  const Picture& picture = *art.picture;
  const std::string out =
      request.form == OutputForm::kCellDump
          ? renderCellDump(picture.page, picture.extent)
          : renderColourText(picture.page, picture.extent, art.vga, outputColourMode(request));
  if (!writeAll(stdout, out)) {
    reportFailure("standard output", std::make_error_code(std::errc::io_error));
    return kFailure;
  }
  return kSuccess;
}

}  // namespace
}  // namespace halfblock

int main(int argc, char** argv) {
  using namespace halfblock;
  pinTimeZone();
  const Request request = parseArguments(argc, argv);
  switch (request.action) {
    case Request::Action::kWrongUsage:
      reportProblem(request.error);
      if (request.usageFollows) writeAll(stderr, kShortUsage);
      return kUsageError;
    case Request::Action::kHelp:
      writeAll(stdout, kUsage);
      return kSuccess;
    case Request::Action::kShowVersion:
      writeAll(stdout, std::string(kToolName) + ' ' + std::string(kVersion) + '\n');
      return kSuccess;
    case Request::Action::kRun:
    case Request::Action::kList:
      break;
  }
  return run(request);
}
