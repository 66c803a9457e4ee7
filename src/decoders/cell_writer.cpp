/*
 * Maps counts of file cells to byte positions in the page: the constructor fixes the limits, and
 * both methods split a count into row and column.
 */
#include "decoders/cell_writer.h"

namespace halfblock {

CellWriter::CellWriter(Page& page, std::int32_t sourceColumns, std::int32_t rows)
    : page_(page),
      source_(std::max(sourceColumns, 0)),
      rowBytes_(page.rowBytes()),
      kept_(std::min<std::int64_t>(source_, page.geometry().columns)),
      contiguous_(source_ == page.geometry().columns),
      lastCell_(std::int64_t{std::clamp(rows, 0, page.geometry().rowLimit)} * source_) {}

void CellWriter::expect(std::int64_t cells) {
  const std::int64_t last = std::min(cells, lastCell_) - 1;
  // A file with no columns also leaves here, as lastCell_ is then 0, so the divisions below never
  // meet a zero source_.
  if (last < 0) return;
  const std::int64_t position =
      last / source_ * rowBytes_ + std::min(last % source_, kept_ - 1) * 2;
  // A page that cannot hold them all holds what it can, and the load stops there.
  page_.holdThrough(static_cast<std::int32_t>(position));
}

std::int32_t CellWriter::extent() const {
  if (source_ == 0) return 0;
  const std::int64_t column = nextCell_ % source_;
  return static_cast<std::int32_t>(nextCell_ / source_ * rowBytes_ + std::min(column, kept_) * 2);
}

}  // namespace halfblock
