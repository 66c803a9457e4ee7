// What a whole process costs, spawned and waited for as a shell or a batch
// conversion runs it, output to /dev/null:
//   EmptyStaticProgram  a statically linked C++ program that does nothing
//   RenderFile          halfblock-render on a small art file; each iteration
//                       also runs the empty program, and times_empty is the
//                       render run's time over the empty one's
//                       (wanted: at most 1.5)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace halfblock {
namespace {

using Clock = std::chrono::steady_clock;

// Spawns a program with standard input and output on /dev/null; standard
// error stays, so a failure shows.
class Spawner {
 public:
  explicit Spawner(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    for (std::string& a : arguments_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  ~Spawner() { posix_spawn_file_actions_destroy(&actions_); }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;

  // Runs the program to its end: whether it started and exited with 0.
  bool run() {
    pid_t child = 0;
    if (posix_spawn(&child, argv_[0], &actions_, nullptr, argv_.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The time of one run, or nothing when it failed.
  std::optional<Clock::duration> timedRun() {
    const Clock::time_point start = Clock::now();
    if (!run()) return std::nullopt;
    return Clock::now() - start;
  }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  posix_spawn_file_actions_t actions_{};
};

void BM_EmptyStaticProgram(benchmark::State& state) {
  Spawner empty({HB_EMPTY_PROGRAM});
  for (auto _ : state) {
    if (!empty.run()) {
      state.SkipWithError("the empty program did not run");
      break;
    }
  }
}
BENCHMARK(BM_EmptyStaticProgram)->Unit(benchmark::kMicrosecond);

void BM_RenderFile(benchmark::State& state) {
  Spawner empty({HB_EMPTY_PROGRAM});
  Spawner render({HB_RENDER_TOOL, HB_SAMPLE_ART});
  Clock::duration emptyTotal{0};
  Clock::duration renderTotal{0};
  for (auto _ : state) {
    const std::optional<Clock::duration> e = empty.timedRun();
    const std::optional<Clock::duration> r = render.timedRun();
    if (!e || !r) {
      state.SkipWithError("a program did not run to a successful end");
      break;
    }
    emptyTotal += *e;
    renderTotal += *r;
    state.SetIterationTime(std::chrono::duration<double>(*r).count());
  }
  if (emptyTotal.count() > 0) {
    state.counters["times_empty"] =
        std::chrono::duration<double>(renderTotal) / std::chrono::duration<double>(emptyTotal);
  }
}
BENCHMARK(BM_RenderFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace halfblock

BENCHMARK_MAIN();
