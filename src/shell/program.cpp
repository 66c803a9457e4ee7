#include "shell/program.h"

#include "catalogue/entry_name.h"
#include "shell/screens/screens.h"

namespace halfblock {

namespace {

constexpr int kWhite = 15;
constexpr int kBlack = 0;
constexpr int kNormalEnd = 0;

}  // namespace

Program::Program(Vga& vga, Host& host, Disk& disk, ViewSettings views)
    : disk_(disk),
      vgaPorts_(vga, host),
      console_(vga, host),
      palettePorts_(vgaPorts_),
      fader_(palettePorts_),
      interpreter_(console_),
      keyHelp_(console_, kHelpScreen),
      selector_(console_, catalogue_, disk_, keyHelp_),
      viewer_(console_, disk_, interpreter_, catalogue_, keyHelp_, views) {}

int Program::run() {
  startUp();
  mainLoop();
  shutDown();
  return kNormalEnd;
}

int Program::run(const ShortName& startFile) {
  startOnFile(startFile);
  mainLoop();
  shutDown();
  return kNormalEnd;
}

void Program::startModules() {
  console_.startConsole();
  fader_.savePalette();
  interpreter_.resetInterpreter();

  console_.hideCursor();
  selector_.state().pageAnchor = 1;
  quit_ = false;
}

void Program::startUp() {
  startModules();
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

// No splash and no fades: the file is what the user asked to see. The list
// comes up afterwards as it does after any view.
void Program::startOnFile(const ShortName& file) {
  startModules();
  whiteOnBlack();
  buildCatalogue();
  const CatalogueIndex index = fileIndex(file);
  if (index == 0) {
    console_.copyToVideo(0, kSelectorScreen);
    selectorResult_ = selector_.runSelector(true);
  } else {
    selector_.highlightEntry(index);
    selectorResult_ = index;
  }
  actOn(selectorResult_);
}

CatalogueIndex Program::fileIndex(const ShortName& name) const {
  for (int i = 1; i <= catalogue_.fileCount(); ++i) {
    if (catalogue_.fileEntry(i).name == name) return static_cast<CatalogueIndex>(i);
  }
  return 0;
}

void Program::mainLoop() {
  while (!quit_) {
    console_.copyToVideo(0, kSelectorScreen);
    // Drawing a page leaves the anchor on its bottom row; stepping back by
    // kPageStep brings back the page last shown.
    selector_.state().pageAnchor -= kPageStep;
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
  catalogue_.buildCatalogue(disk_);
}

void Program::whiteOnBlack() {
  console_.setForeground(kWhite);
  console_.setBackground(kBlack);
}

}  // namespace halfblock
