// halfblock: a full-screen browser and viewer for text-mode ANSI art.
// It takes no arguments, reads no configuration and writes no files.

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/program_exit.h"
#include "platform/disk/disk.h"
#include "platform/host/terminal_host.h"
#include "platform/vga/vga.h"
#include "shell/program.h"

namespace {

constexpr int kNotATerminal = 1;

// The run itself. An early end's report goes out through the host, after
// the terminal is given back.
int runOnTerminal(halfblock::Vga& vga) {
  halfblock::Disk disk = halfblock::Disk::forThisMachine();
  halfblock::TerminalHost host(vga);
  try {
    // The catalogue tables are large; keep them off the stack.
    auto program = std::make_unique<halfblock::Program>(vga, host, disk);
    return program->run();
  } catch (const halfblock::ProgramExit& exit) {
    host.giveBack(exit.report);
    return exit.code;
  }
}

}  // namespace

int main() {
  halfblock::Vga vga;
  try {
    return runOnTerminal(vga);
  } catch (const std::runtime_error& failure) {
    // Only the terminal set-up throws this: no terminal to draw on.
    std::fprintf(stderr, "halfblock: %s\n", failure.what());
    return kNotATerminal;
  }
}
