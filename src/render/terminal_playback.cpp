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
void showRows(Console& console, Vga& vga, const Interpreter& interpreter, const PageBuffer& page,
              std::int32_t shownTop) {
  if (interpreter.iceColoursAsked()) vga.setBlinkEnabled(false);
  console.copyToVideo(0, std::span(page).subspan(shownTop, kScreenBytes));
  const std::int32_t onScreen = interpreter.position() - shownTop;
  console.setCursor(onScreen % kRowBytes / kCellBytes + 1, onScreen / kRowBytes + 1);
}

// The rows from shownTop down to the last one the art reached, at most a
// screenful.
std::string shownRowsText(const PageBuffer& page, std::int32_t shownTop, std::int32_t position,
                          const Vga& vga, ColourMode colours) {
  const std::int32_t firstRow = shownTop / kRowBytes + 1;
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
  KeyCode next() {
    const int first = host_.readKeyChar();
    if (first == kBreakSignal) return keys::kCtrlC;
    if (first != 0) return static_cast<KeyCode>(first);
    const int second = host_.readKeyChar();
    return second == kBreakSignal ? keys::kCtrlC : static_cast<KeyCode>(second << 8);
  }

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

bool playInTerminal(const std::string& path, int lineRate, std::optional<ColourMode> colours) {
  ArtFile file(path);
  const TextLayout layout = file.textLayout();
  const std::unique_ptr<PageBuffer> page = allocatePageBuffer();
  if (!page) throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
  TextBefore text(file, layout.textEnd);

  Vga vga;
  TerminalHost host(vga, colours);
  Console console(vga, host);
  Interpreter interpreter(console);
  interpreter.resetInterpreter();
  interpreter.startPage(*page, layout.iceColours);
  PacedFeed feed(interpreter, text);
  HostKeys playbackKeys(host);
  const PlaybackResult played = playAtRate(
      console, feed, lineRate,
      [&](std::int32_t top) { showRows(console, vga, interpreter, *page, top); }, playbackKeys);
  std::int32_t shownTop = played.shownTop;
  const bool interrupted = played.end == PlaybackEnd::kStopped && played.stopKey == keys::kCtrlC;
  if (played.end == PlaybackEnd::kStopped && !interrupted) {
    feed.feedRest();
    shownTop = followCursor(shownTop, feed.position());
    showRows(console, vga, interpreter, *page, shownTop);
  }
  // The rows go out after the give-back, within its deadline, so a stalled
  // terminal neither gets them on its alternate screen nor holds us up.
  host.giveBack(shownRowsText(*page, shownTop, interpreter.position(), vga, host.colourMode()));
  return interrupted;
}

}  // namespace halfblock
