// Throughput of the art interpreter's feedByte on three kinds of art that
// each fill the page once: plain text lines, art that changes colour every
// two characters, and art that mostly moves the cursor.

#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>

#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "interpreter/page_buffer.h"
#include "platform/console/console.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

constexpr int kArtRows = kPageRows - 1;  // the final CR LF ends on row 400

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
  std::string text;
  for (int i = 0; i < 4000; ++i) {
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

struct BenchMachine {
  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};
  Interpreter interpreter{console};
  std::unique_ptr<PageBuffer> page = allocatePageBuffer();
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
    benchmark::DoNotOptimize(machine.page->data());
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

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
