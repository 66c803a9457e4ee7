#include "render/terminal_playback.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include "interpreter/interpreter.h"
#include "picture/load_picture.h"
#include "platform/console/console.h"
#include "platform/host/terminal_host.h"
#include "platform/vga/vga.h"
#include "playback/playback.h"
#include "render/page_render.h"

namespace halfblock {

namespace {

// Puts the page's rows from shownTop on the screen, the cursor on the cell
// the next byte goes to, as a terminal's would be.
void showRows(Console& console, Vga& vga, const PictureFeed& feed, std::int32_t shownTop) {
  if (feed.brightBackgrounds()) vga.setBlinkEnabled(false);
  const Page& page = feed.page();
  const std::int32_t rowBytes = page.rowBytes();
  page.copyScreen(shownTop / rowBytes + 1, kFirstColumn, console.videoMemory());
  const std::int32_t onScreen = feed.position() - shownTop;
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

PlayedPicture playInTerminal(PictureSource& source, int lineRate, ColourMode colours) {
  Vga vga;
  PlayedPicture played;
  std::int32_t shownTop = 0;
  std::optional<Picture> picture;
  {
    TerminalHost host(vga, colours);  // gives the terminal back as this block ends, however
    Console console(vga, host);
    Interpreter interpreter(console);
    interpreter.resetInterpreter();
    picture = loadPicture(source, interpreter, kClassicPage, [&](PictureFeed& feed) {
      const PlaybackResult result = playAtRate(console, feed, lineRate, [&](std::int32_t top) {
        showRows(console, vga, feed, top);
        return !host.keyPressed() && !host.breakRequested();
      });
      shownTop = result.shownTop;
      if (result.end == PlaybackEnd::kFinished) return;
      played.interrupted = host.breakRequested();
      if (played.interrupted) return;
      feed.feedRest();
      shownTop = followCursor(shownTop, feed.position(), feed.geometry());
      showRows(console, vga, feed, shownTop);
    });
    if (!picture) throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
  }
  played.text = shownRowsText(picture->page, shownTop, picture->extent, vga, colours);
  return played;
}

}  // namespace halfblock
