#pragma once
// Where an archive's bytes are read from: a file on disk, or the unpacked
// bytes of an entry of another archive (an archive inside an archive). The
// reader asks for the bytes from a place on and is given as many as are at
// hand, so that memory is handed over without a copy and a file can be read
// in blocks.

#include <cstdint>
#include <span>

namespace halfblock {

class ArchiveBytes {
 public:
  virtual ~ArchiveBytes() = default;

  // The archive's size in bytes.
  virtual std::uint64_t size() const = 0;
  // The bytes from `offset` on, at least one unless offset lies at or past
  // the end or the bytes cannot be read; valid until the next call.
  virtual std::span<const std::uint8_t> bytesFrom(std::uint64_t offset) = 0;
};

// Bytes already in memory, which must outlive it.
class MemoryArchiveBytes final : public ArchiveBytes {
 public:
  explicit MemoryArchiveBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const override { return bytes_.size(); }
  std::span<const std::uint8_t> bytesFrom(std::uint64_t offset) override {
    return offset >= bytes_.size() ? std::span<const std::uint8_t>{} : bytes_.subspan(offset);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace halfblock
