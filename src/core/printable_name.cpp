/*
 * Copies a name byte by byte, replacing what is not plain printable ASCII.
 */
#include "core/printable_name.h"

#include <cstdio>

namespace halfblock {

std::string printableName(std::string_view name) {
  constexpr unsigned char kFirstPrintable = 0x20;
  constexpr unsigned char kDelete = 0x7F;
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so a literal "\x41" differs from an escape.
    if (byte >= kFirstPrintable && byte < kDelete && byte != '\\') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

}  // namespace halfblock
