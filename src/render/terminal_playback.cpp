#include "render/terminal_playback.h"

#include <algorithm>
#include <cstdint>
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

// Playback's keys straight from the host, so nothing here ends the program:
// Ctrl-C (and SIGINT) comes as keys::kCtrlC, which stops playback as any
// key that is not one of playback's own does.
class HostKeys {
 public:
  explicit HostKeys(Host& host) : host_(host) {}
  std::optional<KeyCode> pressed() {
    if (host_.breakRequested()) return keys::kCtrlC;
    if (!host_.keyPressed()) return std::nullopt;
    return next();
  }
  // The host gives no key for Ctrl-Break.
  KeyCode next() { return host_.readKey().value_or(keys::kCtrlC); }

 private:
  Host& host_;
};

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

bool playInTerminal(PictureSource& source, std::string_view name, int lineRate,
                    std::optional<ColourMode> colours) {
  Vga vga;
  TerminalHost host(vga, colours);  // gives the terminal back however this ends
  Console console(vga, host);
  Interpreter interpreter(console);
  interpreter.resetInterpreter();
  std::int32_t shownTop = 0;
  bool interrupted = false;
  const std::optional<Picture> picture =
      loadPicture(source, name, interpreter, kClassicPage, [&](PictureFeed& feed) {
        if (feed.palette()) showFilePalette(vga, *feed.palette());
        HostKeys playbackKeys(host);
        const PlaybackResult played = playAtRate(
            console, feed, lineRate, [&](std::int32_t top) { showRows(console, vga, feed, top); },
            playbackKeys);
        shownTop = played.shownTop;
        interrupted = played.end == PlaybackEnd::kStopped && played.stopKey == keys::kCtrlC;
        if (played.end == PlaybackEnd::kFinished || interrupted) return;
        feed.feedRest();
        shownTop = followCursor(shownTop, feed.position(), feed.geometry());
        showRows(console, vga, feed, shownTop);
      });
  if (!picture) throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
  // The rows go out after the give-back, within its deadline, so a stalled
  // terminal neither gets them on its alternate screen nor holds us up.
  host.giveBack(shownRowsText(picture->page, shownTop, picture->extent, vga, host.colourMode()));
  return interrupted;
}

}  // namespace halfblock
