/*
 * Turns a source's bytes into a finished page by one of two routes, chosen by the format. Text
 * goes span by span from SourceText through PictureFeed to the interpreter; cells are decoded
 * whole, and their feed only serves the pacing. Both routes read the source forward, so the layout
 * and the format are settled before any byte is skipped. A feed refers to the page and the record
 * rather than owning them, so the loaders move both into the Picture only after the pacing has
 * returned.
 */
#include "picture/load_picture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/end_of_text.h"
#include "decoders/binary_art.h"

namespace halfblock {

// An empty result means the text is over. For "AB", byte 26, "C" the first call gives two bytes;
// once they are skipped the search finds byte 26 at the front, gives an empty span, and does so
// again at each later call.
std::span<const std::uint8_t> SourceText::text() {
  if (!held_.empty()) return held_;
  const std::span<const std::uint8_t> bytes = source_.bytes();
  // An empty span may have a null data pointer, which memchr must not be given even with a length
  // of 0.
  if (bytes.empty()) return {};
  const void* end = std::memchr(bytes.data(), kEndOfTextByte, bytes.size());
  held_ = end == nullptr ? bytes
                         : bytes.first(static_cast<std::size_t>(
                               static_cast<const std::uint8_t*>(end) - bytes.data()));
  return held_;
}

namespace {

// The code filter a text format reads through; none for ANSI.
template <class Codes>
Codes codesOf(ArtFormat format, Interpreter& interpreter) {
  // The indices are places in PictureFeed::Codes, so reordering that variant means changing them
  // here too.
  if (format == ArtFormat::kPcBoard) return Codes(std::in_place_index<1>, interpreter);
  if (format == ArtFormat::kAvatar) return Codes(std::in_place_index<2>, interpreter);
  return Codes();
}

}  // namespace

// The interpreter, the record and the page are kept by reference and must outlive the feed; the
// palette is copied. text_ is built on sourceText_, so it must stay declared after it.
PictureFeed::PictureFeed(Interpreter& interpreter, PictureSource& source, std::int64_t textEnd,
                         const std::optional<SauceRecord>& sauce, const Page& page,
                         ArtFormat format, const std::optional<ArtPalette>& palette)
    : interpreter_(interpreter),
      codes_(codesOf<Codes>(format, interpreter)),
      palette_(palette),
      sourceText_(source),
      text_(sourceText_, textEnd),
      sauce_(sauce),
      page_(page) {}

// Returns how many bytes were taken, which is the count feedUntil skips and adds up.
std::size_t PictureFeed::feedBytes(std::span<const std::uint8_t> bytes) {
  return std::visit(
      [&](auto& codes) -> std::size_t {
        if constexpr (std::is_same_v<std::decay_t<decltype(codes)>, std::monostate>) {
          return interpreter_.feedBytes(bytes);
        } else {
          return codes.feedBytes(bytes);
        }
      },
      codes_);
}

void PictureFeed::finishCodes() {
  // feedUntil comes here again on later calls once the text has ended; the flag lets a filter
  // finish only once.
  if (codesFinished_) return;
  codesFinished_ = true;
  if (auto* pcBoard = std::get_if<CodeFilter<PcBoardCodes>>(&codes_)) pcBoard->finish();
  if (auto* avatar = std::get_if<CodeFilter<AvatarCodes>>(&codes_)) avatar->finish();
}

// `due` is a total since the start, not a portion: with 300 bytes fed, a due of 500 and a span of
// 120 at hand, it feeds 120 and then at most 80 more.
void PictureFeed::feedUntil(std::int64_t due) {
  while (fed_ < due && !finished()) {
    const std::span<const std::uint8_t> bytes = text_.text();
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(due - fed_, static_cast<std::int64_t>(bytes.size())));
    const std::size_t fed = feedBytes(bytes.first(wanted));
    text_.skip(fed);
    fed_ += static_cast<std::int64_t>(fed);
  }
  // Checked after the loop, so a due that falls exactly on the last byte finishes the codes in the
  // same call. A stop past the page is not the text's end and finishes nothing.
  if (!interpreter_.pastPage() && text_.text().empty()) finishCodes();
}

void PictureFeed::feedRest() {
  feedUntil(std::numeric_limits<std::int64_t>::max());
}

