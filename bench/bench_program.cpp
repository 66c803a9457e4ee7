// How quickly the program answers a key, and what a page of scrolling costs
// on the terminal. The program runs on a scripted host whose key reads drive
// the benchmark loop: every key read is the end of one measured step, and
// the frame the program shows there is rendered as a terminal would get it.
//
//   BM_EnterToFirstFrame  a file chosen with Enter: load, copy, first frame
//   BM_DownToNextFrame    Down (and Up, alternately) in a list of 30 entries
//   BM_DownOntoUnreadRecord  Down (and back up) in a directory of 540 files,
//                         each step onto a file whose SAUCE record has not
//                         been read yet: the disk read included
//   BM_PageDownBytes      bytes sent for one PgDn of 25 rows, against 25
//                         full frames
//   BM_StepAfterLoad      Down and Up in a view once loaded, argument 0 for
//                         a plain view, else the line rate it was played at

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "bench_sauce.h"
#include "catalogue/catalogue.h"
#include "platform/console/console.h"
#include "platform/host/scripted_host.h"
#include "platform/host/terminal_renderer.h"
#include "selector/selector.h"
#include "shell/screens/screens.h"
#include "viewer/viewer.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

constexpr TerminalSize kTerminal{80, 25};

// Colourful art: a block in a new colour every two characters, 60 rows.
std::string benchArt() {
  std::string art;
  for (int row = 0; row < 60; ++row) {
    for (int column = 0; column < 40; ++column) {
      art += "\x1b[" + std::to_string(30 + (row + column) % 8) + ";" +
             std::to_string(40 + column % 8) + "m\xdb\xb1";
    }
    art += "\r\n";
  }
  return art;
}

// How much of the bench art each of the smaller pictures holds.
constexpr std::size_t kPictureBytes = 4096;

// A scratch directory of art on drive C:: ART.ANS, and `pictures` more
// files with records.
struct ArtDirectory {
  explicit ArtDirectory(int pictures = 0)
      : path(fs::temp_directory_path() / ("hb-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path);
    std::ofstream(path / "ART.ANS", std::ios::binary) << benchArt();
    for (int n = 1; n <= pictures; ++n) {
      std::ofstream(path / ("PIC" + std::to_string(1000 + n) + ".ANS"), std::ios::binary)
          << benchArt().substr(0, kPictureBytes) << bench::sauceRecord(n);
    }
    DriveMap drives;
    drives.roots[kDriveC] = path;
    disk.emplace(drives, kDriveC, path);
  }
  ~ArtDirectory() { fs::remove_all(path); }
  fs::path path;
  std::optional<Disk> disk;
};

// A host whose keyboard is a function: each key read first renders the frame
// the program shows, then asks for the next key.
class BenchHost : public ScriptedHost {
 public:
  using NextKey = std::function<KeyCode()>;
  BenchHost(const Vga& vga, NextKey next) : ScriptedHost(vga), vga_(vga), next_(next) {}

  std::optional<KeyCode> readKey() override {
    present();
    return next_();
  }
  void pause(std::chrono::milliseconds) override { present(); }
  void sleepUntil(std::chrono::nanoseconds) override { present(); }

  std::size_t bytesSent() const { return bytes_; }
  void resetBytes() { bytes_ = 0; }
  std::size_t fullFrameBytes() {
    TerminalRenderer fresh(ColourMode::kTrueColour);
    std::string out;
    fresh.render(vga_, kTerminal, out);
    return out.size();
  }

 private:
  void present() {
    out_.clear();
    renderer_.render(vga_, kTerminal, out_);
    bytes_ += out_.size();
  }

