#pragma once
// The screen of keys: F1 or "?" in the list and in a view puts it up over
// whatever the screen shows, the next key (any key; it does nothing else)
// puts the screen back exactly as it was, and the list or the view goes on
// where it was. The picture itself is the shell's, like the other built-in
// screens; this only shows it.
//
//   KeyHelp help(console, kHelpScreen);
//   if (isHelpKey(key)) help.showKeyHelp();

#include <cstdint>
#include <span>

#include "core/cell.h"
#include "core/key_code.h"
#include "platform/console/console.h"

namespace halfblock {

// "?" cannot begin a DOS name, so in the list it takes no jump away.
inline constexpr KeyCode kHelpCharacter = '?';

constexpr bool isHelpKey(KeyCode key) {
  return key == keys::kF1 || key == kHelpCharacter;
}

class KeyHelp {
 public:
  using Picture = std::span<const std::uint8_t, kScreenBytes>;

  KeyHelp(Console& console, Picture picture) : console_(console), picture_(picture) {}

  // Shows the picture until a key is pressed, then the screen as it was.
  // Ctrl-C at that key ends the program as at any other key read.
  void showKeyHelp() const;

 private:
  Console& console_;
  Picture picture_;
};

}  // namespace halfblock
