// libFuzzer target: any bytes, loaded as two files one after the other (so
// the state that outlives a file is fuzzed too), with the cursor checked
// after every byte and guard bytes around the page that no write may touch;
// then the same bytes fed in spans, cut where the input says, against
// feeding them byte by byte.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "page_check.h"
#include "platform/console/console.h"
#include "platform/host/headless_host.h"
#include "platform/vga/vga.h"
#include "span_check.h"

namespace {

void loadChecked(halfblock::Interpreter& interpreter, halfblock::GuardedPage& page,
                 std::span<const std::uint8_t> bytes) {
  halfblock::CheckedMemoryText text(bytes, interpreter, page);
  halfblock::loadArt(interpreter, page.page, text);
  if (text.faultFound()) {
    std::fprintf(stderr, "%s\n", text.fault().c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  halfblock::Vga vga;
  halfblock::HeadlessHost host;
  halfblock::Console console(vga, host);
  halfblock::Interpreter interpreter(console);
  interpreter.resetInterpreter();
  auto page = std::make_unique<halfblock::GuardedPage>();

  // The first byte says where the first file ends.
  const std::span<const std::uint8_t> files(data + 1, size - 1);
  const std::size_t split = files.empty() ? 0 : data[0] % (files.size() + 1);
  loadChecked(interpreter, *page, files.first(split));
  loadChecked(interpreter, *page, files.subspan(split));

  // The bytes after the first say where the spans are cut.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < std::min<std::size_t>(files.size(), 8); ++i) {
    cuts.push_back(files[i] * files.size() / 256);
  }
  if (!halfblock::spanFeedDifference(files, cuts, data[0] % 2 == 1).empty()) std::abort();
  return 0;
}
