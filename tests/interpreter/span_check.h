#pragma once
// Feeding by spans against feeding byte by byte: the same text goes to two
// machines, one byte at a time through feedByte with the load loop's stop
// rule, and in pieces cut at the given places through feedBytes. The result
// names the first piece of state that differs, or is empty.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "art_machine.h"
#include "interpreter/page_buffer.h"

namespace halfblock {

struct FedMachine {
  ArtMachine machine;
  std::unique_ptr<PageBuffer> page = allocatePageBuffer();
};

inline void feedOneByOne(FedMachine& fed, std::span<const std::uint8_t> bytes, bool ice) {
  fed.machine.interpreter.startPage(*fed.page, ice);
  for (const std::uint8_t b : bytes) {
    if (fed.machine.interpreter.position() > kPageBytes) break;
    fed.machine.interpreter.feedByte(b);
  }
}

// `cuts` are offsets into bytes, in any order; each piece is fed whole.
inline void feedInSpans(FedMachine& fed, std::span<const std::uint8_t> bytes,
                        std::vector<std::size_t> cuts, bool ice) {
  fed.machine.interpreter.startPage(*fed.page, ice);
  cuts.push_back(bytes.size());
  std::sort(cuts.begin(), cuts.end());
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    cut = std::min(cut, bytes.size());
    if (cut < from) continue;
    const auto piece = bytes.subspan(from, cut - from);
    if (fed.machine.interpreter.feedBytes(piece) < piece.size()) return;
    from = cut;
  }
}

inline std::string stateDifference(FedMachine& one, FedMachine& spans) {
  const Interpreter& a = one.machine.interpreter;
  const Interpreter& b = spans.machine.interpreter;
  const ArtCursor& ca = a.cursor();
  const ArtCursor& cb = b.cursor();
  if (ca.position != cb.position || ca.column != cb.column || ca.row != cb.row) {
    return "cursor: " + std::to_string(ca.position) + " " + std::to_string(ca.column) + "," +
           std::to_string(ca.row) + " against " + std::to_string(cb.position) + " " +
           std::to_string(cb.column) + "," + std::to_string(cb.row);
  }
  if (ca.savedColumn != cb.savedColumn || ca.savedRow != cb.savedRow) return "saved cursor";
  if (one.machine.console.textAttribute() != spans.machine.console.textAttribute()) {
    return "attribute";
  }
  if (a.bold() != b.bold()) return "bold";
  if (a.blink() != b.blink()) return "blink";
  if (a.iceColours() != b.iceColours() || a.iceColoursAsked() != b.iceColoursAsked()) {
    return "iCE colours";
  }
  const EscapeCollector& ea = a.collector();
  const EscapeCollector& eb = b.collector();
  if (ea.buffer != eb.buffer || ea.index != eb.index || ea.collecting != eb.collecting) {
    return "collector";
  }
  if (*one.page != *spans.page) return "page";
  const auto va = one.machine.console.videoMemory();
  const auto vb = spans.machine.console.videoMemory();
  if (!std::equal(va.begin(), va.end(), vb.begin(), vb.end())) return "video memory";
  return {};
}

// `olderCells` fills both pages up to its size before the start, as Cells
// an earlier use left there.
inline std::string spanFeedDifference(std::span<const std::uint8_t> bytes,
                                      const std::vector<std::size_t>& cuts, bool ice = false,
                                      std::span<const std::uint8_t> olderCells = {}) {
  auto one = std::make_unique<FedMachine>();
  auto spans = std::make_unique<FedMachine>();
  std::copy(olderCells.begin(), olderCells.end(), one->page->begin());
  std::copy(olderCells.begin(), olderCells.end(), spans->page->begin());
  feedOneByOne(*one, bytes, ice);
  feedInSpans(*spans, bytes, cuts, ice);
  return stateDifference(*one, *spans);
}

}  // namespace halfblock
