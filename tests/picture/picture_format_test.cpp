// Loading a picture in each format: loadPicture chooses it from the header,
// the record or the name, and the page, colours and palette come out of the
// chosen path (the decoders' own tests cover each format's detail).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "decoders/art_files.h"
#include "picture/load_picture.h"
#include "platform/console/console.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga.h"
#include "sources/memory_source.h"
#include "support/case_name.h"
#include "support/sauce_record.h"

namespace halfblock {
namespace {

using testing_support::bytesOf;
using testing_support::cellsOf;
using testing_support::rampPalette;
using testing_support::SauceFields;
using testing_support::sauceRecord;
using testing_support::word;
using testing_support::xbinHeader;
namespace xbin_flag = testing_support::xbin_flag;

constexpr std::int32_t kClassicRows = kClassicPage.rowLimit;
constexpr std::size_t kFontBytes = 4096;

struct Machine {
  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};
  Interpreter interpreter{console};
};

std::string recordOf(unsigned char dataType, unsigned char fileType, unsigned char flags = 0) {
  SauceFields fields{"T", "A", "G"};
  fields.dataType = dataType;
  fields.fileType = fileType;
  fields.flags = flags;
  return sauceRecord(fields);
}

// An XBIN of one row of 80 columns with its own palette.
std::string xbinWithPalette(const std::string& cells) {
  return xbinHeader(80, 1, xbin_flag::kPalette) + rampPalette() + cells;
}

// An EGA palette whose entry k is (k, k, k).
std::string greyEgaPalette() {
  std::string palette;
  for (char k = 0; k < 64; ++k) palette += {k, k, k};
  return palette;
}

std::string adfOf(const std::string& cells) {
  return "\x01" + greyEgaPalette() + std::string(kFontBytes, '\0') + cells;
}

// An IDF of one row of 80 columns, its cells as they stand.
std::string idfOf(const std::string& cells) {
  return "\x04"
         "1.4" +
         word(0) + word(0) + word(79) + word(0) + cells + std::string(kFontBytes, '\0') +
         rampPalette();
}

// Row 1 up to the first empty cell: its characters, and its first attribute.
struct RowStart {
  std::string characters;
  int attribute = 0;
  friend bool operator==(const RowStart&, const RowStart&) = default;
  friend void PrintTo(const RowStart& r, std::ostream* os) {
    *os << '"' << r.characters << "\" on " << r.attribute;
  }
};

RowStart rowStart(const Page& page) {
  const std::span<const std::uint8_t> cells = page.row(1);
  RowStart start;
  for (std::size_t i = 0; i < cells.size() && cells[i] != 0; i += kCellBytes) {
    start.characters += static_cast<char>(cells[i]);
  }
  if (!cells.empty()) start.attribute = cells[1];
  return start;
}

struct FormatCase {
  std::string name;
  std::string fileName;
  std::string bytes;
  ArtFormat format = ArtFormat::kAnsi;
  RowStart row;
  std::int32_t columns = 80;
  bool brightBackgrounds = false;
  // Colour 6 of the file's palette; none when the file brings no palette.
  std::optional<PaletteEntry> colourSix;
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class PictureFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormatTest, LoadsThroughTheChosenFormat) {
  const FormatCase& c = GetParam();
  Machine machine;
  MemorySource source(bytesOf(c.bytes));
  const std::optional<Picture> picture =
      loadPicture(source, c.fileName, machine.interpreter, kClassicRows);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->format, c.format);
  EXPECT_EQ(rowStart(picture->page), c.row);
  EXPECT_EQ(picture->page.geometry().columns, c.columns);
  EXPECT_EQ(picture->brightBackgrounds, c.brightBackgrounds);
  ASSERT_EQ(picture->palette.has_value(), c.colourSix.has_value());
  if (c.colourSix) {
    EXPECT_EQ((*picture->palette)[6], *c.colourSix);
  }
}

