// libFuzzer target: any bytes, loaded as two files one after the other (so
// the state that outlives a file is fuzzed too) into pages of a shape the
// input picks, with the cursor checked and guard bytes around the page that
// no write may touch: once byte by byte, once in spans of a length the input
// picks (any length up to the whole input), so that span feeding runs under
// the checks too. Then the same bytes fed in spans, cut where the input
// says, against feeding them byte by byte.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "interpreter/feed_check.h"
#include "interpreter/interpreter.h"
#include "platform/console/console.h"
#include "platform/host/headless_host.h"
#include "platform/vga/vga.h"

namespace {

using halfblock::PageGeometry;

constexpr std::size_t kMostCuts = 8;
// The pages an input may go to: the classic one, one that grows, wider ones
// whose row limits inputs reach, and the widest.
constexpr std::array<PageGeometry, 5> kPages = {
    halfblock::kClassicPage, PageGeometry{80, halfblock::kDefaultRowLimit}, PageGeometry{160, 60},
    PageGeometry{1450, 30}, PageGeometry{halfblock::kWidestPage, 25}};
constexpr std::size_t kByteValues = 256;

void failWith(const std::string& fault) {
  if (fault.empty()) return;
  std::fprintf(stderr, "%s\n", fault.c_str());
  std::abort();
}

// The two files loaded one after the other by one interpreter.
void loadChecked(std::span<const std::uint8_t> files, std::size_t split,
                 const PageGeometry& geometry, std::size_t spanBytes) {
  halfblock::Vga vga;
  halfblock::HeadlessHost host;
  halfblock::Console console(vga, host);
  halfblock::Interpreter interpreter(console);
  interpreter.resetInterpreter();
  failWith(halfblock::checkedLoadFault(interpreter, files.first(split), geometry, spanBytes));
  failWith(halfblock::checkedLoadFault(interpreter, files.subspan(split), geometry, spanBytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says where the first file ends, whether iCE colours are
  // on and which page the files go to, the last how long the checked spans
  // are.
  const PageGeometry geometry = kPages[data[0] / 2 % kPages.size()];
  const std::span<const std::uint8_t> files(data + 1, size - 1);
  const std::size_t split = files.empty() ? 0 : data[0] % (files.size() + 1);
  const bool iceColours = data[0] % 2 == 1;
  const std::size_t spanBytes = 1 + data[size - 1] * files.size() / (kByteValues - 1);
  loadChecked(files, split, geometry, 1);
  loadChecked(files, split, geometry, spanBytes);

  // The bytes after the first say where the spans are cut.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < std::min(files.size(), kMostCuts); ++i) {
    cuts.push_back(files[i] * files.size() / kByteValues);
  }
  failWith(halfblock::spanFeedDifference(files, cuts, iceColours, geometry));
  return 0;
}
