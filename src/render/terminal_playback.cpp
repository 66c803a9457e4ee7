#include "render/terminal_playback.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <system_error>

#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "platform/console/console.h"
#include "platform/host/terminal_host.h"
#include "platform/vga/vga.h"
#include "playback/playback.h"
#include "render/art_file.h"
#include "render/page_render.h"

namespace halfblock {

namespace {

// Puts the page's rows from shownTop on the screen, the cursor on the cell
// the next byte goes to, as a terminal's would be.
void showRows(Console& console, Vga& vga, const Interpreter& interpreter, const Page& page,
              std::int32_t shownTop) {
  if (interpreter.iceColoursAsked()) vga.setBlinkEnabled(false);
  const std::int32_t rowBytes = page.rowBytes();
  page.copyScreen(shownTop / rowBytes + 1, kFirstColumn, console.videoMemory());
  const std::int32_t onScreen = interpreter.position() - shownTop;
  console.setCursor(onScreen % rowBytes / kCellBytes + 1, onScreen / rowBytes + 1);
}

// The rows from shownTop down to the last one the art reached, at most a
// screenful.
std::string shownRowsText(const Page& page, std::int32_t shownTop, std::int32_t position,
                          const Vga& vga, ColourMode colours) {
  const std::int32_t firstRow = shownTop / page.rowBytes() + 1;
  const std::int32_t lastRow = std::min(firstRow + kScreenRows - 1, lastRowReached(page, position));
  return renderColourRows(page, firstRow, lastRow, vga, colours);
}

}  // namespace

std::optional<std::string> playbackRefusal() {
  const std::optional<TerminalSize> size = standardOutputTerminal();
  if (!size) return "--baud plays in a terminal, and standard output is not one";
  if (!standardInputIsTerminal()) {
    return "--baud reads keys from the terminal, and standard input is not one";
  }
  if (!screenFits(*size)) {
    return "--baud needs a terminal of at least 80 \u00d7 25, and this one is " +
           std::to_string(size->columns) + " \u00d7 " + std::to_string(size->rows);
  }
  return std::nullopt;
}

PlayedPicture playInTerminal(const std::string& path, int lineRate, ColourMode colours) {
  ArtFile file(path);
  const TextLayout layout = file.textLayout();
  std::optional<Page> page = Page::allocate(PageGeometry{});
  if (!page) throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
  TextBefore text(file, layout.textEnd);

  Vga vga;
  PlayedPicture picture;
  std::int32_t shownTop = 0;
  std::int32_t position = 0;
  {
    TerminalHost host(vga, colours);  // gives the terminal back as this block ends, however
    Console console(vga, host);
    Interpreter interpreter(console);
    interpreter.resetInterpreter();
    interpreter.startPage(*page, layout.iceColours);
    PacedFeed feed(interpreter, text);
    const PlaybackResult played = playAtRate(console, feed, lineRate, [&](std::int32_t top) {
      showRows(console, vga, interpreter, *page, top);
      return !host.keyPressed() && !host.breakRequested();
    });
    shownTop = played.shownTop;
    if (played.end == PlaybackEnd::kStopped) {
      picture.interrupted = host.breakRequested();
      if (!picture.interrupted) {
        feed.feedRest();
        shownTop = followCursor(shownTop, feed.position(), feed.geometry());
        showRows(console, vga, interpreter, *page, shownTop);
      }
    }
    position = interpreter.position();
  }
  picture.text = shownRowsText(*page, shownTop, position, vga, colours);
  return picture;
}

}  // namespace halfblock
