#include "viewer/viewer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "catalogue/entry_name.h"
#include "core/key_code.h"
#include "core/runtime_error.h"
#include "formats/sauce.h"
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
  FilePalette(const Console& console, PalettePorts& ports, const ArtPalette& palette)
      : ports_(ports) {
    for (int colour = 0; colour < kTextColours; ++colour) {
      const std::uint8_t entry = console.dacIndexOfColour(colour);
      entries_[colour] = entry;
      DacColour& saved = saved_[colour];
      ports_.getDacColour(entry, saved.red, saved.green, saved.blue);
      const PaletteEntry& shown = palette[colour];
      ports_.setDacColour(entry, shown.red, shown.green, shown.blue);
    }
  }
  ~FilePalette() {
    for (int colour = 0; colour < kTextColours; ++colour) {
      const DacColour& saved = saved_[colour];
      ports_.setDacColour(entries_[colour], saved.red, saved.green, saved.blue);
    }
  }
  FilePalette(const FilePalette&) = delete;
  FilePalette& operator=(const FilePalette&) = delete;

 private:
  PalettePorts& ports_;
  std::array<std::uint8_t, kTextColours> entries_{};  // where the file's colours went
  std::array<DacColour, kTextColours> saved_{};
};

// The screen's rows of the page from the byte offset of a row on, and the
// columns from L + 1 on.
void showRowsFrom(Console& console, const Page& page, std::int32_t top, std::int32_t left) {
  page.copyScreen(top / page.rowBytes() + 1, left + kFirstColumn, console.videoMemory());
}

// Bright backgrounds from the moment the file asks for them.
void followBlink(Console& console, const PictureFeed& feed,
                 std::optional<BrightBackgrounds>& brightBackgrounds) {
  if (feed.brightBackgrounds() && !brightBackgrounds) brightBackgrounds.emplace(console);
}

// Where a view starts: the rows from viewTop, the columns from L + 1.
struct ViewPlace {
  std::int32_t top = 0;
  std::int32_t left = 0;
};

// Plays the text into the page at the line rate, showing the rows as they
// fill. + and - change the rate and Space pauses; any other key stops
// playback: Esc leaves (true), another key loads the rest at full speed and
// the view starts at row 1, column 1.
bool playIntoPage(Console& console, PictureFeed& feed, int lineRate, ViewPlace& place,
                  std::optional<BrightBackgrounds>& brightBackgrounds) {
  ConsoleKeys playbackKeys(console);
  const auto showFrame = [&](std::int32_t shownTop, std::int32_t shownLeft) {
    followBlink(console, feed, brightBackgrounds);
    showRowsFrom(console, feed.page(), shownTop, shownLeft);
  };
  const PlaybackResult played = playAtRate(console, feed, lineRate, showFrame, playbackKeys);
  place = ViewPlace{played.shownTop, played.shownLeft};
  if (played.end == PlaybackEnd::kFinished) return false;
  if (played.stopKey == keys::kEsc) return true;
  feed.feedRest();
  place = ViewPlace{};
  return false;
}

// An ANSiMation is played even when views are not, at 14400 then.
std::optional<int> playingRate(const PictureFeed& feed, std::optional<int> lineRate) {
  if (lineRate || !feed.sauce() || !isAnimation(*feed.sauce())) return lineRate;
  return kDefaultLineRate;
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
  std::optional<int> lineRate = settings_.lineRate;
  while (showFile(*open(), name, lineRate) == kReplayKey) {
    lineRate = settings_.lineRate.value_or(kDefaultLineRate);
  }
}

KeyCode Viewer::showFile(PictureSource& source, std::string_view name,
                         std::optional<int> lineRate) {
  console_.clearScreen();
  std::optional<BrightBackgrounds> brightBackgrounds;
  std::optional<FilePalette> filePalette;
  ViewPlace place;
  bool left = false;
  const std::optional<Picture> picture =
      loadPicture(source, name, interpreter_, settings_.rowLimit, [&](PictureFeed& feed) {
        if (feed.palette()) filePalette.emplace(console_, palettePorts_, *feed.palette());
        console_.showScreen();  // the cleared screen stays up while a large file loads
        if (const std::optional<int> rate = playingRate(feed, lineRate)) {
          left = playIntoPage(console_, feed, *rate, place, brightBackgrounds);
          if (left) return;
        } else {
          feed.feedRest();
        }
        followBlink(console_, feed, brightBackgrounds);
        showRowsFrom(console_, feed.page(), place.top, place.left);
      });
  if (!picture) throw runtimeError(kOutOfMemoryStatus, error_location::kPageBufferRequest);
  if (left) return keys::kEsc;
  View view{picture->page, picture->page.boundedExtent(picture->extent), place.top, place.left};
  return scrollUntilEsc(view);
}  // the page is released here, after the last key

KeyCode Viewer::scrollUntilEsc(View& view) {
  for (KeyCode key = console_.readKeyCode(); key != keys::kEsc; key = console_.readKeyCode()) {
    if (key == kReplayKey) return key;
    if (isHelpKey(key)) {
      help_.showKeyHelp();
    } else if (key == keys::kLeft || key == keys::kRight) {
      const std::int32_t step = key == keys::kRight ? kSideStepColumns : -kSideStepColumns;
      const std::int32_t widest = view.page.geometry().columns - kScreenColumns;
      jumpTo(view, view.viewTop, std::clamp(view.viewLeft + step, 0, widest));
    } else if (view.loadedExtent > kRowsBeforeScrolling * view.page.rowBytes()) {
      scrollByKey(view, key);
    }
  }
  return keys::kEsc;
}

void Viewer::scrollByKey(View& view, KeyCode key) {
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
    case keys::kHome:
      jumpTo(view, 0, view.viewLeft);
      break;
    case keys::kEnd:
      jumpTo(view, lastScreenTop(view), view.viewLeft);
      break;
    default:
      break;
  }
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
  console_.copyToVideo(kLastRowOffset,
                       view.page.screenRow(bottomRow, view.viewLeft + kFirstColumn));
}

void Viewer::upStep(View& view) {
  console_.scrollScreenDown();
  view.viewTop -= view.page.rowBytes();
  console_.copyToVideo(0, view.page.screenRow(view.viewTop / view.page.rowBytes() + 1,
                                              view.viewLeft + kFirstColumn));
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

void Viewer::jumpTo(View& view, std::int32_t viewTop, std::int32_t viewLeft) {
  if (viewTop == view.viewTop && viewLeft == view.viewLeft) return;
  view.viewTop = viewTop;
  view.viewLeft = viewLeft;
  showRowsFrom(console_, view.page, viewTop, viewLeft);
}

// The top the Down steps stop at: the first row whose screen reaches the
// loaded extent.
std::int32_t Viewer::lastScreenTop(const View& view) const {
  const std::int32_t rowBytes = view.page.rowBytes();
  const std::int32_t pastScreen = view.loadedExtent - kScreenRows * rowBytes;
  if (pastScreen <= 0) return 0;
  return (pastScreen + rowBytes - 1) / rowBytes * rowBytes;
}

}  // namespace halfblock
