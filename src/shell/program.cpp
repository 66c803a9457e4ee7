#include "shell/program.h"

#include <memory>
#include <string_view>
#include <utility>

#include "catalogue/entry_name.h"
#include "shell/screens/screens.h"
#include "sources/archive/archive.h"
#include "sources/disk_source.h"

namespace halfblock {

namespace {

constexpr int kWhite = 15;
constexpr int kBlack = 0;
constexpr int kNormalEnd = 0;
constexpr std::string_view kParentEntryName = "..";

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
      viewer_(console_, palettePorts_, disk_, interpreter_, catalogue_, keyHelp_, views) {}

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
    whiteOnBlack();  // whatever colours the last view left behind
    bool fromTop = rescan_;
    if (rescan_) {
      buildCatalogue();
      fromTop = !highlightComingBack();
    }
    // Drawing a page leaves the anchor on its bottom row; stepping back by
    // kPageStep brings back the page last shown.
    selector_.state().pageAnchor -= kPageStep;
    selectorResult_ = selector_.runSelector(fromTop);
    rescan_ = false;
    actOn(selectorResult_);
  }
}

// After leaving an archive, the list of the place it was entered from shows
// it highlighted; false when there is nothing to highlight.
bool Program::highlightComingBack() {
  const std::optional<ShortName> name = std::exchange(comingBackTo_, std::nullopt);
  const CatalogueIndex index = name ? fileIndex(*name) : 0;
  if (index == 0) return false;
  selector_.highlightEntry(index);
  return true;
}

void Program::actOn(CatalogueIndex result) {
  if (result == 0) {
    quit_ = true;
  } else if (result <= catalogue_.fileCount()) {
    openFile(result);
  } else if (places_.inside() && result > catalogue_.fileCount() + catalogue_.driveCount) {
    openFolder(catalogue_.dirEntry(result - catalogue_.fileCount() - catalogue_.driveCount));
  } else {
    places_.leaveAll();  // a drive, or a directory of the disk
    selectedName_ = entryName(catalogue_, result);
    disk_.changeDirectory(firstWord(selectedName_).view());
    disk_.checkIo();
    rescan_ = true;
  }
}

// A file that is an archive opens like a directory; any other is viewed.
void Program::openFile(CatalogueIndex index) {
  const FileEntry& entry = catalogue_.fileEntry(index);
  if (entry.archiveEntry != kNotInArchive) {
    openArchiveEntry(entry);
    return;
  }
  std::unique_ptr<OpenArchive> archive = OpenArchive::open(std::make_unique<SourceArchiveBytes>(
      std::make_unique<DiskSource>(disk_, console_, entryName(catalogue_, index).view())));
  if (!archive) {
    viewer_.viewArt(index);
    return;
  }
  places_.enter(std::move(archive), entry.name);
  rescan_ = true;
}

// The entry's bytes were unpacked when it was highlighted, for its record.
// One that could not be unpacked only beeps: the list stays as it was.
void Program::openArchiveEntry(const FileEntry& entry) {
  OpenArchive& outer = places_.archive();
  const UnpackedEntry& unpacked = outer.unpacked(entry.archiveEntry);
  if (unpacked.problem != UnpackProblem::kNone) {
    selector_.sound();
    return;
  }
  MemoryArchiveBytes bytes(unpacked.bytes);
  if (!isArchive(bytes)) {
    viewer_.viewBytes(unpacked.bytes, entry.name.view());
    return;
  }
  std::unique_ptr<OpenArchive> inner = OpenArchive::open(
      std::make_unique<HeldArchiveBytes>(outer.takeUnpacked(entry.archiveEntry).bytes));
  if (!inner) return;
  places_.enter(std::move(inner), entry.name);
  rescan_ = true;
}

// A folder of an archive is entered; ".." goes up a folder, or out of the
// archive at its top; "." shows the same folder's list again.
void Program::openFolder(const DirEntry& folder) {
  if (folder.archiveFolder != kNotInArchive) {
    places_.enterFolder(folder.archiveFolder);
  } else if (folder.name.view() == kParentEntryName) {
    comingBackTo_ = places_.up();
  }
  rescan_ = true;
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
  if (places_.inside()) {
    catalogue_.buildArchiveCatalogue(places_.archive(), places_.folder(), disk_);
  } else {
    catalogue_.buildCatalogue(disk_);
  }
}

void Program::whiteOnBlack() {
  console_.setForeground(kWhite);
  console_.setBackground(kBlack);
}

}  // namespace halfblock
