#include "decoders/cell_writer.h"

#include <new>

#include "core/cell.h"

namespace halfblock {

CellWriter::CellWriter(DecodedPicture& picture, std::int32_t sourceColumns, std::int32_t rowLimit)
    : picture_(picture),
      source_(std::max(sourceColumns, 0)),
      rowLimit_(std::max(rowLimit, 0)),
      stopped_(source_ == 0) {
  picture_.columns = std::clamp(sourceColumns, kScreenColumns, kMaxPictureColumns);
  picture_.cells.clear();
  picture_.extent = 0;
  rowBytes_ = picture_.rowBytes();
  kept_ = std::min<std::int64_t>(source_, picture_.columns);
  contiguous_ = source_ == picture_.columns;
}

std::uint8_t* CellWriter::destination(std::int64_t count) {
  const std::int64_t at = row_ * rowBytes_ + std::int64_t{column_} * 2;
  const std::int64_t end = at + count * 2;
  const std::int64_t wholeRows = (end + rowBytes_ - 1) / rowBytes_ * rowBytes_;
  if (static_cast<std::int64_t>(picture_.cells.size()) < wholeRows) {
    try {
      const auto size = static_cast<std::size_t>(wholeRows);
      // Doubling keeps the growth of a long file linear.
      if (picture_.cells.capacity() < size) {
        picture_.cells.reserve(std::max(size, picture_.cells.capacity() * 2));
      }
      picture_.cells.resize(size);
    } catch (const std::bad_alloc&) {
      stopped_ = true;
      return nullptr;
    }
  }
  return picture_.cells.data() + at;
}

void CellWriter::advance(std::int64_t count) {
  const std::int64_t at = column_ + count;
  row_ += at / source_;
  column_ = static_cast<std::int32_t>(at % source_);
}

void CellWriter::finish() {
  picture_.extent = row_ * rowBytes_ + std::min<std::int64_t>(column_, kept_) * 2;
  // A writer that ran out of memory holds only the rows it could have.
  picture_.extent = std::min(picture_.extent, static_cast<std::int64_t>(picture_.cells.size()));
  // Whole rows: a row the file left before its end is empty to its end.
  picture_.cells.resize(static_cast<std::size_t>(picture_.rows() * rowBytes_));
}

}  // namespace halfblock