// Asking may fetch the next span from the source, so this is not const; pastPage goes first, as no
// more text is needed then.
bool PictureFeed::finished() {
  return interpreter_.pastPage() || text_.text().empty();
}

void feedAtOnce(PictureFeed& feed) {
  feed.feedRest();
}

PageGeometry pictureGeometry(const std::optional<SauceRecord>& record, std::int32_t rowLimit) {
  // A width of 0 or below the screen's comes up to the screen's.
  const std::int32_t width = record ? characterWidth(*record) : 0;
  return boundedGeometry(PageGeometry{width, rowLimit});
}

namespace {

// The first bytes of the file, which may hold a format's header. They are
// looked at in the first span the content is read from anyway (nothing is
// marked read), which saves a read of their own on every load; a span too
// short for a header means a read at the start after all.
std::vector<std::uint8_t> formatHead(PictureSource& source) {
  const std::span<const std::uint8_t> first = source.bytes();
  if (first.size() >= kFormatHeadBytes) return {first.begin(), first.begin() + kFormatHeadBytes};
  std::vector<std::uint8_t> head(kFormatHeadBytes);
  // A negative count is taken as 0, and the head is cut to the bytes really read, so a short file
  // gives a short head and not one padded with zeros.
  head.resize(static_cast<std::size_t>(std::max(0, source.readAt(0, head))));
  return head;
}

// The file's content before its record, byte 26 included: a binary format's cells.
std::vector<std::uint8_t> contentBytes(PictureSource& source, std::int64_t contentEnd) {
  std::vector<std::uint8_t> content;
  // A negative end must become 0 before the cast, which would otherwise ask for an enormous
  // buffer.
  content.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, contentEnd)));
  for (auto bytes = source.bytes();
       !bytes.empty() && static_cast<std::int64_t>(content.size()) < contentEnd;
       bytes = source.bytes()) {
    const auto taken = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()),
                               contentEnd - static_cast<std::int64_t>(content.size())));
    content.insert(content.end(), bytes.begin(),
                   bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    source.skip(taken);
  }
  return content;
}

// A file of cells, decoded at once; the pacing gets a feed with no text left.
std::optional<Picture> loadBinaryArt(PictureSource& source, Interpreter& interpreter,
                                     SauceLayout& layout, const FormatChoice& choice,
                                     std::int32_t rowLimit, const Pacing& pacing) {
  DecodedPicture decoded =
      decodeBinaryArt(choice, contentBytes(source, layout.contentEnd), rowLimit);
  if (!decoded.page) return std::nullopt;
  // No text reaches the interpreter here, but the feed's geometry, position and bright backgrounds
  // are answered by it, so it must be started on this page before the pacing runs.
  interpreter.startPage(*decoded.page, decoded.iceColours);
  PictureFeed feed(interpreter, source, 0, layout.record, *decoded.page, choice.format,
                   decoded.palette);
  pacing(feed);
  source.close();
  return Picture{std::move(*decoded.page), decoded.extent, decoded.iceColours,
                 std::move(layout.record), choice.format,  decoded.palette,
                 std::move(decoded.font)};
}

}  // namespace

std::optional<Picture> loadPicture(PictureSource& source, std::string_view name,
                                   Interpreter& interpreter, std::int32_t rowLimit,
                                   const Pacing& pacing) {
  SauceLayout layout =
      readSauceLayout(source.size(), [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
        return source.readAt(offset, bytes);
      });
  // formatHead takes the source's current span for the start of the file, so nothing may be
  // skipped before this.
  const FormatChoice choice = chooseFormat(formatHead(source), layout.record, name);
  if (isBinaryArt(choice.format)) {
    return loadBinaryArt(source, interpreter, layout, choice, rowLimit, pacing);
  }
  std::optional<Page> page = Page::allocate(pictureGeometry(layout.record, rowLimit));
  if (!page) return std::nullopt;
  interpreter.startPage(*page, layout.record && asksForIceColours(*layout.record));
  PictureFeed feed(interpreter, source, layout.contentEnd, layout.record, *page, choice.format);
  pacing(feed);
  // Asked after the pacing, because the text itself may turn iCE colours on along the way.
  const bool brightBackgrounds = feed.brightBackgrounds();
  source.close();
  return Picture{
      std::move(*page), interpreter.position(), brightBackgrounds, std::move(layout.record),
      choice.format,    std::nullopt,           ArtFont{}};
}

}  // namespace halfblock
