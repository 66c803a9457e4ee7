// halfblock: a full-screen browser and viewer for text-mode ANSI art.
// It reads no configuration and writes no files; the command line may name
// the directory to start in or a file to show at once.

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/printable_name.h"
#include "core/program_exit.h"
#include "platform/disk/disk.h"
#include "platform/disk/start_place.h"
#include "platform/disk/time_zone.h"
#include "platform/host/terminal_host.h"
#include "platform/vga/vga.h"
#include "shell/command_line.h"
#include "shell/program.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kNotATerminal = 1;

using halfblock::CommandLine;

// The run itself. An early end's report goes out through the host, after
// the terminal is given back.
int runOnTerminal(halfblock::Vga& vga, const halfblock::StartPlace& place,
                  const halfblock::ViewSettings& views) {
  halfblock::Disk disk = place.directory.empty() ? halfblock::Disk::forThisMachine()
                                                 : halfblock::Disk::forThisMachine(place.directory);
  halfblock::TerminalHost host(vga);
  try {
    // The catalogue tables are large; keep them off the stack.
    auto program = std::make_unique<halfblock::Program>(vga, host, disk, views);
    return place.file ? program->run(*place.file) : program->run();
  } catch (const halfblock::ProgramExit& exit) {
    host.giveBack(exit.report);
    return exit.code;
  }
}

int run(const halfblock::StartPlace& place, const halfblock::ViewSettings& views) {
  halfblock::Vga vga;
  try {
    return runOnTerminal(vga, place, views);
  } catch (const std::runtime_error& failure) {
    // Only the terminal set-up throws this: no terminal to draw on.
    std::fprintf(stderr, "halfblock: %s\n", failure.what());
    return kNotATerminal;
  }
}

int usageError(const std::string& message, bool usageFollows = false) {
  std::fprintf(stderr, "halfblock: %s\n", message.c_str());
  if (usageFollows) {
    std::fwrite(halfblock::kProgramShortUsage.data(), 1, halfblock::kProgramShortUsage.size(),
                stderr);
  }
  return halfblock::kUsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  halfblock::pinTimeZone();
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  const CommandLine line = halfblock::parseCommandLine(words);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fwrite(halfblock::kProgramUsage.data(), 1, halfblock::kProgramUsage.size(), stdout);
      return kSuccess;
    case CommandLine::Action::kVersion:
      std::printf("halfblock %s\n", halfblock::kProgramVersion.data());
      return kSuccess;
    case CommandLine::Action::kUsageError:
      return usageError(line.error, line.usageFollows);
    case CommandLine::Action::kRun:
      break;
  }
  // A name that is no place to start is found out before the terminal is touched.
  halfblock::StartPlace place;
  if (line.operand) {
    place = halfblock::findStartPlace(*line.operand);
    if (!place.error.empty()) {
      return usageError(halfblock::printableName(*line.operand) + ": " + place.error);
    }
  }
  return run(place, halfblock::ViewSettings{line.lineRate, line.rowLimit});
}
