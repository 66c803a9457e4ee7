// Bytes the terminal renderer writes for the frames the program makes, and
// the time it takes, in truecolour (the largest form):
//   bytes_full_frame    a whole screen of typical art
//   bytes_scroll_row    that screen moved up a row, one new row
//   bytes_palette_step  one step of a fade (every DAC channel one lower)
//   bytes_one_cell      one cell changed
//   bytes_unchanged     nothing changed

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/host/terminal_renderer.h"

namespace halfblock {
namespace {

constexpr TerminalSize kSize{80, 25};

// Art as it usually is: runs of one colour, mostly on black, of blanks,
// shading and block characters with some text between.
Vga typicalArt() {
  constexpr std::array<std::uint8_t, 8> kBlocks = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE};
  std::uint32_t x = 12345;
  const auto next = [&x](std::uint32_t n) {
    x = x * 1664525u + 1013904223u;
    return (x >> 16) % n;
  };
  Vga vga;
  VideoMemory& video = vga.videoMemory();
  int cell = 0;
  while (cell < kScreenColumns * kScreenRows) {
    const int run = 1 + static_cast<int>(next(12));
    const auto background = static_cast<std::uint8_t>(next(4) == 0 ? next(8) : 0);
    const auto attribute = static_cast<std::uint8_t>((background << 4) | next(16));
    const std::uint32_t kind = next(10);
    for (int i = 0; i < run && cell < kScreenColumns * kScreenRows; ++i, ++cell) {
      std::uint8_t character = ' ';
      if (kind >= 4 && kind < 8) character = kBlocks[next(kBlocks.size())];
      if (kind >= 8) character = static_cast<std::uint8_t>('a' + next(26));
      video[cell * kCellBytes] = character;
      video[cell * kCellBytes + 1] = attribute;
    }
  }
  vga.cursor().visible = false;
  return vga;
}

Vga scrolledUp(const Vga& from) {
  Vga vga = from;
  VideoMemory& video = vga.videoMemory();
  std::memmove(video.data(), video.data() + kRowBytes, kLastRowOffset);
  // The new row: the first row of the art again, as a viewer would bring in.
  std::memcpy(video.data() + kLastRowOffset, from.videoMemory().data(), kRowBytes);
  return vga;
}

Vga fadedOneStep(const Vga& from) {
  Vga vga = from;
  const auto lower = [](std::uint8_t v) { return static_cast<std::uint8_t>(v > 0 ? v - 1 : 0); };
  for (int i = 0; i < kDacEntries; ++i) {
    DacColour& c = vga.dacEntry(i);
    c = {lower(c.red), lower(c.green), lower(c.blue)};
  }
  return vga;
}

Vga oneCellChanged(const Vga& from) {
  Vga vga = from;
  vga.videoMemory()[cellOffset(40, 12)] = 'X';
  vga.videoMemory()[cellOffset(40, 12) + 1] = 0x4E;
  return vga;
}

// Renders `before` untimed, then `after` timed, and reports the bytes of
// the second frame.
void measureChange(benchmark::State& state, const char* counter, const Vga& before,
                   const Vga& after) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TerminalRenderer renderer(ColourMode::kTrueColour);
    std::string out;
    renderer.render(before, kSize, out);
    out.clear();
    state.ResumeTiming();
    renderer.render(after, kSize, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters[counter] = static_cast<double>(bytes);
}

void fullFrame(benchmark::State& state) {
  const Vga art = typicalArt();
  std::size_t bytes = 0;
  for (auto _ : state) {
    TerminalRenderer renderer(ColourMode::kTrueColour);
    std::string out;
    renderer.render(art, kSize, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_full_frame"] = static_cast<double>(bytes);
}

void scrollRow(benchmark::State& state) {
  const Vga art = typicalArt();
  measureChange(state, "bytes_scroll_row", art, scrolledUp(art));
}

void paletteStep(benchmark::State& state) {
  const Vga art = typicalArt();
  measureChange(state, "bytes_palette_step", art, fadedOneStep(art));
}

void oneCell(benchmark::State& state) {
  const Vga art = typicalArt();
  measureChange(state, "bytes_one_cell", art, oneCellChanged(art));
}

void unchanged(benchmark::State& state) {
  const Vga art = typicalArt();
  measureChange(state, "bytes_unchanged", art, art);
}

BENCHMARK(fullFrame);
BENCHMARK(scrollRow);
BENCHMARK(paletteStep);
BENCHMARK(oneCell);
BENCHMARK(unchanged);

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
