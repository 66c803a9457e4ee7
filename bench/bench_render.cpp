// The render tool's cell dump of a whole page whose cells hold varied
// character and attribute bytes: the formatting alone, without loading.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "interpreter/page.h"
#include "render/page_render.h"

namespace halfblock {
namespace {

constexpr int kByteStep = 7;  // coprime to 256: every byte value comes round

void BM_CellDump(benchmark::State& state) {
  std::optional<Page> page = Page::allocate(kClassicPage);
  const std::span<std::uint8_t> cells = page->bytes();
  for (std::size_t offset = 0; offset < cells.size(); ++offset) {
    cells[offset] = static_cast<std::uint8_t>(offset * kByteStep);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string dump = renderCellDump(*page, page->limitBytes());
    bytes = dump.size();
    benchmark::DoNotOptimize(dump.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CellDump)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
