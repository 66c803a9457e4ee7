#include "viewer/viewer.h"

#include <optional>
#include <span>

#include "catalogue/entry_name.h"
#include "core/key_code.h"
#include "core/runtime_error.h"
#include "interpreter/load_art.h"
#include "playback/playback.h"

namespace halfblock {

namespace {

// The open art file as the load loop reads it: every refill is checked, so
// a failed read ends the program with the run-time error report, and
// Ctrl-Break is looked for before every refill, so a long load can be
// stopped.
class CheckedText {
 public:
  CheckedText(Console& console, Disk& disk, TextFile& file)
      : console_(console), disk_(disk), file_(file) {}

  std::span<const std::uint8_t> text() {
    if (disk_.textNeedsRead(file_)) console_.checkBreak();
    const std::span<const std::uint8_t> bytes = disk_.text(file_);
    disk_.checkIo();
    return bytes;
  }
  void skip(std::size_t count) { disk_.skipText(file_, count); }

 private:
  Console& console_;
  Disk& disk_;
  TextFile& file_;
};

// Attribute bit 7 as bright backgrounds for one view of a file with iCE
// colours; blinking is back on however the view ends.
class BrightBackgrounds {
 public:
  explicit BrightBackgrounds(Console& console) : console_(console) {
    console_.setBlinkEnabled(false);
  }
  ~BrightBackgrounds() { console_.setBlinkEnabled(true); }
  BrightBackgrounds(const BrightBackgrounds&) = delete;
  BrightBackgrounds& operator=(const BrightBackgrounds&) = delete;

 private:
  Console& console_;
};

// A played view's place when playback is over: where it starts, how far
// the art was loaded, and whether Esc asked to leave at once.
struct PlayedView {
  bool left = false;
  std::int32_t viewTop = 0;
  std::int32_t loadedExtent = 0;
};

// Loads the text into the page at the line rate, showing the rows as they
// fill. Any key stops playback; Esc leaves, another key loads the rest at
// full speed and the view starts at row 1.
template <TextSource Source>
PlayedView playIntoPage(Console& console, Interpreter& interpreter, Page& page, Source& text,
                        bool iceColours, int lineRate,
                        std::optional<BrightBackgrounds>& brightBackgrounds) {
  interpreter.startPage(page, iceColours);
  PacedFeed feed(interpreter, text);
  const PlaybackResult played = playAtRate(console, feed, lineRate, [&](std::int32_t shownTop) {
    // Bright backgrounds from the moment the file asks for them.
    if (interpreter.iceColoursAsked() && !brightBackgrounds) brightBackgrounds.emplace(console);
    page.copyScreen(shownTop / page.rowBytes() + 1, kFirstColumn, console.videoMemory());
    return !console.keyPressed();
  });
  PlayedView view{false, played.shownTop, 0};
  if (played.end == PlaybackEnd::kStopped) {
    if (console.readKeyCode() == keys::kEsc) return PlayedView{true, 0, 0};
    feed.feedRest();
    view.viewTop = 0;
  }
  view.loadedExtent = interpreter.position();
  return view;
}

}  // namespace

void Viewer::viewArt(CatalogueIndex index) {
  std::optional<int> lineRate = lineRate_;
  while (showFile(index, lineRate) == kReplayKey) lineRate = lineRate_.value_or(kDefaultLineRate);
}

KeyCode Viewer::showFile(CatalogueIndex index, std::optional<int> lineRate) {
  console_.clearScreen();
  TextFile file;
  disk_.openText(file, entryName(catalogue_, index).view());
  disk_.checkIo();
  const TextLayout layout = disk_.textLayout(file);
  disk_.checkIo();

  std::optional<Page> page = Page::allocate(PageGeometry{});
  if (!page) throw runtimeError(kOutOfMemoryStatus, error_location::kPageBufferRequest);

  console_.showScreen();  // the cleared screen stays up while a large file loads
  CheckedText checked(console_, disk_, file);
  TextBefore text(checked, layout.textEnd);
  std::optional<BrightBackgrounds> brightBackgrounds;
  View view{*page, 0, 0};
  if (lineRate) {
    const PlayedView played = playIntoPage(console_, interpreter_, *page, text, layout.iceColours,
                                           *lineRate, brightBackgrounds);
    if (played.left) {
      disk_.closeFile(file);
      disk_.checkIo();
      return keys::kEsc;
    }
    view.viewTop = played.viewTop;
    view.loadedExtent = page->boundedExtent(played.loadedExtent);
  } else {
    view.loadedExtent = page->boundedExtent(loadArt(interpreter_, *page, text, layout.iceColours));
  }
  if (interpreter_.iceColoursAsked() && !brightBackgrounds) brightBackgrounds.emplace(console_);
  view.page.copyScreen(view.viewTop / view.page.rowBytes() + 1, kFirstColumn,
                       console_.videoMemory());
  disk_.closeFile(file);
  disk_.checkIo();

  return scrollUntilEsc(view);
}  // the page is released here, after the last key

KeyCode Viewer::scrollUntilEsc(View& view) {
  for (KeyCode key = console_.readKeyCode(); key != keys::kEsc; key = console_.readKeyCode()) {
    if (key == kReplayKey) return key;
    if (isHelpKey(key)) {
      help_.showKeyHelp();
      continue;
    }
    if (view.loadedExtent <= kRowsBeforeScrolling * view.page.rowBytes()) continue;
    switch (key) {
      case keys::kDown:
        if (canMoveDown(view)) downStep(view);
        break;
      case keys::kUp:
        if (canMoveUp(view)) upStep(view);
        break;
      case keys::kPgDn:
        pageDown(view);
        break;
      case keys::kPgUp:
        pageUp(view);
        break;
      default:
        break;
    }
  }
  return keys::kEsc;
}

bool Viewer::canMoveDown(const View& view) const {
  return view.viewTop + kScreenRows * view.page.rowBytes() < view.loadedExtent;
}

bool Viewer::canMoveUp(const View& view) const {
  return view.viewTop >= view.page.rowBytes();
}

void Viewer::downStep(View& view) {
  console_.scrollScreenUp();
  view.viewTop += view.page.rowBytes();
  const std::int32_t bottomRow = view.viewTop / view.page.rowBytes() + kScreenRows;
  console_.copyToVideo(kLastRowOffset, view.page.screenRow(bottomRow));
}

void Viewer::upStep(View& view) {
  console_.scrollScreenDown();
  view.viewTop -= view.page.rowBytes();
  console_.copyToVideo(0, view.page.screenRow(view.viewTop / view.page.rowBytes() + 1));
}

void Viewer::pageDown(View& view) {
  for (int i = 0; i < kPageStepRows; ++i) {
    if (!canMoveDown(view)) continue;
    console_.delayMs(kPageStepPauseMs);
    downStep(view);
  }
}

void Viewer::pageUp(View& view) {
  for (int i = 0; i < kPageStepRows; ++i) {
    if (!canMoveUp(view)) continue;
    console_.delayMs(kPageStepPauseMs);
    upStep(view);
  }
}

}  // namespace halfblock
