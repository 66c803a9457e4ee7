#pragma once
// Loading a picture: the one way every program turns a file's bytes into a
// page.
//
//   source -> the layout at its end (where the content ends, the SAUCE
//   record) -> a fresh page, as wide as the record says and as tall as the
//   caller allows (pictureGeometry) -> the interpreter
//   started on it (iCE colours on from the start when the record asks) ->
//   the text fed, at once or paced -> the source closed -> the Picture.
//
// The text ends before the record and its comment block, and before the
// first byte 26; loading also stops once the cursor position is past the
// page, as the load loop's rule says.
//
// How the text is fed is the caller's Pacing: by default all at once; a
// played view feeds it a frame at a time, and may stop before the end. The
// pacing runs once the page is ready and before the source is closed, so
// whatever it puts on the screen is there before the close is checked.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "formats/sauce.h"
#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "interpreter/page.h"
#include "sources/picture_source.h"

namespace halfblock {

// Everything a front end shows of a loaded picture, in one value.
struct Picture {
  Page page;
  // The cursor position after the last byte fed: unbounded, it may lie
  // above or below the page.
  std::int32_t extent = 0;
  // Attribute bit 7 as a bright background rather than blink: the file
  // asked for iCE colours, in its record or its text.
  bool brightBackgrounds = false;
  // The file's SAUCE record, when it has one (cut short or whole).
  std::optional<SauceRecord> sauce;
};

// The source's bytes as the art's text: up to the first byte 26. The span
// at hand is kept until it is read, so asking again costs nothing.
class SourceText {
 public:
  explicit SourceText(PictureSource& source) : source_(source) {}

  std::span<const std::uint8_t> text();
  void skip(std::size_t count) {
    held_ = held_.subspan(count);
    source_.skip(count);
  }

 private:
  PictureSource& source_;
  std::span<const std::uint8_t> held_;
};

// The text of a picture fed to the interpreter a portion at a time, with
// the load's stop rule: the text's end, or a cursor past the page.
class PictureFeed {
 public:
  PictureFeed(Interpreter& interpreter, PictureSource& source, const SauceLayout& layout,
              const Page& page)
      : interpreter_(interpreter),
        sourceText_(source),
        text_(sourceText_, layout.contentEnd),
        sauce_(layout.record),
        page_(page) {}

  // Feeds bytes until `due` of them have been fed since the start, or the
  // text is finished.
  void feedUntil(std::int64_t due);
  void feedRest();
  bool finished();
  std::int32_t position() const { return interpreter_.position(); }
  const PageGeometry& geometry() const { return interpreter_.pageGeometry(); }
  // Whether attribute bit 7 shows as a bright background from here on.
  bool brightBackgrounds() const { return interpreter_.iceColoursAsked(); }
  const Page& page() const { return page_; }
  // The file's SAUCE record, when it has one.
  const std::optional<SauceRecord>& sauce() const { return sauce_; }

 private:
  Interpreter& interpreter_;
  SourceText sourceText_;
  TextBefore<SourceText> text_;
  const std::optional<SauceRecord>& sauce_;
  const Page& page_;
  std::int64_t fed_ = 0;
};

using Pacing = std::function<void(PictureFeed&)>;

// The whole text at once.
void feedAtOnce(PictureFeed& feed);

// The page a picture is drawn on: `rowLimit` rows of 80 columns, or wider
// when its record gives a text of characters a width (TInfo1) above 80, up
// to kWidestPage columns. A record that says less than 80, or 0, leaves 80.
PageGeometry pictureGeometry(const std::optional<SauceRecord>& record, std::int32_t rowLimit);

// Loads the picture of `source` through `interpreter` into a page of
// pictureGeometry. nullopt when the memory for the page cannot be had
// (nothing of the text has been read then); the caller reports that as its
// program does.
std::optional<Picture> loadPicture(PictureSource& source, Interpreter& interpreter,
                                   std::int32_t rowLimit, const Pacing& pacing = feedAtOnce);

}  // namespace halfblock
