#pragma once
// The byte that ends an art file's text: what follows it (a SAUCE record,
// as a rule) is not art.

#include <cstdint>

namespace halfblock {

inline constexpr std::uint8_t kEndOfTextByte = 26;

}  // namespace halfblock
