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
//
// Answers a terminal sends to queries are no keys: a status string
// (ESC P 0|1 +|$ r ... ST, the answer to XTGETTCAP and DECRQSS) and the
// primary device attributes (CSI ? ... c) are kept as replies instead, at
// whatever moment they arrive. ESC P with anything else, or alone until the
// timeout, is Alt with P.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/key_code.h"

namespace halfblock {

// An answer of the terminal's, found among the keys.
struct TerminalReply {
  enum class Kind : std::uint8_t { kStatusString, kDeviceAttributes };
  Kind kind = Kind::kStatusString;
  // A status string's text between ESC P and ST, "1$r0;48:2::1:2:3m" say.
  std::string text;
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kEscTimeout{50};

  // Decodes one byte; every key it completes is appended to keys.
  void feed(std::uint8_t byte, std::vector<KeyCode>& keys);
  // No byte has come for kEscTimeout: resolve what is held back.
  void timeout(std::vector<KeyCode>& keys);
  // Whether bytes are held back that the timeout would resolve. A status
  // string has no timeout: it lasts until its ST, however late that comes.
  bool waiting() const;
  // The replies completed since the last call.
  std::vector<TerminalReply> takeReplies();

 private:
  // Longer parameter runs than any key sends mark the sequence as unknown.
  static constexpr std::size_t kMaxParameterBytes = 16;
  // Longer status strings than any answer we ask for are dropped.
  static constexpr std::size_t kMaxStatusBytes = 64;

  enum class State : std::uint8_t {
    kGround,
    kEscape,      // after ESC
    kCsi,         // after ESC [
    kCsiBracket,  // after ESC [ [ (Linux console F1-F5)
    kSs3,         // after ESC O
    kUtf8,        // inside a multi-byte character
    kStatus,      // after ESC P: a status string, or Alt with P
    kStatusEnd,   // ESC inside a status string: ST when a backslash follows
  };

  void feedGround(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedEscape(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedSequence(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedCsiBracket(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedUtf8(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedStatus(std::uint8_t byte, std::vector<KeyCode>& keys);
  void feedStatusEnd(std::uint8_t byte, std::vector<KeyCode>& keys);
  // ESC P and what followed were keys after all: Alt with P, then the bytes.
  void replayAsKeys(std::vector<KeyCode>& keys);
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
  std::string status_;
  bool statusOverflowed_ = false;
  std::vector<TerminalReply> replies_;
};

}  // namespace halfblock
