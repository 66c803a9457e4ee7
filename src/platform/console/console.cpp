/*
 * Draws text into the emulated video memory as pairs of character and attribute bytes, and passes
 * keys, sound and pauses to the host. Text goes cell by cell through putCell, which moves the
 * cursor and calls lineFeed after the last column. The current attribute colours text, clearing
 * and the line feed's scroll; copyToVideo and the whole-screen scrolls ignore it and leave the
 * cursor alone.
 */
#include "platform/console/console.h"

#include <algorithm>
#include <cstring>

#include "core/program_exit.h"

namespace halfblock {

namespace {

constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

void fillRow(VideoMemory& video, int offset, std::uint8_t character, TextAttribute attribute) {
  for (int i = 0; i < kRowBytes; i += kCellBytes) {
    video[offset + i] = character;
    video[offset + i + 1] = attribute;
  }
}

}  // namespace

void Console::startConsole() {
  const HardwareCursor& c = vga_.cursor();
  // The attribute is the second byte of a cell; with 87h under the cursor, text starts in 07h.
  attribute_ =
      vga_.videoMemory()[cellOffset(c.column, c.row) + 1] & static_cast<TextAttribute>(~kBlinkBit);
}

void Console::clearScreen() {
  VideoMemory& video = vga_.videoMemory();
  for (int row = 0; row < kScreenRows; ++row) fillRow(video, row * kRowBytes, kBlank, attribute_);
  vga_.cursor().column = 1;
  vga_.cursor().row = 1;
}

void Console::setCursor(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  vga_.cursor().column = column;
  vga_.cursor().row = row;
}

void Console::checkBreak() {
  if (host_.breakRequested()) breakOut();
}

void Console::writeText(std::string_view text) {
  checkBreak();
  HardwareCursor& c = vga_.cursor();
  for (char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    switch (b) {
      case kBell:
        host_.bell();
        break;
      case kBackspace:
        // Moves left without erasing, and stops at column 1 rather than going up a row.
        if (c.column > 1) --c.column;
        break;
      case kLineFeed:
        lineFeed();
        break;
      case kCarriageReturn:
        c.column = 1;
        break;
      default:
        putCell(b);
        break;
    }
  }
}

void Console::writeGlyphs(std::string_view text) {
  checkBreak();
  for (char ch : text) putCell(static_cast<std::uint8_t>(ch));
}

void Console::putCell(std::uint8_t character) {
  HardwareCursor& c = vga_.cursor();
  const int offset = cellOffset(c.column, c.row);
  vga_.videoMemory()[offset] = character;
  vga_.videoMemory()[offset + 1] = attribute_;
  // The wrap comes at once, not with the next character, so writing the last cell of row 25
  // already scrolls the screen.
  if (++c.column > kScreenColumns) {
    c.column = 1;
    lineFeed();
  }
}

void Console::lineFeed() {
  HardwareCursor& c = vga_.cursor();
  if (c.row < kScreenRows) {
    ++c.row;
    return;
  }
  // Text scrolls in the current colours, unlike the BIOS scroll below.
  VideoMemory& video = vga_.videoMemory();
  // kLastRowOffset is also the size of the 24 rows that move. Source and target overlap, hence
  // memmove.
  std::memmove(video.data(), video.data() + kRowBytes, kLastRowOffset);
  fillRow(video, kLastRowOffset, kBlank, attribute_);
}

void Console::setForeground(int colour) {
  auto c = static_cast<std::uint8_t>(colour);
  // Colours from 16 on are the 16 colours again, blinking.
  if (c > kForegroundMask) c = static_cast<std::uint8_t>((c & kForegroundMask) | kBlinkBit);
  attribute_ = static_cast<TextAttribute>((attribute_ & kBackgroundMask) | c);
}

void Console::setBackground(int colour) {
  attribute_ = static_cast<TextAttribute>((attribute_ & kAllButBackgroundMask) |
                                          ((colour << kBackgroundShift) & kBackgroundMask));
}

KeyCode Console::readKeyCode() {
  checkBreak();
  const std::optional<KeyCode> key = host_.readKey();
  // No key from the host counts as a break; breakOut does not return, so the key below has a
  // value.
  if (!key) breakOut();
  return *key;
}

void Console::delayMs(int milliseconds) {
  host_.pause(std::chrono::milliseconds(std::max(milliseconds, 0)));
}

void Console::startTone(int hertz) {
  // Too low a tone is ignored, and one already sounding goes on.
  if (hertz <= kToneFloorHz) return;
  host_.startTone(hertz);
}

void Console::stopTone() {
  host_.stopTone();
}

void Console::scrollScreenUp() {
  VideoMemory& video = vga_.videoMemory();
  std::memmove(video.data(), video.data() + kRowBytes, kLastRowOffset);
  fillRow(video, kLastRowOffset, kBlank, 0);
}

void Console::scrollScreenDown() {
  VideoMemory& video = vga_.videoMemory();
  std::memmove(video.data() + kRowBytes, video.data(), kLastRowOffset);
  fillRow(video, 0, kBlank, 0);
}

void Console::copyToVideo(int offset, std::span<const std::uint8_t> bytes) {
  VideoMemory& video = vga_.videoMemory();
  if (offset < 0 || offset >= kScreenBytes) return;
  // The offset check above keeps this subtraction positive. What would run past the screen is cut:
  // 160 bytes at offset 3900 of 4000 become 100.
  const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(kScreenBytes - offset));
  std::memcpy(video.data() + offset, bytes.data(), count);
}

void Console::breakOut() {
  host_.discardInput();
  HardwareCursor& c = vga_.cursor();
  // putCell rather than writeText, whose checkBreak could lead straight back here.
  putCell('^');
  putCell('C');
  c.column = 1;
  lineFeed();
  throw ProgramExit{kBreakExitCode, "^C\r\n"};
}

}  // namespace halfblock
