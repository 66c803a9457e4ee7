// libFuzzer target for every format beside ANSI text: the first byte picks
// the format (BIN, XBIN, ADF, IDF, PCBoard, Avatar), the rest is the file.
//
// A binary picture must keep the promises a view relies on: no row past the
// limit, nothing past the extent, DAC values of six bits, a font of its
// stated size. A text format must load the same whole as in spans cut
// where the input says, so that no code depends on where a read ends.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "decoders/avatar_codes.h"
#include "decoders/binary_art.h"
#include "decoders/pcboard_codes.h"
#include "interpreter/load_art.h"
#include "platform/console/console.h"
#include "platform/host/headless_host.h"
#include "platform/vga/vga.h"

namespace {

using halfblock::DecodedPicture;

constexpr std::int32_t kRowLimit = 2000;
constexpr halfblock::PageGeometry kTextPage{80, kRowLimit};

void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

void checkPicture(const DecodedPicture& picture) {
  require(picture.page.has_value(), "a page");
  const halfblock::Page& page = *picture.page;
  require(page.rowsBefore(picture.extent) <= kRowLimit, "row limit");
  const auto bytes = page.bytes();
  require(picture.extent >= 0 && picture.extent <= page.heldBytes(), "extent within the page");
  require(std::all_of(bytes.begin() + picture.extent, bytes.end(),
                      [](std::uint8_t b) { return b == 0; }),
          "empty past the extent");
  if (picture.palette) {
    for (const auto& entry : *picture.palette) {
      require(entry.red < 64 && entry.green < 64 && entry.blue < 64, "six-bit palette");
    }
  }
  require(picture.font.bitmap.size() ==
              static_cast<std::size_t>(picture.font.height) * picture.font.glyphs,
          "font size");
}

constexpr std::array<halfblock::ArtFormat, 4> kBinaryFormats = {
    halfblock::ArtFormat::kBin, halfblock::ArtFormat::kXbin, halfblock::ArtFormat::kAdf,
    halfblock::ArtFormat::kIdf};

// For BIN the file's first byte is the record's FileType, half the width,
// and its second the record's flags.
DecodedPicture decodeBinary(halfblock::ArtFormat format, std::span<const std::uint8_t> file) {
  halfblock::FormatChoice choice{format};
  if (format == halfblock::ArtFormat::kBin && file.size() >= 2) {
    choice.columns = file[0] * 2;
    choice.iceColours = (file[1] & 1) != 0;
    file = file.subspan(2);
  }
  return halfblock::decodeBinaryArt(choice, file, kRowLimit);
}

// A text handed over `span` bytes at a time.
class SpanText {
 public:
  SpanText(std::span<const std::uint8_t> bytes, std::size_t span) : bytes_(bytes), span_(span) {}
  std::span<const std::uint8_t> text() const {
    const auto rest = bytes_.subspan(next_);
    return rest.first(std::min(span_, rest.size()));
  }
  void skip(std::size_t count) { next_ += count; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t span_ = 0;
  std::size_t next_ = 0;
};

struct TextLoad {
  std::optional<halfblock::Page> page;
  std::int32_t extent = 0;
};

template <class Codes>
TextLoad loadText(std::span<const std::uint8_t> file, std::size_t span) {
  halfblock::Vga vga;
  halfblock::HeadlessHost host;
  halfblock::Console console(vga, host);
  halfblock::Interpreter interpreter(console);
  interpreter.resetInterpreter();
  TextLoad load{halfblock::Page::allocate(kTextPage, 64)};
  require(load.page.has_value(), "a page");
  SpanText text(file, span);
  load.extent = halfblock::loadWithCodes<Codes>(interpreter, *load.page, text);
  require(load.page->guardsIntact(), "no write outside the page");
  return load;
}

// The first byte of the file says how long the spans are.
template <class Codes>
void checkText(std::span<const std::uint8_t> file) {
  const std::size_t span = file.empty() ? 1 : file[0] % 7 + 1;
  const TextLoad whole = loadText<Codes>(file, file.size() + 1);
  const TextLoad spans = loadText<Codes>(file, span);
  require(whole.extent == spans.extent, "the same extent in spans");
  require(std::ranges::equal(whole.page->bytes(), spans.page->bytes()), "the same cells in spans");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  switch (data[0] % 6) {
    case 4:
      checkText<halfblock::PcBoardCodes>(file);
      break;
    case 5:
      checkText<halfblock::AvatarCodes>(file);
      break;
    default:
      checkPicture(decodeBinary(kBinaryFormats[data[0] % 6], file));
      break;
  }
  return 0;
}
