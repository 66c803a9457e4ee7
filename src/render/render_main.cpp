// halfblock-render: loads one art file into a page, through the same
// interpreter and load loop as the viewer, and prints the page as colour
// text for a modern terminal or as a cell dump.

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "platform/console/console.h"
#include "platform/host/headless_host.h"
#include "platform/vga/vga.h"
#include "render/art_file.h"
#include "render/page_render.h"

namespace halfblock {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
constexpr std::string_view kToolName = "halfblock-render";

constexpr std::string_view kUsage =
    "usage: halfblock-render [--cells] FILE\n"
    "\n"
    "Interprets FILE as text-mode ANSI art (CP437 characters and escape\n"
    "sequences, up to the first byte 26) into a page of 400 rows of 80 cells\n"
    "and prints it.\n"
    "\n"
    "  (default)  the page as UTF-8 text with 24-bit colours, one line per\n"
    "             row up to the last row the art reached\n"
    "  --cells    'extent N', then 400 rows of 80 cells, each four hex\n"
    "             digits: character byte, attribute byte\n"
    "  --help     this text\n";

enum class OutputForm { kColourText, kCellDump };

struct Request {
  OutputForm form = OutputForm::kColourText;
  std::string path;
  bool help = false;
  bool valid = false;
};

Request parseArguments(int argc, char** argv) {
  Request request;
  bool optionsEnded = false;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      request.help = true;
    } else if (!optionsEnded && argument == "--cells") {
      request.form = OutputForm::kCellDump;
    } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      return request;
    } else {
      request.path = argument;
      ++files;
    }
  }
  request.valid = request.help || files == 1;
  return request;
}

// A name as it may safely be shown: anything but printable ASCII as \xNN,
// so that a file name cannot act on the terminal.
std::string printableName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

void reportFailure(std::string_view what, const std::error_code& error) {
  std::cerr << kToolName << ": " << printableName(what) << ": " << error.message() << '\n';
}

struct LoadedArt {
  Vga vga;
  std::unique_ptr<PageBuffer> page;
  std::int32_t extent = 0;
};

// Throws std::system_error when the file cannot be opened or read, or the page cannot be had.
void loadFile(const std::string& path, LoadedArt& art) {
  HeadlessHost host;
  Console console(art.vga, host);
  Interpreter interpreter(console);
  interpreter.resetInterpreter();
  ArtFile file(path);
  const TextLayout layout = file.textLayout();
  art.page = allocatePageBuffer();
  if (!art.page) throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
  TextBefore text(file, layout.textEnd);
  art.extent = loadArt(interpreter, *art.page, text, layout.iceColours);
  // Shown as the viewer shows it: bit 7 as a bright background.
  if (interpreter.iceColoursAsked()) art.vga.setBlinkEnabled(false);
}

int run(const Request& request) {
  LoadedArt art;
  try {
    loadFile(request.path, art);
  } catch (const std::system_error& failure) {
    reportFailure(request.path, failure.code());
    return kFailure;
  }
  const std::string out = request.form == OutputForm::kCellDump
                              ? renderCellDump(*art.page, art.extent)
                              : renderColourText(*art.page, art.extent, art.vga);
  std::cout << out << std::flush;
  if (!std::cout) {
    reportFailure("standard output", std::make_error_code(std::errc::io_error));
    return kFailure;
  }
  return kSuccess;
}

}  // namespace
}  // namespace halfblock

int main(int argc, char** argv) {
  using namespace halfblock;
  const Request request = parseArguments(argc, argv);
  if (!request.valid) {
    std::cerr << kUsage;
    return kUsageError;
  }
  if (request.help) {
    std::cout << kUsage;
    return kSuccess;
  }
  return run(request);
}
