// Art packs in memory, as the program reads them once a pack's file is read.
//
// BM_ListPack/500      listing a ZIP pack of 500 deflated pictures of 4 KB with SAUCE
//                      records (goal: at most 10 ms)
// BM_UnpackEntry/50000 unpacking one 50 KB deflated picture from the middle of
//                      that pack, the walk to it included (on the way from Enter
//                      to the first frame, whose goal is 2 ms)
// BM_EnterToPicture/50000  Enter on that entry before it was ever highlighted: unpacked,
//                      then loaded into a page from memory as the view loads it (towards
//                      "Enter to the first frame in 2 ms"; once highlighted, the unpacking
//                      is done already and only the load is left)
// BM_IsArchiveOfArt    asking whether a 4 KB piece of ANSI art is an archive, as
//                      Enter on any file does first
// BM_IsArchiveOfPack   the same of the pack
//
// As in both programs, the time zone is named first (platform/disk/time_zone.h):
// otherwise every ZIP time stamp costs a look at /etc/localtime, and listing
// the pack takes some five times as long.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "archive_maker.h"
#include "interpreter/interpreter.h"
#include "picture/load_picture.h"
#include "platform/console/console.h"
#include "platform/disk/time_zone.h"
#include "platform/host/headless_host.h"
#include "platform/vga/vga.h"
#include "sources/archive/archive.h"
#include "sources/memory_source.h"

namespace halfblock {
namespace {

using testing_support::ArchiveForm;
using testing_support::bytesOf;
using testing_support::MadeEntry;
using testing_support::makeArchive;

constexpr int kPackEntries = 500;
constexpr std::size_t kArtBytes = 4000;
constexpr std::size_t kSauceBytes = 128;
constexpr std::size_t kBigEntryBytes = 50000;

// A picture of colour changes and blocks, varied by n so that it deflates
// as real art does, with a SAUCE record.
std::string pictureOf(int n, std::size_t size) {
  std::string art;
  for (int row = 0; art.size() + kSauceBytes < size; ++row) {
    art += "\x1b[" + std::to_string(30 + (n + row) % 8) + ";" + std::to_string(40 + row % 8) + "m";
    art += std::string(static_cast<std::size_t>(10 + (n * 7 + row) % 60),
                       "\xdb\xb0\xb1\xb2 "[row % 5]);
    art += "\r\n";
  }
  art.resize(size - kSauceBytes);
  std::string record = "SAUCE00Picture " + std::to_string(n);
  record.resize(kSauceBytes, ' ');
  return art + record;
}

std::string packOf(int entries, int bigAt) {
  std::vector<MadeEntry> made;
  for (int n = 0; n < entries; ++n) {
    const std::size_t size = n == bigAt ? kBigEntryBytes : kArtBytes;
    made.push_back({"PIC" + std::to_string(10000 + n) + ".ANS", pictureOf(n, size), 0, 'A', {}});
  }
  return makeArchive(ArchiveForm::kZipDeflated, made);
}

void BM_ListPack(benchmark::State& state) {
  const std::string pack = packOf(static_cast<int>(state.range(0)), -1);
  MemoryArchiveBytes bytes(bytesOf(pack));
  for (auto _ : state) benchmark::DoNotOptimize(listArchive(bytes));
  state.counters["entries"] = static_cast<double>(listArchive(bytes)->entries.size());
}
BENCHMARK(BM_ListPack)->Arg(kPackEntries)->Unit(benchmark::kMillisecond);

void BM_UnpackEntry(benchmark::State& state) {
  const std::string pack = packOf(kPackEntries, kPackEntries / 2);
  MemoryArchiveBytes bytes(bytesOf(pack));
  const ArchiveListing listing = *listArchive(bytes);
  const auto index = static_cast<std::size_t>(kPackEntries / 2);
  for (auto _ : state) benchmark::DoNotOptimize(unpackEntry(bytes, listing, index));
  state.counters["bytes"] = static_cast<double>(unpackEntry(bytes, listing, index).bytes.size());
}
BENCHMARK(BM_UnpackEntry)->Arg(kBigEntryBytes)->Unit(benchmark::kMicrosecond);

void BM_EnterToPicture(benchmark::State& state) {
  const std::string pack = packOf(kPackEntries, kPackEntries / 2);
  MemoryArchiveBytes bytes(bytesOf(pack));
  const ArchiveListing listing = *listArchive(bytes);
  Vga vga;
  HeadlessHost host;
  Console console(vga, host);
  Interpreter interpreter(console);
  for (auto _ : state) {
    const UnpackedEntry entry = unpackEntry(bytes, listing, kPackEntries / 2);
    MemorySource source(entry.bytes);
    interpreter.resetInterpreter();
    benchmark::DoNotOptimize(loadPicture(source, "", interpreter, kDefaultRowLimit));
  }
}
BENCHMARK(BM_EnterToPicture)->Arg(kBigEntryBytes)->Unit(benchmark::kMicrosecond);

void BM_IsArchiveOfArt(benchmark::State& state) {
  const std::string art = pictureOf(1, kArtBytes);
  MemoryArchiveBytes bytes(bytesOf(art));
  for (auto _ : state) benchmark::DoNotOptimize(isArchive(bytes));
}
BENCHMARK(BM_IsArchiveOfArt)->Unit(benchmark::kMicrosecond);

void BM_IsArchiveOfPack(benchmark::State& state) {
  const std::string pack = packOf(kPackEntries, -1);
  MemoryArchiveBytes bytes(bytesOf(pack));
  for (auto _ : state) benchmark::DoNotOptimize(isArchive(bytes));
}
BENCHMARK(BM_IsArchiveOfPack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace halfblock

int main(int argc, char** argv) {
  halfblock::pinTimeZone();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
