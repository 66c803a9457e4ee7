// Throughput of the art interpreter's feedByte on three kinds of art that
// each fill the page once: plain text lines, art that changes colour every
// two characters, and art that mostly moves the cursor. Then the path a view
// takes: loadPicture reading files on disk through the disk services, for
// plain text, colour-heavy art and a mix with the proportions of real art
// (also on a page of 160 columns); and libvterm fed the same bytes on an
// 80x25 screen, for comparison.

#include <benchmark/benchmark.h>
#include <vterm.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "bench_sauce.h"
#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "interpreter/page.h"
#include "picture/load_picture.h"
#include "platform/console/console.h"
#include "platform/disk/disk.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga.h"
#include "sources/disk_source.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

// The page the benchmarks load into, of the default shape, and art that
// fills the rows it holds at first once: the final CR LF ends on the last
// row of the classic page.
constexpr PageGeometry kBenchPage{};
constexpr int kArtRows = kClassicPage.rowLimit - 1;

std::string plainText() {
  const std::string line =
      "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs";
  std::string text;
  for (int row = 0; row < kArtRows; ++row) text += line + "\r\n";
  return text;
}

// Each row 40 pairs of characters, each pair after its own colour sequence.
std::string colourHeavy() {
  std::string text;
  for (int row = 0; row < kArtRows; ++row) {
    for (int pair = 0; pair < kScreenColumns / 2; ++pair) {
      const int colour = (row + pair) % 8;
      text += pair % 2 == 0
                  ? ESC "[1;3" + std::to_string(colour) + "m"
                  : ESC "[0;3" + std::to_string(colour) + ";4" + std::to_string(7 - colour) + "m";
      text += "\xDB\xB1";
    }
  }
  return text;
}

// Placement, relative moves, save and restore, and erases between few characters.
std::string cursorHeavy() {
  constexpr int kSteps = 4096;
  std::string text;
  for (int i = 0; i < kSteps; ++i) {
    const int row = i % 250 + 1;
    text += ESC "[" + std::to_string(row) + ";" + std::to_string(i % 70 + 1) + "Hab";
    text += ESC
        "[3A"
        "c" ESC
        "[5C"
        "d" ESC "[2B" ESC
        "[4D"
        "e" ESC "[s";
    text += ESC "[" + std::to_string(row + 5) + ";75Hf" ESC "[K" ESC "[u" ESC "[C\r\n";
  }
  return text;
}

// Art with the proportions of real files: about 66% of the bytes inside
// escape sequences, 86% of those in colour (SGR) sequences, the rest cursor
// moves, and plain runs of 1-7 bytes (4 on average) between them, in rows
// of at most the page's width.
class MixMaker {
 public:
  MixMaker(int columns, int rows) : columns_(columns), rows_(rows) {}

  std::string make() {
    std::string text;
    int row = 1;
    while (row < rows_) {
      if (sequenceBytes_ * 100 < 66 * text.size()) {
        addSequence(text);
      } else {
        addPlainRun(text);
      }
      if (column_ > columns_ - kLongestStep) {
        text += "\r\n";
        column_ = 0;
        ++row;
      }
    }
    return text;
  }

 private:
  static constexpr int kLongestStep = 8;

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void addSequence(std::string& text) {
    std::string sequence;
    if (colourBytes_ * 100 < 86 * sequenceBytes_) {
      static const char* const kForms[] = {"[0m", "[1;3%m", "[0;3%;4%m", "[4%m", "[3%m", "[1m"};
      for (const char* c = kForms[below(6)]; *c != 0; ++c) {
        sequence += *c == '%' ? static_cast<char>('0' + below(8)) : *c;
      }
      colourBytes_ += sequence.size() + 1;
    } else {
      const int step = below(3) + 1;
      sequence = "[" + std::to_string(step) + "C";
      column_ += step;
    }
    text += ESC + sequence;
    sequenceBytes_ += sequence.size() + 1;
  }

  void addPlainRun(std::string& text) {
    const int length = below(7) + 1;
    for (int i = 0; i < length; ++i) text += static_cast<char>(0xB0 + below(4));
    column_ += length;
  }

