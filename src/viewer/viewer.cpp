#include "viewer/viewer.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "catalogue/entry_name.h"
#include "core/key_code.h"
#include "core/runtime_error.h"
#include "picture/load_picture.h"
#include "playback/playback.h"
#include "sources/disk_source.h"
#include "sources/memory_source.h"

namespace halfblock {

namespace {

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

// The file's 16 colours in the DAC entries the text colours show, for one
// view; the colours found there are back however the view ends.
class FilePalette {
 public:
  FilePalette(PalettePorts& ports, const ArtPalette& palette) : ports_(ports) {
    for (int colour = 0; colour < kTextColours; ++colour) {
      const std::uint8_t entry = kPowerOnPaletteRegisters[colour];
      DacColour& saved = saved_[colour];
      ports_.getDacColour(entry, saved.red, saved.green, saved.blue);
      const PaletteEntry& shown = palette[colour];
      ports_.setDacColour(entry, shown.red, shown.green, shown.blue);
    }
  }
  ~FilePalette() {
    for (int colour = 0; colour < kTextColours; ++colour) {
      const DacColour& saved = saved_[colour];
      ports_.setDacColour(kPowerOnPaletteRegisters[colour], saved.red, saved.green, saved.blue);
    }
  }
  FilePalette(const FilePalette&) = delete;
  FilePalette& operator=(const FilePalette&) = delete;

 private:
  PalettePorts& ports_;
  std::array<DacColour, kTextColours> saved_{};
};

// The screen's rows of the page from the byte offset of a row on.
void showRowsFrom(Console& console, const Page& page, std::int32_t top) {
  page.copyScreen(top / page.rowBytes() + 1, kFirstColumn, console.videoMemory());
}

// Bright backgrounds from the moment the file asks for them.
void followBlink(Console& console, const PictureFeed& feed,
                 std::optional<BrightBackgrounds>& brightBackgrounds) {
  if (feed.brightBackgrounds() && !brightBackgrounds) brightBackgrounds.emplace(console);
}

// Plays the text into the page at the line rate, showing the rows as they
// fill. + and - change the rate and Space pauses; any other key stops
// playback: Esc leaves (true), another key loads the rest at full speed and
// the view starts at row 1.
bool playIntoPage(Console& console, PictureFeed& feed, int lineRate, std::int32_t& viewTop,
                  std::optional<BrightBackgrounds>& brightBackgrounds) {
  ConsoleKeys playbackKeys(console);
  const auto showFrame = [&](std::int32_t shownTop) {
    followBlink(console, feed, brightBackgrounds);
    showRowsFrom(console, feed.page(), shownTop);
  };
  const PlaybackResult played = playAtRate(console, feed, lineRate, showFrame, playbackKeys);
  viewTop = played.shownTop;
  if (played.end == PlaybackEnd::kFinished) return false;
  if (played.stopKey == keys::kEsc) return true;
  feed.feedRest();
  viewTop = 0;
  return false;
}

}  // namespace

void Viewer::viewArt(CatalogueIndex index) {
  view(
      [&] {
        return std::make_unique<DiskSource>(disk_, console_, entryName(catalogue_, index).view());
      },
      catalogue_.fileEntry(index).name.view());
}

void Viewer::viewBytes(std::span<const std::uint8_t> bytes, std::string_view name) {
  view([&] { return std::make_unique<MemorySource>(bytes); }, name);
}

void Viewer::view(const SourceOpener& open, std::string_view name) {
  std::optional<int> lineRate = lineRate_;
  while (showFile(*open(), name, lineRate) == kReplayKey) {
    lineRate = lineRate_.value_or(kDefaultLineRate);
  }
}

KeyCode Viewer::showFile(PictureSource& source, std::string_view name,
                         std::optional<int> lineRate) {
  console_.clearScreen();
  std::optional<BrightBackgrounds> brightBackgrounds;
  std::optional<FilePalette> filePalette;
  std::int32_t viewTop = 0;
  bool left = false;
  const std::optional<Picture> picture =
      loadPicture(source, name, interpreter_, kClassicPage, [&](PictureFeed& feed) {
        if (feed.palette()) filePalette.emplace(palettePorts_, *feed.palette());
        console_.showScreen();  // the cleared screen stays up while a large file loads
        if (lineRate) {
          left = playIntoPage(console_, feed, *lineRate, viewTop, brightBackgrounds);
          if (left) return;
        } else {
          feed.feedRest();
        }
        followBlink(console_, feed, brightBackgrounds);
        showRowsFrom(console_, feed.page(), viewTop);
      });
  if (!picture) throw runtimeError(kOutOfMemoryStatus, error_location::kPageBufferRequest);
  if (left) return keys::kEsc;
  View view{picture->page, picture->page.boundedExtent(picture->extent), viewTop};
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
