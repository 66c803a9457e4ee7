#pragma once
// The program shell: the module start-ups in their fixed order, the splash
// while the catalogue is built, the main loop between the selector and its
// actions (view a file, change drive or directory), and the way out through
// the exit screen.
//
// Every module's state lives here for the whole run. The screen, keyboard
// and clock come from the Host, the files from the Disk, so the same
// program runs on a terminal and in tests.

#include <cstdint>
#include <optional>

#include "catalogue/catalogue.h"
#include "effects/fader.h"
#include "effects/palette_ports.h"
#include "interpreter/interpreter.h"
#include "key_help/key_help.h"
#include "platform/console/console.h"
#include "platform/disk/disk.h"
#include "platform/disk/short_names.h"
#include "platform/host/host.h"
#include "platform/vga/vga.h"
#include "platform/vga/vga_ports.h"
#include "selector/selector.h"
#include "shell/archive_places.h"
#include "shell/first_word.h"
#include "viewer/viewer.h"

namespace halfblock {

class Program {
 public:
  // The settings go to every view: a line rate to play them at, the rows
  // a page may reach.
  Program(Vga& vga, Host& host, Disk& disk, ViewSettings views = {});

  // Start-up, main loop and shutdown; returns the exit code of the normal
  // end. A failed disk operation or Ctrl-Break ends it early by ProgramExit.
  int run();
  // The same, but showing a file of the current directory at once, by its
  // short name; Esc then goes to the list with that file highlighted. A
  // file the catalogue has no slot for starts the list as run() does.
  int run(const ShortName& startFile);

  const SelectorState& selectorState() const { return selector_.state(); }

 private:
  void startModules();
  void startUp();
  void startOnFile(const ShortName& file);
  CatalogueIndex fileIndex(const ShortName& name) const;
  void mainLoop();
  bool highlightComingBack();
  void actOn(CatalogueIndex result);
  void openFile(CatalogueIndex index);
  void openArchiveEntry(const FileEntry& entry);
  void openFolder(const DirEntry& folder);
  void shutDown();
  void buildCatalogue();
  void whiteOnBlack();

  Disk& disk_;
  VgaPorts vgaPorts_;
  Console console_;
  PalettePorts palettePorts_;
  Fader fader_;
  Interpreter interpreter_;
  Catalogue catalogue_;
  KeyHelp keyHelp_;
  Selector selector_;
  Viewer viewer_;
  ArchivePlaces places_;

  bool quit_ = false;
  bool rescan_ = false;
  CatalogueIndex selectorResult_ = 0;
  ShellText selectedName_;
  // The archive just left, to highlight once the list it is in is built.
  std::optional<ShortName> comingBackTo_;
};

}  // namespace halfblock
