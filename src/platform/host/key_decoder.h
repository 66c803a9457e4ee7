#pragma once
// Turns the bytes a terminal sends for key presses into KeyCodes. All state
// lives in the object, so a sequence split across reads decodes the same.
// Time is passed in: the host calls timeout() once kEscTimeout has passed
// with no further byte, which is how a lone ESC becomes the Esc key.
//
// Understood: the CSI and SS3 key sequences of xterm, VTE, tmux and rxvt,
// with or without a modifier parameter (the modifier is dropped: Ctrl+Up is
// Up), and the Linux console's ESC [ [ A..E for F1..F5. ESC followed by any
// other key is Alt with that key, which decodes as the key alone. UTF-8
// characters decode to their CP437 code; characters CP437 lacks, NUL,
// malformed UTF-8 and unknown or malformed sequences are swallowed whole.
// Both CR and LF are Enter; DEL is Backspace; Ctrl-C is KeyCode 3.

#include <array>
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

 private:
  // Longer parameter runs than any key sends mark the sequence as unknown.
  static constexpr std::size_t kMaxParameterBytes = 16;

  enum class State : std::uint8_t {
    kGround,
    kEscape,      // after ESC
    kCsi,         // after ESC [
    kCsiBracket,  // after ESC [ [ (Linux console F1-F5)
    kSs3,         // after ESC O
    kUtf8,        // inside a multi-byte character
  };

  void feedGround(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedEscape(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedSequence(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedCsiBracket(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedUtf8(std::uint8_t byte, std::vector<KeyCode>& keys);
  void startUtf8(std::uint8_t lead);
  void startSequence(State state);
  void finishSequence(std::uint8_t final, std::vector<KeyCode>& keys);
  // The byte cannot belong to the sequence: drop the sequence, read the byte anew.
  void abandon(std::uint8_t byte, std::vector<KeyCode>& keys);

  State state_ = State::kGround;
  std::array<char, kMaxParameterBytes> parameters_{};
  std::size_t parameterLength_ = 0;
  bool parametersOverflowed_ = false;
  char32_t codePoint_ = 0;
  char32_t smallestCodePoint_ = 0;  // below it the encoding was overlong
  int continuationBytesLeft_ = 0;
};

}  // namespace halfblock
