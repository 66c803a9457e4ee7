#pragma once
// The text console: the PC's 80x25 colour screen with one current
// TextAttribute for everything written, the keyboard, pauses and the
// speaker. Written once over the emulated Vga and a Host.
//
// Ctrl-Break: at the next key read or text write the keyboard buffer is
// emptied, "^C" and a line break are written and the program ends with
// exit code 255.

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/cell.h"
#include "core/key_code.h"
#include "platform/host/host.h"
#include "platform/vga/vga.h"

namespace halfblock {

inline constexpr int kToneFloorHz = 18;  // the speaker cannot sound at or below this

class Console {
 public:
  Console(Vga& vga, Host& host) : vga_(vga), host_(host) {}

  // Start-up: TextAttribute := the attribute under the cursor, blink bit cleared.
  void startConsole();
  // Every cell a blank in the TextAttribute; cursor to column 1, row 1.
  void clearScreen();
  // 1-based; a place off the screen leaves the cursor where it is.
  void setCursor(int column, int row);
  // Puts each byte at the cursor in the TextAttribute. Bytes 7, 8, 10 and
  // 13 act instead (bell, left, down, column 1). Past column 80 the cursor
  // goes to the next row; below row 25 the screen scrolls up.
  void writeText(std::string_view text);
  // Puts every byte at the cursor as its glyph, 7, 8, 10 and 13 included:
  // for text from files, which must never move the cursor or sound.
  void writeGlyphs(std::string_view text);
  // Ends the program as Ctrl-Break does when it has been pressed; for long
  // steps that neither read keys nor write text.
  void checkBreak();
  // Puts the screen on the display now, before a step that may take long.
  void showScreen() { host_.showScreen(); }

  void setForeground(int colour);
  void setBackground(int colour);
  void setIntensity() { attribute_ |= kIntensityBit; }
  void clearIntensity() { attribute_ &= static_cast<TextAttribute>(~kIntensityBit); }
  void setBlinkBit() { attribute_ |= kBlinkBit; }
  void clearBlinkBit() { attribute_ &= static_cast<TextAttribute>(~kBlinkBit); }
  TextAttribute textAttribute() const { return attribute_; }
  void setTextAttribute(TextAttribute attribute) { attribute_ = attribute; }

  // Waits for a key and returns it whole; characterOf gives its character.
  KeyCode readKeyCode();
  // Whether a key waits, so readKeyCode would answer at once.
  bool keyPressed() { return host_.keyPressed(); }
  // The host's clock, for steps paced in real time.
  std::chrono::nanoseconds now() { return host_.now(); }
  // Shows the screen and returns once the clock reaches `when`.
  void sleepUntil(std::chrono::nanoseconds when) { host_.sleepUntil(when); }
  void delayMs(int milliseconds);
  void startTone(int hertz);
  void stopTone();

  void hideCursor() { vga_.cursor().visible = false; }
  void showCursor() { vga_.cursor().visible = true; }

  // Whether attribute bit 7 blinks (on, as at power-on) or selects one of
  // the bright backgrounds 8-15 (off); the BIOS's blink toggle.
  void setBlinkEnabled(bool on) { vga_.setBlinkEnabled(on); }

  // The whole screen moves one row; the new row is blank with attribute 0.
  void scrollScreenUp();
  void scrollScreenDown();

  // The DAC entry a text colour (0-15) shows, as the palette registers say.
  std::uint8_t dacIndexOfColour(int colour) const { return vga_.dacIndexOfColour(colour); }
  // Direct access to video memory, as a program has it at B800h.
  std::span<std::uint8_t, kScreenBytes> videoMemory() { return vga_.videoMemory(); }
  // Copies bytes unchanged into video memory from a byte offset on.
  void copyToVideo(int offset, std::span<const std::uint8_t> bytes);

 private:
  [[noreturn]] void breakOut();
  void putCell(std::uint8_t character);
  void lineFeed();

  Vga& vga_;
  Host& host_;
  TextAttribute attribute_ = 0;
};

}  // namespace halfblock
