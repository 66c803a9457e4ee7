#include "platform/host/key_decoder.h"

#include <optional>
#include <string_view>
#include <utility>

#include "core/cp437.h"

namespace halfblock {

namespace {

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kCsiIntroducer = '[';
constexpr std::uint8_t kSs3Introducer = 'O';
constexpr std::uint8_t kStatusIntroducer = 'P';
constexpr std::uint8_t kStringTerminator = '\\';
constexpr std::uint8_t kPrivateMarker = '?';
constexpr std::uint8_t kDeviceAttributesFinal = 'c';
// How every status string we ask for begins: valid or not ('1' or '0'),
// which query (XTGETTCAP '+' or DECRQSS '$'), and 'r' for a reply.
constexpr std::size_t kStatusHeadBytes = 3;

bool fitsStatusHead(std::size_t index, std::uint8_t b) {
  switch (index) {
    case 0:
      return b == '0' || b == '1';
    case 1:
      return b == '+' || b == '$';
    default:
      return b == 'r';
  }
}

constexpr bool isParameterOrIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x3F;
}
constexpr bool isFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
constexpr bool isContinuation(std::uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// A sequence's numeric parameters: "", "n" or "n;m", each number possibly
// empty. Anything else (private markers, intermediates, more fields) belongs
// to no key.
struct Parameters {
  static constexpr int kMissing = -1;
  int first = kMissing;
  int second = kMissing;
  int count = 0;
};

constexpr int kMaxFields = 2;
constexpr std::size_t kMaxDigits = 4;

std::optional<Parameters> parseParameters(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  int fields[kMaxFields] = {Parameters::kMissing, Parameters::kMissing};
  std::size_t digits = 0;
  for (char c : text) {
    if (c == ';') {
      if (++p.count >= kMaxFields) return std::nullopt;
      digits = 0;
      continue;
    }
    if (c < '0' || c > '9' || ++digits > kMaxDigits) return std::nullopt;
    int& field = fields[p.count];
    field = (field == Parameters::kMissing ? 0 : field * 10) + (c - '0');
  }
  ++p.count;
  p.first = fields[0];
  p.second = fields[1];
  return p;
}

// CSI n ~ keys (xterm, VTE, tmux, rxvt and the Linux console agree).
KeyCode tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return keys::kHome;
    case 2:
      return keys::kInsert;
    case 3:
      return keys::kDelete;
    case 4:
    case 8:
      return keys::kEnd;
    case 5:
      return keys::kPgUp;
    case 6:
      return keys::kPgDn;
    case 23:
      return keys::kF11;
    case 24:
      return keys::kF12;
    default:
      break;
  }
  // F1-F5 are 11-15 and F6-F10 are 17-21: 16 was skipped long ago.
  constexpr int kFirstF1To5 = 11;
  constexpr int kFirstF6To10 = 17;
  constexpr int kRunLength = 5;
  if (number >= kFirstF1To5 && number < kFirstF1To5 + kRunLength) {
    return static_cast<KeyCode>(keys::kF1 + ((number - kFirstF1To5) << 8));
  }
  if (number >= kFirstF6To10 && number < kFirstF6To10 + kRunLength) {
    return static_cast<KeyCode>(keys::kF1 + ((number - kFirstF6To10 + kRunLength) << 8));
  }
  return 0;
}

// CSI x and SS3 x keys.
KeyCode letterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return keys::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<KeyCode>(keys::kF1 + ((final - 'P') << 8));
    default:
      return 0;
  }
}

// Letter keys carry no parameter, "1;m" for modifier m, or in the older
// SS3 form just "m".
bool letterParametersFit(const Parameters& p, bool ss3) {
  if (p.count == 0) return true;
  if (p.count == 1) return ss3 && p.first != Parameters::kMissing;
  return p.first == Parameters::kMissing || p.first == 1;
}

