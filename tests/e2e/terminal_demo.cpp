// A small program over the real terminal host, for the end-to-end tests: it
// draws known cells, then acts on keys until one ends it.
//
//   terminal_demo [marker-descriptor]
//
// Keys: s scrolls the screen up a row and writes the next "row NN" at the
// bottom; p turns DAC entry 1 (colour 1, blue) bright red; b switches the
// blink bit off; f fills the screen with many colours, fades them to black
// in 64 steps of 5 ms and then writes "faded" to the marker descriptor; w
// shows "waiting" on row 1 for three seconds, reading no key meanwhile; a
// aborts; q ends normally; any other key is shown as "key XXXX #N" (its
// KeyCode in hex, and how many keys were shown so far) at the end of row 1.
// Ctrl-C ends with "^C" and 255.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/program_exit.h"
#include "platform/console/console.h"
#include "platform/host/terminal_host.h"
#include "platform/vga/vga_ports.h"

namespace halfblock {
namespace {

constexpr int kFadeSteps = 64;
constexpr int kFadeStepMs = 5;
constexpr int kKeyColumn = 60;
constexpr int kWaitColumn = 40;
constexpr int kWaitMs = 3000;
constexpr int kMaxSixBit = 63;

struct KnownCell {
  int column;
  int row;
  std::uint8_t character;
  TextAttribute attribute;
};

// The cells the tests look for on row 2.
constexpr KnownCell kKnownCells[] = {
    {1, 2, 0xDB, 0x0C},   // full block, light red on black
    {2, 2, 0x00, 0x70},   // byte 0: a blank, on light grey
    {3, 2, 0x01, 0x0A},   // smiling face, light green
    {4, 2, 0xB0, 0x4F},   // light shade, white on red
    {5, 2, 'B', 0x9E},    // blinking yellow on blue
    {6, 2, 0x1B, 0x07},   // the ESC byte: an arrow, never an escape
    {7, 2, 0x07, 0x07},   // the bell byte: a bullet, never a bell
    {8, 2, 0x0D, 0x07},   // the carriage-return byte: a note
    {9, 2, 0xDC, 0x1C},   // lower half block, light red on blue
    {10, 2, 0xDF, 0x44},  // upper half block, red on red
    {11, 2, 0xDD, 0x1C},  // left half block, light red on blue
    {12, 2, 0xDE, 0x22},  // right half block, green on green
    {13, 2, 0xDB, 0x8C},  // full block, blinking light red on black
    {14, 2, 0xDC, 0x9C},  // lower half block, blinking light red on blue
};

class Demo {
 public:
  Demo(Vga& vga, TerminalHost& host, int marker)
      : vga_(vga), console_(vga, host), ports_(vga, host), marker_(marker) {}

  void run() {
    drawStart();
    for (;;) {
      const KeyCode key = console_.readKeyCode();
      switch (key) {
        case 's':
          scroll();
          break;
        case 'p':
          setDac(1, kMaxSixBit, 0, 0);
          break;
        case 'b':
          vga_.setBlinkEnabled(false);
          break;
        case 'f':
          fade();
          break;
        case 'w':
          waitAWhile();
          break;
        case 'a':
          std::abort();
        case 'q':
          return;
        default:
          showKey(key);
          break;
      }
    }
  }

 private:
  void drawStart() {
    console_.startConsole();
    console_.setBackground(0);
    console_.setForeground(7);
    console_.clearScreen();
    console_.setBackground(1);
    console_.setForeground(14);
    console_.writeText("HALFBLOCK DEMO");
    for (const KnownCell& c : kKnownCells) {
      const int o = cellOffset(c.column, c.row);
      vga_.videoMemory()[o] = c.character;
      vga_.videoMemory()[o + 1] = c.attribute;
    }
    console_.setBackground(0);
    console_.setForeground(7);
    for (int row = 3; row <= kScreenRows; ++row) writeRowLabel(row, row);
    console_.setCursor(20, 3);
    console_.showCursor();
  }

  void writeRowLabel(int row, int number) {
    char label[16];
    std::snprintf(label, sizeof label, "row %02d", number);
    console_.setCursor(1, row);
    console_.writeText(label);
  }

  void scroll() {
    console_.scrollScreenUp();
    writeRowLabel(kScreenRows, ++lastRow_);
    console_.setCursor(20, 3);
  }

  void showKey(KeyCode key) {
    char text[24];
    std::snprintf(text, sizeof text, "key %04X #%d", static_cast<unsigned>(key), ++keysShown_);
    console_.setCursor(kKeyColumn, 1);
    console_.writeText(text);
  }

  // Keys typed meanwhile wait in the keyboard buffer.
  void waitAWhile() {
    console_.setCursor(kWaitColumn, 1);
    console_.writeText("waiting");
    console_.delayMs(kWaitMs);
    console_.setCursor(kWaitColumn, 1);
    console_.writeText("       ");
  }

  void setDac(int entry, int red, int green, int blue) {
    ports_.out(ports::kDacWriteIndex, static_cast<std::uint8_t>(entry));
    ports_.out(ports::kDacData, static_cast<std::uint8_t>(red));
    ports_.out(ports::kDacData, static_cast<std::uint8_t>(green));
    ports_.out(ports::kDacData, static_cast<std::uint8_t>(blue));
  }

  // Every cell a different attribute, so every step repaints everything.
  void fade() {
    VideoMemory& video = vga_.videoMemory();
    for (int i = 0; i < kScreenBytes; i += kCellBytes) {
      video[i] = 0xB1;
      video[i + 1] = static_cast<std::uint8_t>(i / kCellBytes);
    }
    const Dac start = vga_.dac();
    for (int step = kFadeSteps - 1; step >= 0; --step) {
      for (int colour = 0; colour < kTextColours; ++colour) {
        const DacColour& c = start[vga_.dacIndexOfColour(colour)];
        setDac(vga_.dacIndexOfColour(colour), c.red * step / kFadeSteps,
               c.green * step / kFadeSteps, c.blue * step / kFadeSteps);
      }
      console_.delayMs(kFadeStepMs);
    }
    if (marker_ >= 0) {
      [[maybe_unused]] const ssize_t n = ::write(marker_, "faded\n", 6);
    }
  }

  Vga& vga_;
  Console console_;
  VgaPorts ports_;
  int marker_;
  int lastRow_ = kScreenRows;
  int keysShown_ = 0;
};

}  // namespace
}  // namespace halfblock

int main(int argc, char** argv) {
  // The abort case must not leave core files behind.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  const int marker = argc > 1 ? std::atoi(argv[1]) : -1;

  halfblock::Vga vga;
  halfblock::ProgramExit result;
  try {
    halfblock::TerminalHost host(vga);
    halfblock::Demo(vga, host, marker).run();
  } catch (const halfblock::ProgramExit& e) {
    result = e;  // the host is gone by now: the terminal is ours again
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "terminal_demo: %s\n", e.what());
    return 1;
  }
  std::fwrite(result.report.data(), 1, result.report.size(), stdout);
  std::fflush(stdout);
  return result.code;
}
