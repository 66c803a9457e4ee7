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

// What the window shows: the rows from a byte offset, the columns from L + 1.
struct Window {
  std::int32_t top = 0;
  std::int32_t left = 0;
};

// Puts the page's window on the screen, the cursor on the cell the next
// byte goes to, as a terminal's would be.
void showWindow(Console& console, Vga& vga, const PictureFeed& feed, Window window) {
  if (feed.brightBackgrounds()) vga.setBlinkEnabled(false);
  const Page& page = feed.page();
  const std::int32_t rowBytes = page.rowBytes();
  page.copyScreen(window.top / rowBytes + 1, window.left + kFirstColumn, console.videoMemory());
  const std::int32_t onScreen = feed.position() - window.top;
  console.setCursor(onScreen % rowBytes / kCellBytes - window.left + 1, onScreen / rowBytes + 1);
}

// The window's rows down to the last one the art reached, at most a
// screenful.
std::string shownRowsText(const Page& page, Window window, std::int32_t position, const Vga& vga,
                          ColourMode colours) {
  const std::int32_t firstRow = window.top / page.rowBytes() + 1;
  const std::int32_t lastRow = std::min(firstRow + kScreenRows - 1, lastRowReached(page, position));
  return renderColourRows(page, RowSpan{firstRow, lastRow}, window.left + kFirstColumn, vga,
                          colours);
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
                    std::int32_t rowLimit, std::optional<ColourMode> colours) {
  Vga vga;
  TerminalHost host(vga, colours);  // gives the terminal back however this ends
  Console console(vga, host);
  Interpreter interpreter(console);
  interpreter.resetInterpreter();
  Window window;
  bool interrupted = false;
  const std::optional<Picture> picture =
      loadPicture(source, name, interpreter, rowLimit, [&](PictureFeed& feed) {
        if (feed.palette()) showFilePalette(vga, *feed.palette());
        HostKeys playbackKeys(host);
        const auto showFrame = [&](std::int32_t top, std::int32_t left) {
          showWindow(console, vga, feed, Window{top, left});
        };
        const PlaybackResult played = playAtRate(console, feed, lineRate, showFrame, playbackKeys);
        window = Window{played.shownTop, played.shownLeft};
        interrupted = played.end == PlaybackEnd::kStopped && played.stopKey == keys::kCtrlC;
        if (played.end == PlaybackEnd::kFinished || interrupted) return;
        feed.feedRest();
        window = Window{followCursor(window.top, feed.position(), feed.geometry()),
                        followCursorColumn(window.left, feed.position(), feed.geometry())};
        showWindow(console, vga, feed, window);
      });
  if (!picture) throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
  // The rows go out after the give-back, within its deadline, so a stalled
  // terminal neither gets them on its alternate screen nor holds us up.
  host.giveBack(shownRowsText(picture->page, window, picture->extent, vga, host.colourMode()));
  return interrupted;
}

}  // namespace halfblock
