#pragma once
// Bytes held in memory as a picture's source: its own (standard input read
// to its end), or a caller's, which must outlive it. Reading them never
// fails.

#include <cstdint>
#include <span>
#include <vector>

#include "sources/picture_source.h"

namespace halfblock {

class MemorySource final : public PictureSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  explicit MemorySource(std::vector<std::uint8_t> bytes) : held_(std::move(bytes)), bytes_(held_) {}

  std::int64_t size() override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int32_t readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  std::span<const std::uint8_t> bytes() override { return bytes_.subspan(next_); }
  void skip(std::size_t count) override { next_ += count; }
  void close() override {}

 private:
  std::vector<std::uint8_t> held_;
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace halfblock