  int columns_;
  int rows_;
  std::mt19937 random_{0x4D49'5821};
  std::size_t sequenceBytes_ = 0;
  std::size_t colourBytes_ = 0;
  int column_ = 0;
};

std::string realArtMix() {
  return MixMaker(kBenchPage.columns, kArtRows).make();
}

// The same mix drawn on a page twice as wide, in half as many rows: as many
// bytes, so that the two rates compare what the width costs. (The rate of
// a benchmark's art falls as it grows, at any width: the processor learns
// less of the branches of a larger text that it reads again and again.)
constexpr PageGeometry kWideBenchPage{160, kDefaultRowLimit};
std::string wideRealArtMix() {
  return MixMaker(kWideBenchPage.columns, kArtRows / 2).make();
}

struct BenchMachine {
  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};
  Interpreter interpreter{console};
  std::optional<Page> page = Page::allocate(kBenchPage);
};

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void feedArt(benchmark::State& state, const std::string& art) {
  BenchMachine machine;
  machine.interpreter.resetInterpreter();
  // The load loop would stop early on art that leaves the page; these must not.
  MemoryText check(bytesOf(art));
  loadArt(machine.interpreter, *machine.page, check);
  if (check.bytesRead() != art.size()) {
    state.SkipWithError("the art runs past the page");
    return;
  }
  const auto bytes = bytesOf(art);
  for (auto _ : state) {
    machine.interpreter.startPage(*machine.page);
    for (const std::uint8_t b : bytes) machine.interpreter.feedByte(b);
    benchmark::DoNotOptimize(machine.page->bytes().data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(art.size()));
}

void plainTextLines(benchmark::State& state) {
  feedArt(state, plainText());
}
void colourEveryTwoCharacters(benchmark::State& state) {
  feedArt(state, colourHeavy());
}
void cursorMovement(benchmark::State& state) {
  feedArt(state, cursorHeavy());
}

BENCHMARK(plainTextLines);
BENCHMARK(colourEveryTwoCharacters);
BENCHMARK(cursorMovement);

// A directory of its own holding the art files, removed at the end.
class ArtDirectory {
 public:
  ArtDirectory() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("halfblock-bench-" + std::to_string(seed()));
    std::filesystem::create_directory(path_);
  }
  ~ArtDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ArtDirectory(const ArtDirectory&) = delete;
  ArtDirectory& operator=(const ArtDirectory&) = delete;

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Opening, finding the record and loading the whole file into a fresh
// page, as a view does: loadPicture from the disk. A SAUCE record after the
// art may give the page its width; the rate counts the art alone.
void loadFromDisk(benchmark::State& state, const std::string& art, const std::string& record = "") {
  const ArtDirectory directory;
  const std::string name = "ART.ANS";
  directory.write(name, art + record);
  Disk disk = Disk::forThisMachine(directory.path());
  BenchMachine machine;
  machine.interpreter.resetInterpreter();
  for (auto _ : state) {
    DiskSource source(disk, machine.console, name);
    const std::optional<Picture> picture =
        loadPicture(source, name, machine.interpreter, kBenchPage.rowLimit);
    if (!picture) {
      state.SkipWithError("no memory for the page");
      return;
    }
    benchmark::DoNotOptimize(picture->extent);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(art.size()));
}

void loadPlainText(benchmark::State& state) {
  loadFromDisk(state, plainText());
}
void loadColourHeavy(benchmark::State& state) {
  loadFromDisk(state, colourHeavy());
}
void loadRealArtMix(benchmark::State& state) {
  loadFromDisk(state, realArtMix());
}
void loadRealArtMix160(benchmark::State& state) {
  loadFromDisk(state, wideRealArtMix(), bench::textRecord(1, kWideBenchPage.columns));
}

BENCHMARK(loadPlainText);
BENCHMARK(loadColourHeavy);
BENCHMARK(loadRealArtMix);
BENCHMARK(loadRealArtMix160);

// libvterm on an 80x25 screen, fed the same bytes in one write.
void vtermInput(benchmark::State& state, const std::string& art) {
  const std::unique_ptr<VTerm, decltype(&vterm_free)> vt(vterm_new(kScreenRows, kScreenColumns),
                                                         &vterm_free);
  vterm_set_utf8(vt.get(), 0);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  for (auto _ : state) {
    vterm_screen_reset(screen, 1);
    benchmark::DoNotOptimize(vterm_input_write(vt.get(), art.data(), art.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(art.size()));
}

void vtermPlainText(benchmark::State& state) {
  vtermInput(state, plainText());
}
void vtermColourHeavy(benchmark::State& state) {
  vtermInput(state, colourHeavy());
}
void vtermRealArtMix(benchmark::State& state) {
  vtermInput(state, realArtMix());
}

BENCHMARK(vtermPlainText);
BENCHMARK(vtermColourHeavy);
BENCHMARK(vtermRealArtMix);

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
