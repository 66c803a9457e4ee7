#pragma once
// The machine an interpreter test runs on: an emulated VGA, a scripted host,
// the console over them and the interpreter after its start-up.

#include <cstdint>
#include <span>
#include <string_view>

#include "interpreter/interpreter.h"
#include "interpreter/page.h"
#include "platform/console/console.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga.h"

namespace halfblock {

// These tests were written for the page of 400 rows of 80 columns.
inline constexpr std::int32_t kClassicPageBytes = kClassicPage.limitBytes();  // 64000

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct ArtMachine {
  ArtMachine() { interpreter.resetInterpreter(); }

  // One file: a fresh start of the page (with iCE colours when its record
  // asks for them), then every byte in order.
  void feedFile(Page& page, std::string_view bytes, bool iceColours = false) {
    interpreter.startPage(page, iceColours);
    for (const std::uint8_t b : bytesOf(bytes)) interpreter.feedByte(b);
  }

  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};
  Interpreter interpreter{console};
};

}  // namespace halfblock
