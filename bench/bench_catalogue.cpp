// BM_FullBuild: a whole catalogue build (reset, scan, both sorts) of a directory
// of art files with SAUCE records and 20 subdirectories, drive C: alone; the
// argument is the number of files: 540 and 10 000. It is meant to cost little
// more than BM_ReadListing, the directory read alone, of the same size.
//
// Counters:
//   files                 files in the catalogue after the build
//   syscalls_per_file     system calls of one whole build / files
//   syscalls_per_build    system calls of one whole build
//   syscalls_per_record   system calls of reading one file's record
// The system calls are counted by running one build in a child process
// traced with ptrace and counting its system-call entries between two
// markers, less those of an empty run between the same markers. When the
// machine does not allow tracing, the counters are left out and the label
// says so.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench_sauce.h"
#include "catalogue/catalogue.h"
#include "platform/disk/directory_listing.h"
#include "platform/disk/disk.h"

namespace halfblock {
namespace {

namespace fs = std::filesystem;

constexpr int kTableSizedDirectory = 540;
constexpr int kLargeDirectory = 10000;
constexpr std::size_t kNumberDigits = 5;  // PIC00001.ANS .. PIC10000.ANS
constexpr int kSubdirectories = 20;
constexpr int kArtBytes = 4096;

std::string artBytes(int n) {
  std::string art;
  while (art.size() < kArtBytes) {
    art += "\x1b[" + std::to_string(30 + n % 8) + ";1m\xDB\xDB\xB2\xB1\xB0 halfblock \x1b[0m\r\n";
  }
  return art + '\x1a';
}

// The art directory is C:\ART, with its subdirectories.
class ArtTree {
 public:
  explicit ArtTree(int artFiles) {
    std::string pattern = (fs::temp_directory_path() / "hb_bench_catalogue_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    root_ = pattern;
    const fs::path art = root_ / "ART";
    fs::create_directories(art);
    for (int n = 1; n <= kSubdirectories; ++n) {
      fs::create_directory(art / ("DIR" + std::to_string(10 + n)));
    }
    for (int n = 1; n <= artFiles; ++n) {
      std::string number = std::to_string(n);
      number.insert(0, kNumberDigits - number.size(), '0');
      std::ofstream(art / ("PIC" + number + ".ANS"), std::ios::binary)
          << artBytes(n) << bench::sauceRecord(n);
    }
  }
  ~ArtTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ArtTree(const ArtTree&) = delete;
  ArtTree& operator=(const ArtTree&) = delete;

  fs::path artDirectory() const { return root_ / "ART"; }

  Disk disk() const {
    DriveMap map;
    map.roots[kDriveC] = root_;
    return Disk(map, kDriveC, artDirectory());
  }

 private:
  fs::path root_;
};

// System-call entries the child makes between its two stops; nullopt when
// it cannot be traced.
template <typename Work>
std::optional<long> tracedSystemCalls(Work work) {
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(1);
    raise(SIGSTOP);
    work();
    raise(SIGSTOP);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFSTOPPED(status) ||
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return std::nullopt;
  }
  long entries = 0;
  std::optional<long> counted;
  while (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) == 0 && waitpid(child, &status, 0) > 0 &&
         WIFSTOPPED(status)) {
    if (WSTOPSIG(status) == SIGSTOP) {
      counted = entries;
      break;
    }
    __ptrace_syscall_info info{};
    if (WSTOPSIG(status) == (SIGTRAP | 0x80) &&
        ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0 &&
        info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      ++entries;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return counted;
}

template <typename Work>
std::optional<long> systemCallsOf(Work work) {
  const std::optional<long> withWork = tracedSystemCalls(work);
  const std::optional<long> markersOnly = tracedSystemCalls([] {});
  if (!withWork || !markersOnly) return std::nullopt;
  return *withWork - *markersOnly;
}

void BM_FullBuild(benchmark::State& state) {
  const ArtTree tree(static_cast<int>(state.range(0)));
  Disk disk = tree.disk();
  Catalogue catalogue;
  catalogue.buildCatalogue(disk);  // warms the cache

  for (auto _ : state) {
    catalogue.buildCatalogue(disk);
    benchmark::DoNotOptimize(catalogue.fileTable.data());
    benchmark::ClobberMemory();
  }

  const double files = catalogue.fileCount();
  state.counters["files"] = files;
  const std::optional<long> build = systemCallsOf([&] { catalogue.buildCatalogue(disk); });
  const std::optional<long> reading = systemCallsOf([&] { catalogue.metadataOf(1, disk); });
  if (!build || !reading) {
    state.SetLabel("system calls cannot be traced on this machine");
    return;
  }
  state.counters["syscalls_per_build"] = static_cast<double>(*build);
  state.counters["syscalls_per_file"] = static_cast<double>(*build) / files;
  state.counters["syscalls_per_record"] = static_cast<double>(*reading);
}
BENCHMARK(BM_FullBuild)
    ->Arg(kTableSizedDirectory)
    ->Arg(kLargeDirectory)
    ->Unit(benchmark::kMillisecond);

// The directory read alone (the kernel's part included), which the build of a
// large directory spends most of its time on.
void BM_ReadListing(benchmark::State& state) {
  const ArtTree tree(static_cast<int>(state.range(0)));
  const std::string directory = tree.artDirectory().string();
  for (auto _ : state) {
    Listing listing;
    if (readListing(directory, true, listing) != 0) {
      state.SkipWithError("the directory cannot be read");
      return;
    }
    benchmark::DoNotOptimize(listing.entries.data());
  }
}
BENCHMARK(BM_ReadListing)
    ->Arg(kTableSizedDirectory)
    ->Arg(kLargeDirectory)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