// Ramp palette colour 6 is (6, 12, 57); the grey EGA palette's colour 6 is
// entry 20, as the EGA's palette registers select it.
INSTANTIATE_TEST_SUITE_P(
    Formats, PictureFormatTest,
    testing::Values(FormatCase{"BIN by its extension, 160 columns",
                               "ART.BIN",
                               cellsOf("AB", 0x1F),
                               ArtFormat::kBin,
                               {"AB", 0x1F},
                               160,
                               false,
                               std::nullopt},
                    FormatCase{"BIN's byte 26 is an attribute, not the end",
                               "ART.BIN",
                               cellsOf("AB", 0x1A),
                               ArtFormat::kBin,
                               {"AB", 0x1A},
                               160,
                               false,
                               std::nullopt},
                    FormatCase{"BIN by its record: width and iCE colours",
                               "ART.DAT",
                               cellsOf("AB", 0x9F) + recordOf(5, 40, 1),
                               ArtFormat::kBin,
                               {"AB", 0x9F},
                               80,
                               true,
                               std::nullopt},
                    FormatCase{"XBIN by its header, whatever its name",
                               "ART.ANS",
                               xbinWithPalette(cellsOf("XB", 0x2E)),
                               ArtFormat::kXbin,
                               {"XB", 0x2E},
                               80,
                               false,
                               PaletteEntry{6, 12, 57}},
                    FormatCase{"ADF by its extension, its palette from the EGA's 64",
                               "ART.ADF",
                               adfOf(cellsOf("AD", 0x1F)),
                               ArtFormat::kAdf,
                               {"AD", 0x1F},
                               80,
                               true,
                               PaletteEntry{20, 20, 20}},
                    FormatCase{"IDF by its header",
                               "ART.TXT",
                               idfOf(cellsOf("ID", 0x1F)),
                               ArtFormat::kIdf,
                               {"ID", 0x1F},
                               80,
                               true,
                               PaletteEntry{6, 12, 57}},
                    FormatCase{"PCBoard by its extension", "ART.PCB", "@X1FAB", ArtFormat::kPcBoard,
                               RowStart{"AB", 0x1F}, 80, false, std::nullopt},
                    FormatCase{"PCBoard by its record", "ART.ANS", "@X1FAB" + recordOf(1, 4),
                               ArtFormat::kPcBoard, RowStart{"AB", 0x1F}, 80, false, std::nullopt},
                    FormatCase{"a PCBoard code cut short by the end is text", "ART.PCB", "AB@X1",
                               ArtFormat::kPcBoard, RowStart{"AB@X1", 0x07}, 80, false,
                               std::nullopt},
                    FormatCase{"Avatar by its extension", "ART.AVT",
                               "\x16\x01\x1f"
                               "AB",
                               ArtFormat::kAvatar, RowStart{"AB", 0x1F}, 80, false, std::nullopt},
                    FormatCase{"ANSI otherwise: the codes are text", "ART.TXT", "@X1FAB",
                               ArtFormat::kAnsi, RowStart{"@X1FAB", 0x07}, 80, false,
                               std::nullopt}),
    testing_support::caseName<FormatCase>);

// A played view feeds the text a little at a time; the codes come out the
// same as at once, even one split across two portions.
TEST(PictureFormatTest, PCBoardCodesActWhenFedAByteAtATime) {
  Machine machine;
  const std::string text = "@X1FAB@X2EC@X4";
  MemorySource source(bytesOf(text));
  std::int64_t due = 0;
  const std::optional<Picture> picture =
      loadPicture(source, "ART.PCB", machine.interpreter, kClassicRows, [&](PictureFeed& feed) {
        while (!feed.finished()) feed.feedUntil(++due);
      });
  ASSERT_TRUE(picture);
  EXPECT_EQ(rowStart(picture->page), (RowStart{"ABC@X4", 0x1F}));
  EXPECT_EQ(picture->page.row(1)[5], 0x2E) << "C in the second code's colours";
}

// A binary picture is decoded before the pacing runs, which sees it whole
// and finished, with the file's palette.
TEST(PictureFormatTest, ThePacingOfABinaryPictureSeesItDecoded) {
  Machine machine;
  const std::string file = xbinWithPalette(cellsOf("XB", 0x2E));
  MemorySource source(bytesOf(file));
  bool paced = false;
  loadPicture(source, "ART.XB", machine.interpreter, kClassicRows, [&](PictureFeed& feed) {
    paced = true;
    EXPECT_TRUE(feed.finished());
    EXPECT_EQ(rowStart(feed.page()), (RowStart{"XB", 0x2E}));
    ASSERT_TRUE(feed.palette());
    EXPECT_EQ((*feed.palette())[6], (PaletteEntry{6, 12, 57}));
  });
  EXPECT_TRUE(paced);
}

}  // namespace
}  // namespace halfblock
