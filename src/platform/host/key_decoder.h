#pragma once
// Turns the bytes a terminal sends for key presses into KeyCodes. All state
// lives in the object, so a sequence split across reads decodes the same.
// Time is passed in: the host calls timeout() once kEscTimeout has passed
// with no further byte, which is how a lone ESC becomes the Esc key.

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/key_code.h"

namespace halfblock {

class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kEscTimeout{50};

  // Decodes one byte; every key it completes is appended to keys.
  void feed(std::uint8_t byte, std::vector<KeyCode>& keys);
  // No byte has come for kEscTimeout: resolve what is held back.
  void timeout(std::vector<KeyCode>& keys);
  // Whether bytes are held back waiting for the rest of a sequence.
  bool waiting() const;
};

}  // namespace halfblock
