#pragma once
// A catalogue filled by hand, a console over a scripted host, and the
// screen pictures the selector tests compare: the 11 list rows as text and
// colour, and the three fields of the information box.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "platform/console/console.h"
#include "platform/disk/disk.h"
#include "platform/host/scripted_host.h"
#include "selector/selector.h"
#include "shell/screens/screens.h"
#include "support/sauce_record.h"
#include "support/screen_picture.h"
#include "support/temp_tree.h"

namespace halfblock::testing_support {

// Sorted as the catalogue sorts them: file 17 is the first beginning with M,
// file 25 the only one with W, none begins with a digit, C, D, Z or a blank.
inline const std::vector<std::string> kFileNames = {
    "ACID.ANS",   "ANGEL.ANS", "BLOCK.ANS", "EMBER.ANS",    "FROST.ANS", "GHOST.ANS", "HALO.ANS",
    "ICE.ANS",    "JADE.ANS",  "KARMA.ANS", "LABYRINT.ANS", "LAVA.ANS",  "LOTUS.ANS", "LUNAR.ANS",
    "LYNX.ANS",   "LYRE.ANS",  "MAGMA.ANS", "MIRAGE.ANS",   "NEON.ANS",  "ONYX.ANS",  "PIXEL.ANS",
    "QUARTZ.ANS", "RAVEN.ANS", "STORM.ANS", "WAVE.ANS"};

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> drives;
  std::vector<std::string> directories;

  int entries() const {
    return static_cast<int>(files.size() + drives.size() + directories.size());
  }
  // What list row text entry a should show, before padding.
  std::string shown(int a) const {
    const int f = static_cast<int>(files.size());
    const int d = static_cast<int>(drives.size());
    if (a < 1 || a > entries()) return "";
    if (a <= f) return files[a - 1];
    if (a <= f + d) return drives[a - f - 1];
    return directories[a - f - d - 1] + "\\";
  }
};

// 30 entries: 25 files, drives C: and D:, then "..", a short and a
// 12-character directory name.
inline Listing fullListing() {
  return {kFileNames, {"C:", "D:"}, {"..", "ZINES", "OLDSKOOL.ART"}};
}

// n entries: one or two files alone, else files then C: and "..".
inline Listing listingOf(int n) {
  if (n == 30) return fullListing();
  if (n < 3) return {{kFileNames.begin(), kFileNames.begin() + n}, {}, {}};
  return {{kFileNames.begin(), kFileNames.begin() + (n - 2)}, {"C:"}, {".."}};
}

struct InfoBox {
  std::string author;
  std::string title;
  std::string group;
  friend bool operator==(const InfoBox&, const InfoBox&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const InfoBox& b) {
  return os << "[" << b.author << "|" << b.title << "|" << b.group << "]";
}

// The metadata every test file carries; entries without a file show blanks.
inline InfoBox infoOf(const Listing& listing, int a) {
  if (a < 1 || a > static_cast<int>(listing.files.size())) {
    return {std::string(20, ' '), std::string(21, ' '), std::string(20, ' ')};
  }
  const std::string& name = listing.files[a - 1];
  const std::string stem = name.substr(0, name.find('.'));
  return {padded(stem + " artist", 20), padded(stem + " title", 21), padded(stem + " crew", 20)};
}

// The catalogue as a build leaves it: every FileTable slot blank behind
// the files and drives, the directories in the DirTable.
inline void fillCatalogue(Catalogue& catalogue, const Listing& listing) {
  catalogue.resetCatalogue();
  catalogue.fileTable.resize(listing.files.size() + listing.drives.size());
  catalogue.dirTable.resize(listing.directories.size());
  int slot = 1;
  for (const std::string& name : listing.files) {
    FileEntry& e = catalogue.fileEntry(slot);
    const InfoBox info = infoOf(listing, slot);
    e.name.assign(name);
    e.metadataRead = true;  // as if the disk had been read already
    e.author.assign(info.author);
    e.title.assign(info.title);
    e.group.assign(info.group);
    ++slot;
  }
  for (const std::string& drive : listing.drives) {
    catalogue.fileEntry(slot).name.assign(drive);
    catalogue.fileEntry(slot).attribute = kDriveEntryAttribute;
    ++slot;
  }
  int dir = 1;
  for (const std::string& name : listing.directories) catalogue.dirEntry(dir++).name.assign(name);
  catalogue.entryCount = listing.entries();
  catalogue.driveCount = static_cast<std::int32_t>(listing.drives.size());
  catalogue.dirCount = static_cast<std::int32_t>(listing.directories.size());
}

inline constexpr int kListTop = 7;  // screen row of list row 1
inline constexpr TextAttribute kWhite = 0x0F;

// One list row as "text|colours": 13 characters, then one key when the
// whole row has one attribute (F white, 8 dark grey), else one per cell.
inline std::string listRowPicture(const VideoMemory& video, int listRow) {
  return rowPicture(video, listRow + kListTop - 1, 1, kListWidth);
}

inline std::vector<std::string> listPicture(const VideoMemory& video) {
  std::vector<std::string> rows;
  for (int k = 1; k <= kListRows; ++k) rows.push_back(listRowPicture(video, k));
  return rows;
}

// What the list should look like: entry first + k - 1 on list row k, the
// highlight on one row.
inline std::vector<std::string> expectedList(const Listing& listing, int first, int highlightRow) {
  std::vector<std::string> rows;
  for (int k = 1; k <= kListRows; ++k) {
    rows.push_back(padded(listing.shown(first + k - 1), kListWidth) + "|" +
                   (k == highlightRow ? "8" : "F"));
  }
  return rows;
}

inline InfoBox infoIn(const VideoMemory& video) {
  return {textAt(video, kAuthorField.column, kAuthorField.row, kAuthorField.width),
          textAt(video, kTitleField.column, kTitleField.row, kTitleField.width),
          textAt(video, kGroupField.column, kGroupField.row, kGroupField.width)};
}

// A ScriptedHost that, right after a chosen key has been read, remembers the
// screen and poisons the list rows and the information box, so that what the
// selector writes afterwards stands out from what it leaves alone.
class PoisoningHost : public ScriptedHost {
 public:
  static constexpr VideoCell kPoison{'#', 0x4E};

