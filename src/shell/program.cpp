#include "shell/program.h"

#include "selector/entry_name.h"
#include "shell/screens/screens.h"

namespace halfblock {

namespace {

constexpr int kWhite = 15;
constexpr int kBlack = 0;
constexpr int kNormalEnd = 0;

}  // namespace

Program::Program(Vga& vga, Host& host, Disk& disk)
    : disk_(disk),
      vgaPorts_(vga, host),
      console_(vga, host),
      palettePorts_(vgaPorts_),
      fader_(palettePorts_),
      interpreter_(console_),
      selector_(console_, catalogue_),
      viewer_(console_, disk_, interpreter_, catalogue_) {}

int Program::run() {
  startUp();
  mainLoop();
  shutDown();
  return kNormalEnd;
}

void Program::startUp() {
  console_.startConsole();
  fader_.savePalette();
  interpreter_.resetInterpreter();

  console_.hideCursor();
  selector_.state().pageAnchor = 1;
  quit_ = false;
  fader_.fadeOut();
  whiteOnBlack();
  console_.copyToVideo(0, kSplashScreen);  // unseen: the palette is black
  fader_.fadeIn();
  buildCatalogue();  // the splash stays up meanwhile
  fader_.fadeOut();
  rescan_ = false;
  console_.copyToVideo(0, kSelectorScreen);
  fader_.fadeIn();
  selectorResult_ = selector_.runSelector(true);
  actOn(selectorResult_);
}

void Program::mainLoop() {
  while (!quit_) {
    console_.copyToVideo(0, kSelectorScreen);
    // Drawing a page leaves the anchor on its bottom row; stepping back by
    // 10 brings back the page last shown.
    selector_.state().pageAnchor = static_cast<std::int16_t>(selector_.state().pageAnchor - 10);
    whiteOnBlack();  // whatever colours the last view left behind
    if (rescan_) buildCatalogue();
    selectorResult_ = selector_.runSelector(rescan_);
    rescan_ = false;
    actOn(selectorResult_);
  }
}

void Program::actOn(CatalogueIndex result) {
  if (result == 0) {
    quit_ = true;
  } else if (result <= catalogue_.fileCount()) {
    viewer_.viewArt(result);
  } else {
    selectedName_ = entryName(catalogue_, result);
    disk_.changeDirectory(firstWord(selectedName_).view());
    disk_.checkIo();
    rescan_ = true;
  }
}

void Program::shutDown() {
  fader_.fadeOut();
  console_.clearScreen();
  console_.copyToVideo(0, kExitScreen);
  fader_.fadeIn();  // the exit screen shows only while it fades in and out
  fader_.fadeOut();
  console_.clearScreen();
  fader_.fadeIn();
  console_.showCursor();
}

void Program::buildCatalogue() {
  // A slow directory must not leave an old frame up while it is read.
  console_.showScreen();
  catalogue_.resetCatalogue();
  catalogue_.scanDirectory(disk_);
  catalogue_.sortFiles();
  catalogue_.sortDirectories();
  catalogue_.readMetadata(disk_);
}

void Program::whiteOnBlack() {
  console_.setForeground(kWhite);
  console_.setBackground(kBlack);
}

}  // namespace halfblock
