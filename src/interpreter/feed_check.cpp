/*
 * Runs the interpreter on arbitrary bytes and names the first thing found wrong, an empty string
 * meaning nothing was. One check wraps loadArt's text source, so that each request for text first
 * tests the cursor the previous span left, and looks at the page's guards after the load. The
 * other feeds two separate machines, one through feedByte and one through feedBytes, and then
 * compares their states.
 */
#include "interpreter/feed_check.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/console/console.h"
#include "platform/host/headless_host.h"
#include "platform/vga/vga.h"

namespace halfblock {

namespace {

struct CheckMachine {
  explicit CheckMachine(PageGeometry geometry) : page(Page::allocate(geometry)) {
    interpreter.resetInterpreter();
  }

  Vga vga;
  HeadlessHost host;
  Console console{vga, host};
  Interpreter interpreter{console};
  std::optional<Page> page;
};

void feedOneByOne(CheckMachine& fed, std::span<const std::uint8_t> bytes, bool iceColours) {
  fed.interpreter.startPage(*fed.page, iceColours);
  for (const std::uint8_t b : bytes) {
    // Tested before each byte: the one that crosses the limit is still fed and the next is not,
    // which is where feedBytes stops too.
    if (fed.interpreter.pastPage()) break;
    fed.interpreter.feedByte(b);
  }
}

void feedInSpans(CheckMachine& fed, std::span<const std::uint8_t> bytes,
                 std::vector<std::size_t> cuts, bool iceColours) {
  fed.interpreter.startPage(*fed.page, iceColours);
  // The end is a cut too, so the tail is fed even without cuts. For 10 bytes and cuts 7, 3 and 99
  // the pieces hold 3, 4 and 3 bytes; 99 comes down to 10 and adds an empty one.
  cuts.push_back(bytes.size());
  std::sort(cuts.begin(), cuts.end());
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    cut = std::min(cut, bytes.size());
    if (cut < from) continue;
    const auto piece = bytes.subspan(from, cut - from);
    if (fed.interpreter.feedBytes(piece) < piece.size()) return;
    from = cut;
  }
}

std::string cursorText(const ArtCursor& c) {
  return std::to_string(c.position) + " " + std::to_string(c.column) + "," + std::to_string(c.row);
}

std::string cursorDifference(const Interpreter& a, const Interpreter& b) {
  const ArtCursor& ca = a.cursor();
  const ArtCursor& cb = b.cursor();
  if (ca.position != cb.position || ca.column != cb.column || ca.row != cb.row) {
    return "cursor: " + cursorText(ca) + " against " + cursorText(cb);
  }
  if (ca.savedColumn != cb.savedColumn || ca.savedRow != cb.savedRow) return "saved cursor";
  return {};
}

std::string flagDifference(const Interpreter& a, const Interpreter& b) {
  if (a.bold() != b.bold()) return "bold";
  if (a.blink() != b.blink()) return "blink";
  if (a.iceColours() != b.iceColours() || a.iceColoursAsked() != b.iceColoursAsked()) {
    return "iCE colours";
  }
  const EscapeCollector& ea = a.collector();
  const EscapeCollector& eb = b.collector();
  // The whole buffer counts, leftovers of earlier sequences included, so feedBytes must leave the
  // same bytes there as feedByte.
  if (ea.buffer != eb.buffer || ea.index != eb.index || ea.collecting != eb.collecting) {
    return "collector";
  }
  return {};
}

std::string stateDifference(CheckMachine& one, CheckMachine& spans) {
  if (std::string cursor = cursorDifference(one.interpreter, spans.interpreter); !cursor.empty()) {
    return cursor;
  }
  if (one.console.textAttribute() != spans.console.textAttribute()) return "attribute";
  if (std::string flags = flagDifference(one.interpreter, spans.interpreter); !flags.empty()) {
    return flags;
  }
  if (!std::ranges::equal(one.page->bytes(), spans.page->bytes())) return "page";
  if (!std::ranges::equal(one.console.videoMemory(), spans.console.videoMemory())) {
    return "video memory";
  }
  return {};
}

}  // namespace

Page guardedPage(PageGeometry geometry) {
  return *Page::allocate(geometry, guardBytesOf(geometry));
}

// A cursor off the page can still be consistent: restored before any save it has column 0, row 0
// and, at width 80, position -162.
bool cursorConsistent(const ArtCursor& cursor, const PageGeometry& geometry) {
  return cursor.position == geometry.cellOffset(cursor.column, cursor.row);
}

std::span<const std::uint8_t> CheckedMemoryText::text() {
  check();
  // With 10 bytes left and spans of 4, successive calls give 4, 4, 2 and then none, which ends the
  // load.
  return text_.text().first(std::min(text_.text().size(), spanBytes_));
}

void CheckedMemoryText::check() {
  if (faultFound()) return;
  const ArtCursor& c = interpreter_.cursor();
  if (!cursorConsistent(c, page_.geometry())) {
    fault_ = "after byte " + std::to_string(text_.bytesRead()) + ": position " +
             std::to_string(c.position) + " at column " + std::to_string(c.column) + ", row " +
             std::to_string(c.row);
  }
}

std::string checkedLoadFault(Interpreter& interpreter, std::span<const std::uint8_t> bytes,
                             PageGeometry geometry, std::size_t spanBytes) {
  // This page is gone on return, so the interpreter needs a new startPage before it is fed again.
  Page page = guardedPage(geometry);
  CheckedMemoryText text(bytes, interpreter, page, spanBytes);
  loadArt(interpreter, page, text);
  // Needed when the art runs past the page: loadArt then leaves its loop without asking for text
  // again.
  text.text();  // checks the state the last byte left
  // The guards keep any write that left the page, and the page looks at
  // them whenever it moves its rows.
  if (!text.faultFound() && !page.guardsIntact()) return "a write left the page";
  return text.fault();
}

std::string spanFeedDifference(std::span<const std::uint8_t> bytes, std::vector<std::size_t> cuts,
                               bool iceColours, PageGeometry geometry,
                               std::span<const std::uint8_t> olderCells) {
  auto one = std::make_unique<CheckMachine>(geometry);
  auto spans = std::make_unique<CheckMachine>(geometry);
  // Copied before startPage, which takes from the page where its zero bytes begin. olderCells must
  // fit in the bytes the page holds at this point.
  std::ranges::copy(olderCells, one->page->bytes().begin());
  std::ranges::copy(olderCells, spans->page->bytes().begin());
  feedOneByOne(*one, bytes, iceColours);
  feedInSpans(*spans, bytes, std::move(cuts), iceColours);
  return stateDifference(*one, *spans);
}

}  // namespace halfblock
