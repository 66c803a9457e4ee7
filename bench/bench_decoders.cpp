// How fast the binary formats decode: pages of 160 x 400 cells in BIN, in
// compressed XBIN and in IDF, with runs of the kinds and lengths art editors
// write. Items are cells, to set beside the cells a second of bench_interpreter's
// ANSI loads fill.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "decoders/binary_art.h"

namespace halfblock {
namespace {

constexpr int kColumns = 160;
constexpr int kRows = 400;
constexpr std::int32_t kCells = kColumns * kRows;
constexpr std::int32_t kRowLimit = 100000;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class ArtMaker {
 public:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // Shading, blocks and letters, as art has them; never the byte 1.
  char character() {
    static constexpr char kCharacters[] = "\xb0\xb1\xb2\xdb\xdc\xdf   abcdefgh";
    return kCharacters[below(sizeof kCharacters - 1)];
  }
  char attribute() { return static_cast<char>(below(255) + 1); }

 private:
  std::mt19937 random_{0x4249'4e21};
};

std::string binPage() {
  ArtMaker maker;
  std::string cells;
  for (std::int64_t i = 0; i < kCells; ++i) cells += {maker.character(), maker.attribute()};
  return cells;
}

// One compressed XBIN run of `length` cells, of a kind drawn as editors use
// them: mostly pairs and one colour under several characters, repeats for
// the blank stretches.
std::string xbinRun(ArtMaker& maker, int length) {
  const int kind = std::array{0, 0, 0, 2, 2, 1, 3, 3}[static_cast<std::size_t>(maker.below(8))];
  std::string run(1, static_cast<char>(kind << 6 | (length - 1)));
  if (kind == 3) return run + maker.character() + maker.attribute();
  if (kind != 0) run += kind == 1 ? maker.character() : maker.attribute();
  for (int i = 0; i < length; ++i) {
    if (kind != 1) run += maker.character();
    if (kind != 2) run += maker.attribute();
  }
  return run;
}

std::string xbinPage() {
  ArtMaker maker;
  std::string file = std::string("XBIN\x1a") + static_cast<char>(kColumns) + '\0' +
                     static_cast<char>(kRows & 0xFF) + static_cast<char>(kRows >> 8) + "\x10\x04";
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns;) {
      const int length = std::min(maker.below(12) + 1, kColumns - column);
      file += xbinRun(maker, length);
      column += length;
    }
  }
  return file;
}

// Cells with a run of one pair now and then, as iCE Draw writes them.
std::string idfPage() {
  ArtMaker maker;
  std::string file = std::string(
                         "\x04"
                         "1.4",
                         4) +
                     std::string(4, '\0') + static_cast<char>(kColumns - 1) + '\0' +
                     static_cast<char>((kRows - 1) & 0xFF) + static_cast<char>((kRows - 1) >> 8);
  for (std::int64_t cell = 0; cell < kCells;) {
    if (maker.below(6) == 0) {
      const int count =
          static_cast<int>(std::min<std::int64_t>(maker.below(20) + 2, kCells - cell));
      file += std::string("\x01\x00", 2) + static_cast<char>(count) + '\0' + maker.character() +
              maker.attribute();
      cell += count;
    } else {
      file += {maker.character(), maker.attribute()};
      ++cell;
    }
  }
  return file + std::string(4096 + 48, '\x15');
}

template <class Decode>
void decodePage(benchmark::State& state, const std::string& file, Decode decode) {
  const auto bytes = bytesOf(file);
  if (decode(bytes).extent != kCells * 2) {
    state.SkipWithError("the page did not decode whole");
    return;
  }
  for (auto _ : state) {
    const DecodedPicture picture = decode(bytes);
    benchmark::DoNotOptimize(picture.page->bytes().data());
  }
  state.SetItemsProcessed(state.iterations() * kCells);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

void decodeBinPage(benchmark::State& state) {
  decodePage(state, binPage(), [](std::span<const std::uint8_t> bytes) {
    return decodeBin(bytes, kColumns, false, kRowLimit);
  });
}
void decodeCompressedXbinPage(benchmark::State& state) {
  decodePage(state, xbinPage(),
             [](std::span<const std::uint8_t> bytes) { return decodeXbin(bytes, kRowLimit); });
}
void decodeIdfPage(benchmark::State& state) {
  decodePage(state, idfPage(),
             [](std::span<const std::uint8_t> bytes) { return decodeIdf(bytes, kRowLimit); });
}

BENCHMARK(decodeBinPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(decodeCompressedXbinPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(decodeIdfPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
