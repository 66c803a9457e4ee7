#include "decoders/cell_writer.h"

#include <new>

#include "core/cell.h"

namespace halfblock {

CellWriter::CellWriter(DecodedPicture& picture, std::int32_t sourceColumns, std::int32_t rowLimit)
    : picture_(picture), source_(std::max(sourceColumns, 0)) {
  picture_.columns = std::clamp(sourceColumns, kScreenColumns, kMaxPictureColumns);
  picture_.cells.clear();
  picture_.extent = 0;
  rowBytes_ = picture_.rowBytes();
  kept_ = std::min<std::int64_t>(source_, picture_.columns);
  contiguous_ = source_ == picture_.columns;
  limitBytes_ = std::int64_t{std::max(rowLimit, 0)} * rowBytes_;
  lastCell_ = std::int64_t{std::max(rowLimit, 0)} * source_;
}

void CellWriter::expect(std::int64_t cells) {
  if (source_ == 0) return;
  const std::int64_t rows = (std::clamp(cells, std::int64_t{0}, lastCell_) + source_ - 1) / source_;
  try {
    picture_.cells.reserve(static_cast<std::size_t>(rows * rowBytes_));
  } catch (const std::bad_alloc&) {
    // The cells will ask for their memory as they come.
  }
}

bool CellWriter::holdBytes(std::int64_t end) {
  const auto size = static_cast<std::int64_t>(picture_.cells.size());
  // Doubling keeps the growth of a long file linear.
  const std::int64_t wanted = std::max(end, std::min(size * 2, limitBytes_));
  try {
    picture_.cells.resize(
        static_cast<std::size_t>((wanted + rowBytes_ - 1) / rowBytes_ * rowBytes_));
  } catch (const std::bad_alloc&) {
    lastCell_ = nextCell_;
    return false;
  }
  return true;
}

void CellWriter::finish() {
  if (contiguous_) {
    picture_.extent = nextCell_ * 2;
  } else if (source_ > 0) {
    const std::int64_t column = nextCell_ % source_;
    picture_.extent = nextCell_ / source_ * rowBytes_ + std::min(column, kept_) * 2;
  }
  // A writer that ran out of memory holds only the rows it could have.
  picture_.extent = std::min(picture_.extent, static_cast<std::int64_t>(picture_.cells.size()));
  // Whole rows: a row the file left before its end is empty to its end.
  picture_.cells.resize(static_cast<std::size_t>(picture_.rows() * rowBytes_));
}

}  // namespace halfblock