KeyCode sequenceKey(std::uint8_t final, const Parameters& p, bool ss3) {
  if (final == '~') return ss3 || p.first == Parameters::kMissing ? 0 : tildeKey(p.first);
  // The keypad's Enter in application mode.
  if (ss3 && final == 'M' && p.count == 0) return keys::kEnter;
  return letterParametersFit(p, ss3) ? letterKey(final) : 0;
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::vector<KeyCode>& keys) {
  switch (state_) {
    case State::kGround:
      feedGround(byte, keys);
      return;
    case State::kEscape:
      feedEscape(byte, keys);
      return;
    case State::kCsi:
    case State::kSs3:
      feedSequence(byte, keys);
      return;
    case State::kCsiBracket:
      feedCsiBracket(byte, keys);
      return;
    case State::kUtf8:
      feedUtf8(byte, keys);
      return;
    case State::kStatus:
      feedStatus(byte, keys);
      return;
    case State::kStatusEnd:
      feedStatusEnd(byte, keys);
      return;
  }
}

void KeyDecoder::timeout(std::vector<KeyCode>& keys) {
  if (!waiting()) return;
  // Only a bare ESC is a key by itself, and ESC P with no reply's head;
  // a sequence cut short is swallowed.
  if (state_ == State::kEscape) keys.push_back(keys::kEsc);
  if (state_ == State::kStatus) {
    replayAsKeys(keys);
    return;
  }
  state_ = State::kGround;
}

bool KeyDecoder::waiting() const {
  if (state_ == State::kStatus || state_ == State::kStatusEnd) {
    return status_.size() < kStatusHeadBytes;
  }
  return state_ != State::kGround;
}

std::vector<TerminalReply> KeyDecoder::takeReplies() {
  return std::exchange(replies_, {});
}

void KeyDecoder::feedGround(std::uint8_t byte, std::vector<KeyCode>& keys) {
  switch (byte) {
    case kEscape:
      state_ = State::kEscape;
      return;
    case kNul:
      return;  // Ctrl-Space: no key of the program's
    case kLineFeed:
    case kCarriageReturn:
      keys.push_back(keys::kEnter);
      return;
    case kDelete:
      keys.push_back(keys::kBackspace);
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    keys.push_back(byte);
    return;
  }
  startUtf8(byte);
}

void KeyDecoder::feedEscape(std::uint8_t byte, std::vector<KeyCode>& keys) {
  switch (byte) {
    case kCsiIntroducer:
      startSequence(State::kCsi);
      return;
    case kSs3Introducer:
      startSequence(State::kSs3);
      return;
    case kStatusIntroducer:
      state_ = State::kStatus;
      status_.clear();
      statusOverflowed_ = false;
      return;
    case kEscape:
      // The first ESC was the Esc key; the second may begin a sequence.
      keys.push_back(keys::kEsc);
      return;
    default:
      // Alt with a key: the PC would give an Alt scan code the program
      // ignores, so the key itself is more use.
      state_ = State::kGround;
      feedGround(byte, keys);
      return;
  }
}

void KeyDecoder::startSequence(State state) {
  state_ = state;
  parameterLength_ = 0;
  parametersOverflowed_ = false;
}

void KeyDecoder::feedSequence(std::uint8_t byte, std::vector<KeyCode>& keys) {
  if (state_ == State::kCsi && byte == kCsiIntroducer && parameterLength_ == 0) {
    state_ = State::kCsiBracket;
    return;
  }
  if (isParameterOrIntermediate(byte)) {
    if (parameterLength_ < parameters_.size()) {
      parameters_[parameterLength_++] = static_cast<char>(byte);
    } else {
      parametersOverflowed_ = true;
    }
    return;
  }
  if (isFinal(byte)) {
    finishSequence(byte, keys);
    return;
  }
  abandon(byte, keys);
}

