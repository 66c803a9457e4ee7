#pragma once
// A KeyCode is the character code of an ordinary key, or the keyboard scan
// code times 256 for an extended key, as the PC BIOS reports them.

#include <cstdint>

namespace halfblock {

using KeyCode = std::uint16_t;

namespace keys {
inline constexpr KeyCode kCtrlC = 3;
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kF1 = 0x3B00;  // F1..F10 are 0x3B00..0x4400
inline constexpr KeyCode kF10 = 0x4400;
inline constexpr KeyCode kHome = 0x4700;
inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kPgUp = 0x4900;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kPgDn = 0x5100;
inline constexpr KeyCode kInsert = 0x5200;
inline constexpr KeyCode kDelete = 0x5300;
inline constexpr KeyCode kF11 = 0x8500;
inline constexpr KeyCode kF12 = 0x8600;
}  // namespace keys

constexpr bool isExtended(KeyCode k) {
  return (k & 0xFF) == 0;
}

// The character half of a key: 0 for an extended key.
constexpr std::uint8_t characterOf(KeyCode k) {
  return static_cast<std::uint8_t>(k & 0xFF);
}

}  // namespace halfblock
