#include "viewer/viewer.h"

#include <optional>
#include <span>

#include "catalogue/entry_name.h"
#include "core/key_code.h"
#include "core/runtime_error.h"
#include "interpreter/load_art.h"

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

}  // namespace

void Viewer::viewArt(CatalogueIndex index) {
  console_.clearScreen();
  TextFile file;
  disk_.openText(file, entryName(catalogue_, index).view());
  disk_.checkIo();
  const TextLayout layout = disk_.textLayout(file);
  disk_.checkIo();

  const std::unique_ptr<PageBuffer> page = allocatePageBuffer();
  if (!page) throw runtimeError(kOutOfMemoryStatus, error_location::kPageBufferRequest);

  console_.showScreen();  // the cleared screen stays up while a large file loads
  CheckedText checked(console_, disk_, file);
  TextBefore text(checked, layout.textEnd);
  const std::int32_t extent = loadArt(interpreter_, *page, text, layout.iceColours);
  std::optional<BrightBackgrounds> brightBackgrounds;
  if (interpreter_.iceColoursAsked()) brightBackgrounds.emplace(console_);
  console_.copyToVideo(0, std::span(page->data(), kScreenBytes));
  View view{*page, boundedExtent(extent), 0};
  disk_.closeFile(file);
  disk_.checkIo();

  scrollUntilEsc(view);
}  // the page is released here, after the last key

void Viewer::scrollUntilEsc(View& view) {
  for (KeyCode key = console_.readKeyCode(); key != keys::kEsc; key = console_.readKeyCode()) {
    if (view.loadedExtent <= kScrollableExtent) continue;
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
}

bool Viewer::canMoveDown(const View& view) const {
  return view.viewTop + kScreenBytes < view.loadedExtent;
}

bool Viewer::canMoveUp(const View& view) const {
  return view.viewTop >= kRowBytes;
}

void Viewer::downStep(View& view) {
  console_.scrollScreenUp();
  view.viewTop += kRowBytes;
  const auto row = std::span(view.page).subspan(view.viewTop + kLastRowOffset, kRowBytes);
  console_.copyToVideo(kLastRowOffset, row);
}

void Viewer::upStep(View& view) {
  console_.scrollScreenDown();
  view.viewTop -= kRowBytes;
  console_.copyToVideo(0, std::span(view.page).subspan(view.viewTop, kRowBytes));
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