void KeyDecoder::finishSequence(std::uint8_t final, std::vector<KeyCode>& keys) {
  const bool ss3 = state_ == State::kSs3;
  state_ = State::kGround;
  // Its parameters can be long; only their marker says what it is.
  if (!ss3 && final == kDeviceAttributesFinal && parameterLength_ > 0 &&
      parameters_[0] == static_cast<char>(kPrivateMarker)) {
    replies_.push_back({TerminalReply::Kind::kDeviceAttributes, {}});
    return;
  }
  if (parametersOverflowed_) return;
  const auto parameters = parseParameters({parameters_.data(), parameterLength_});
  if (!parameters) return;
  const KeyCode key = sequenceKey(final, *parameters, ss3);
  if (key != 0) keys.push_back(key);
}

void KeyDecoder::feedCsiBracket(std::uint8_t byte, std::vector<KeyCode>& keys) {
  if (byte >= 'A' && byte <= 'E') {
    state_ = State::kGround;
    keys.push_back(static_cast<KeyCode>(keys::kF1 + ((byte - 'A') << 8)));
    return;
  }
  if (byte >= 0x20 && byte < kDelete) {
    state_ = State::kGround;  // an unknown key of the same family
    return;
  }
  abandon(byte, keys);
}

void KeyDecoder::feedStatus(std::uint8_t byte, std::vector<KeyCode>& keys) {
  if (status_.size() < kStatusHeadBytes && !fitsStatusHead(status_.size(), byte)) {
    replayAsKeys(keys);
    feed(byte, keys);
    return;
  }
  if (byte == kEscape) {
    state_ = State::kStatusEnd;
    return;
  }
  if (byte < 0x20 || byte >= kDelete) {
    abandon(byte, keys);  // no status string holds it: a key cut the string short
    return;
  }
  if (status_.size() < kMaxStatusBytes) {
    status_ += static_cast<char>(byte);
  } else {
    statusOverflowed_ = true;
  }
}

void KeyDecoder::feedStatusEnd(std::uint8_t byte, std::vector<KeyCode>& keys) {
  if (byte != kStringTerminator) {
    // The ESC began something new; the string before it is dropped.
    state_ = State::kEscape;
    feedEscape(byte, keys);
    return;
  }
  state_ = State::kGround;
  if (status_.size() >= kStatusHeadBytes && !statusOverflowed_) {
    replies_.push_back({TerminalReply::Kind::kStatusString, status_});
  }
}

void KeyDecoder::replayAsKeys(std::vector<KeyCode>& keys) {
  state_ = State::kGround;
  keys.push_back(kStatusIntroducer);
  const std::string held = std::exchange(status_, {});
  for (char c : held) feedGround(static_cast<std::uint8_t>(c), keys);
}

void KeyDecoder::abandon(std::uint8_t byte, std::vector<KeyCode>& keys) {
  state_ = State::kGround;
  feedGround(byte, keys);
}

void KeyDecoder::startUtf8(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    codePoint_ = lead & 0x1F;
    smallestCodePoint_ = 0x80;
    continuationBytesLeft_ = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    codePoint_ = lead & 0x0F;
    smallestCodePoint_ = 0x800;
    continuationBytesLeft_ = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    codePoint_ = lead & 0x07;
    smallestCodePoint_ = 0x10000;
    continuationBytesLeft_ = 3;
  } else {
    return;  // a stray continuation byte or no lead byte at all
  }
  state_ = State::kUtf8;
}

void KeyDecoder::feedUtf8(std::uint8_t byte, std::vector<KeyCode>& keys) {
  if (!isContinuation(byte)) {
    abandon(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationBytesLeft_ > 0) return;
  state_ = State::kGround;
  constexpr char32_t kLastCodePoint = 0x10FFFF;
  const bool surrogate = codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF;
  if (codePoint_ < smallestCodePoint_ || codePoint_ > kLastCodePoint || surrogate) return;
  const int cp437 = unicodeToCp437(codePoint_);
  if (cp437 >= 0) keys.push_back(static_cast<KeyCode>(cp437));
}

}  // namespace halfblock
