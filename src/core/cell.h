#pragma once
// A Cell is one character of colour text-mode video memory: the character
// byte, then its attribute byte. 80 Cells make a row of 160 bytes.
//
// TextAttribute layout: bits 0-2 foreground colour, bit 3 intensity,
// bits 4-6 background colour, bit 7 blink.

#include <cstdint>

namespace halfblock {

using TextAttribute = std::uint8_t;

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kCellBytes = 2;
inline constexpr int kRowBytes = kScreenColumns * kCellBytes;  // 160
inline constexpr int kScreenBytes = kScreenRows * kRowBytes;   // 4000
// Where row 25 starts: also the bytes a scroll by one row moves.
inline constexpr int kLastRowOffset = kScreenBytes - kRowBytes;  // 3840

// The parts of a TextAttribute.
inline constexpr TextAttribute kForegroundMask = 0x0F;        // colour 0-15, intensity included
inline constexpr TextAttribute kBackgroundMask = 0x70;        // colour 0-7
inline constexpr TextAttribute kAllButBackgroundMask = 0x8F;  // foreground and blink
inline constexpr int kBackgroundShift = 4;
inline constexpr TextAttribute kIntensityBit = 0x08;  // bit 3
inline constexpr TextAttribute kBlinkBit = 0x80;      // bit 7

// Light grey on black: every cell at power-on, and the blank of the tests'
// and the built-in screens' pictures.
inline constexpr TextAttribute kLightGreyOnBlack = 0x07;

constexpr int foregroundOf(TextAttribute a) {
  return a & kForegroundMask;
}
constexpr int backgroundOf(TextAttribute a) {
  return (a & kBackgroundMask) >> kBackgroundShift;
}
constexpr bool blinks(TextAttribute a) {
  return (a & kBlinkBit) != 0;
}

// Byte offset of the Cell at a 1-based column and row of an 80-column page.
constexpr int cellOffset(int column, int row) {
  return (row - 1) * kRowBytes + (column - 1) * kCellBytes;
}

}  // namespace halfblock
