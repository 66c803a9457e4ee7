// libFuzzer target: any bytes, loaded as two files one after the other (so
// the state that outlives a file is fuzzed too), with the cursor checked
// after every byte and guard bytes around the page that no write may touch.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "interpreter/interpreter.h"
#include "interpreter/load_art.h"
#include "page_check.h"
#include "platform/console/console.h"
#include "platform/host/headless_host.h"
#include "platform/vga/vga.h"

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
  return 0;
}