  explicit PoisoningHost(Vga& vga) : ScriptedHost(vga), vga_(vga) {}

  // Poisons once, at the read after which `remaining` keys are queued.
  void poisonWhenPending(std::size_t remaining) { poisonAt_ = remaining; }
  // The screen just before the poison went on.
  const VideoMemory& beforePoison() const { return beforePoison_; }

  std::optional<KeyCode> readKey() override {
    const std::optional<KeyCode> key = ScriptedHost::readKey();
    if (poisonAt_ && pendingKeys() == *poisonAt_) {
      poisonAt_.reset();
      beforePoison_ = vga_.videoMemory();
      for (int k = 1; k <= kListRows; ++k) poison(1, k + kListTop - 1, kListWidth);
      for (const InfoField& f : {kAuthorField, kTitleField, kGroupField}) {
        poison(f.column, f.row, f.width);
      }
    }
    return key;
  }

 private:
  void poison(int column, int row, int width) {
    for (int c = column; c < column + width; ++c) {
      vga_.videoMemory()[cellOffset(c, row)] = kPoison.character;
      vga_.videoMemory()[cellOffset(c, row) + 1] = kPoison.attribute;
    }
  }

  Vga& vga_;
  std::optional<std::size_t> poisonAt_;
  VideoMemory beforePoison_{};
};

// Whether a stretch of cells still holds the poison; fails the test when
// only part of it does, since the selector writes whole rows and fields.
inline bool stillPoisoned(const VideoMemory& video, int column, int row, int width) {
  int poisoned = 0;
  for (int c = column; c < column + width; ++c) {
    const VideoCell cell = cellAt(video, c, row);
    if (cell.character == PoisoningHost::kPoison.character &&
        cell.attribute == PoisoningHost::kPoison.attribute) {
      ++poisoned;
    }
  }
  EXPECT_TRUE(poisoned == 0 || poisoned == width) << "row " << row << " column " << column;
  return poisoned == width;
}

// A disk over an empty temporary directory: the listings below are filled in
// by hand with their records already read, so the selector never opens one.
inline Disk diskOver(const TempTree& tree) {
  DriveMap drives;
  drives.roots[kDriveC] = tree.root();
  return Disk(drives, kDriveC, tree.root());
}

struct SelectorFixture : ::testing::Test {
  Vga vga;
  PoisoningHost host{vga};
  Console console{vga, host};
  TempTree tree;
  Disk disk = diskOver(tree);
  Catalogue catalogue;
  KeyHelp help{console, kHelpScreen};
  Selector selector{console, catalogue, disk, help};
  Listing listing;

  // The shell's part before each call: white on black.
  void use(const Listing& l) {
    listing = l;
    fillCatalogue(catalogue, listing);
    console.setForeground(15);
    console.setBackground(0);
  }
};

}  // namespace halfblock::testing_support
