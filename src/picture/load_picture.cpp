#include "picture/load_picture.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/end_of_text.h"

namespace halfblock {

std::span<const std::uint8_t> SourceText::text() {
  if (!held_.empty()) return held_;
  const std::span<const std::uint8_t> bytes = source_.bytes();
  if (bytes.empty()) return {};
  const void* end = std::memchr(bytes.data(), kEndOfTextByte, bytes.size());
  held_ = end == nullptr ? bytes
                         : bytes.first(static_cast<std::size_t>(
                               static_cast<const std::uint8_t*>(end) - bytes.data()));
  return held_;
}

void PictureFeed::feedUntil(std::int64_t due) {
  while (fed_ < due && !finished()) {
    const std::span<const std::uint8_t> bytes = text_.text();
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(due - fed_, static_cast<std::int64_t>(bytes.size())));
    const std::size_t fed = interpreter_.feedBytes(bytes.first(wanted));
    text_.skip(fed);
    fed_ += static_cast<std::int64_t>(fed);
  }
}

void PictureFeed::feedRest() {
  feedUntil(std::numeric_limits<std::int64_t>::max());
}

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

std::optional<Picture> loadPicture(PictureSource& source, Interpreter& interpreter,
                                   std::int32_t rowLimit, const Pacing& pacing) {
  SauceLayout layout =
      readSauceLayout(source.size(), [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
        return source.readAt(offset, bytes);
      });
  std::optional<Page> page = Page::allocate(pictureGeometry(layout.record, rowLimit));
  if (!page) return std::nullopt;
  interpreter.startPage(*page, layout.record && asksForIceColours(*layout.record));
  PictureFeed feed(interpreter, source, layout, *page);
  pacing(feed);
  const bool brightBackgrounds = feed.brightBackgrounds();
  source.close();
  return Picture{std::move(*page), interpreter.position(), brightBackgrounds,
                 std::move(layout.record)};
}

}  // namespace halfblock