  const Vga& vga_;
  NextKey next_;
  TerminalRenderer renderer_{ColourMode::kTrueColour};
  std::string out_;
  std::size_t bytes_ = 0;
};

// Down and Up in turn, until the benchmark has run enough; then Esc. One
// iteration is one key and the frame after it.
BenchHost::NextKey downAndUpWhileRunning(benchmark::State& state) {
  return [&state, down = true]() mutable -> KeyCode {
    if (!state.KeepRunning()) return keys::kEsc;
    down = !down;
    return down ? keys::kDown : keys::kUp;
  };
}

// A viewer over the art directory, its catalogue naming ART.ANS as entry 1.
struct ViewerOnArt {
  ViewerOnArt(Vga& vga, BenchHost& host, Disk& disk, std::optional<int> lineRate = std::nullopt)
      : console(vga, host),
        vgaPorts(vga, host),
        palettePorts(vgaPorts),
        interpreter(console),
        help(console, kHelpScreen),
        viewer(console, palettePorts, disk, interpreter, catalogue, help, ViewSettings{lineRate}) {
    catalogue.fileTable.resize(1);
    catalogue.fileEntry(1).name = "ART.ANS";
    catalogue.entryCount = 1;
  }
  Console console;
  VgaPorts vgaPorts;
  PalettePorts palettePorts;
  Interpreter interpreter;
  Catalogue catalogue;
  KeyHelp help;
  Viewer viewer;
};

void BM_EnterToFirstFrame(benchmark::State& state) {
  ArtDirectory dir;
  Vga vga;
  // Every key read is the first frame of a view: Esc ends that view, the
  // next iteration starts the next one.
  BenchHost host(vga, [] { return keys::kEsc; });
  ViewerOnArt art(vga, host, *dir.disk);
  for (auto _ : state) art.viewer.viewArt(1);
}
BENCHMARK(BM_EnterToFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_DownToNextFrame(benchmark::State& state) {
  Vga vga;
  BenchHost host(vga, downAndUpWhileRunning(state));
  Console console(vga, host);
  Catalogue catalogue;
  catalogue.fileTable.resize(30);
  for (int k = 1; k <= 30; ++k) {
    catalogue.fileEntry(k).name = "FILE" + std::to_string(k) + ".ANS";
    catalogue.fileEntry(k).metadataRead = true;
  }
  catalogue.entryCount = 30;
  Disk disk = Disk::forThisMachine();
  const KeyHelp help(console, kHelpScreen);
  Selector selector(console, catalogue, disk, help);
  selector.runSelector(true);
}
BENCHMARK(BM_DownToNextFrame)->Unit(benchmark::kMicrosecond);

void BM_DownOntoUnreadRecord(benchmark::State& state) {
  constexpr int kPictures = 540;
  ArtDirectory dir(kPictures);
  Catalogue catalogue;
  catalogue.buildCatalogue(*dir.disk);
  const SelectorState* selection = nullptr;
  bool down = true;
  // At each end of the list (timing paused) every record is forgotten, so
  // each step lands on a file not read yet.
  const auto turn = [&] {
    state.PauseTiming();
    down = !down;
    for (int k = 1; k <= catalogue.fileCount(); ++k) catalogue.fileEntry(k).metadataRead = false;
    state.ResumeTiming();
  };
  Vga vga;
  BenchHost host(vga, [&]() -> KeyCode {
    if (!state.KeepRunning()) return keys::kEsc;
    const int at = selection->selection;
    if ((down && at >= catalogue.fileCount()) || (!down && at <= 1)) turn();
    return down ? keys::kDown : keys::kUp;
  });
  Console console(vga, host);
  const KeyHelp help(console, kHelpScreen);
  Selector selector(console, catalogue, *dir.disk, help);
  selection = &selector.state();
  selector.runSelector(true);
}
BENCHMARK(BM_DownOntoUnreadRecord)->Unit(benchmark::kMicrosecond);

void BM_PageDownBytes(benchmark::State& state) {
  ArtDirectory dir;
  Vga vga;
  std::size_t pgdnBytes = 0;
  std::size_t fullBytes = 0;
  int reads = 0;
  BenchHost* hostRef = nullptr;
  BenchHost host(vga, [&]() -> KeyCode {
    // Read 1: the first frame; send PgDn. Read 2: the frame after it.
    if (++reads == 1) {
      fullBytes = hostRef->fullFrameBytes();
      hostRef->resetBytes();
      return keys::kPgDn;
    }
    pgdnBytes = hostRef->bytesSent();
    return keys::kEsc;
  });
  hostRef = &host;
  ViewerOnArt art(vga, host, *dir.disk);
  for (auto _ : state) {
    reads = 0;
    art.viewer.viewArt(1);
  }
  state.counters["bytes_pgdn"] = static_cast<double>(pgdnBytes);
  state.counters["bytes_25_full_frames"] = static_cast<double>(25 * fullBytes);
  state.counters["pgdn_share_of_full"] =
      static_cast<double>(pgdnBytes) / static_cast<double>(25 * fullBytes);
}
BENCHMARK(BM_PageDownBytes)->Unit(benchmark::kMillisecond);

// A played view, once its playback has run to the end, must scroll as
// cheaply as a plain one: the same keys, the same frames.
void BM_StepAfterLoad(benchmark::State& state) {
  ArtDirectory dir;
  Vga vga;
  BenchHost host(vga, downAndUpWhileRunning(state));
  const std::optional<int> lineRate =
      state.range(0) == 0 ? std::nullopt : std::optional<int>(static_cast<int>(state.range(0)));
  ViewerOnArt art(vga, host, *dir.disk, lineRate);
  art.viewer.viewArt(1);
}
BENCHMARK(BM_StepAfterLoad)->Arg(0)->Arg(115200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
