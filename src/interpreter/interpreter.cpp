#include "interpreter/interpreter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "interpreter/byte_words.h"
#include "interpreter/cell_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halfblock {

// The bytes that end a sequence; a letter's 1-based place is its command.
constexpr std::string_view FinalLetters = "ABCDfHhJKlmnpRsu";
// Sequences ending in one of these are dropped without a command. Reset mode
// (l) is not among them: a page knows one mode, iCE colours.
constexpr std::string_view IgnoredLetters = "pnR";

enum class EscapeCommand : std::uint8_t {
  kNone = 0,
  kCursorUp = 1,         // A
  kCursorDown = 2,       // B
  kCursorForward = 3,    // C
  kCursorBack = 4,       // D
  kPositionF = 5,        // f
  kPositionH = 6,        // H, the same as f
  kSetMode = 7,          // h
  kErasePage = 8,        // J
  kEraseRowEnd = 9,      // K
  kResetMode = 10,       // l
  kRendition = 11,       // m
  kStatusReport = 12,    // n
  kPrivate = 13,         // p
  kPositionReport = 14,  // R
  kSaveCursor = 15,      // s
  kRestoreCursor = 16,   // u
};

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kControlSequenceMark = '[';
constexpr std::uint8_t kFirstFinalByte = 0x40;
constexpr std::uint8_t kLastFinalByte = 0x7E;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

constexpr std::int32_t kColumnsPerRow = kScreenColumns;
constexpr std::int32_t kFirstColumn = 1;
constexpr std::int32_t kFirstRow = 1;
constexpr std::int32_t kTopOfScreenBytes = kScreenBytes;  // rows 1-25
// resetInterpreter clears all but the last byte of the collector.
constexpr int kBytesClearedOnReset = kCollectorBytes - 1;
// Parameter bytes start after the ESC and the byte that follows it.
constexpr int kFirstParameterIndex = 2;

constexpr std::int8_t kBlack = 0;
constexpr std::int8_t kLightGrey = 7;
constexpr std::uint8_t kResetRendition = 0;
constexpr std::uint8_t kBoldRendition = 1;
constexpr std::uint8_t kSlowBlinkRendition = 5;
constexpr std::uint8_t kFastBlinkRendition = 6;
constexpr std::uint8_t kBlinkOffRendition = 25;
constexpr std::string_view kIceColoursMode = "?33";
constexpr std::uint8_t kFirstForeground = 30;
constexpr std::uint8_t kFirstBackground = 40;
constexpr std::uint8_t kAnsiColours = 8;

// What one rendition value does to the colours and the flags. Underline,
// reverse and the rest change nothing; bright foregrounds come only from
// bold, bright backgrounds only from blink in a file with iCE colours
// (elsewhere blink changes nothing).
// The flags are bits of one byte, so that a value's effect on them is a
// mask of the bits kept and the bits set; each is the attribute bit it
// stands for, so that applying them is one mask.
constexpr std::int8_t kKeepColour = -1;
constexpr std::uint8_t kBoldFlagBit = kIntensityBit;
constexpr std::uint8_t kBlinkFlagBit = kBlinkBit;
constexpr std::uint8_t kBothFlags = kBoldFlagBit | kBlinkFlagBit;
struct RenditionEffect {
  std::int8_t foreground = kKeepColour;
  std::int8_t background = kKeepColour;
  std::uint8_t keepsFlags = kBothFlags;
  std::uint8_t setsFlags = 0;
  std::uint8_t setsWithIceColours = 0;
};
using RenditionTable = std::array<RenditionEffect, 256>;

constexpr RenditionTable makeRenditionTable() {
  RenditionTable table{};
  table[kResetRendition] = {.foreground = kLightGrey, .background = kBlack, .keepsFlags = 0};
  table[kBoldRendition].setsFlags = kBoldFlagBit;
  table[kSlowBlinkRendition].setsWithIceColours = kBlinkFlagBit;
  table[kFastBlinkRendition].setsWithIceColours = kBlinkFlagBit;
  table[kBlinkOffRendition].keepsFlags = kBoldFlagBit;
  for (std::uint8_t k = 0; k < kAnsiColours; ++k) {
    table[kFirstForeground + k].foreground = static_cast<std::int8_t>(kColourMap.foreground[k]);
    table[kFirstBackground + k].background = static_cast<std::int8_t>(kColourMap.background[k]);
  }
  return table;
}
constexpr RenditionTable kRenditionOfValue = makeRenditionTable();

constexpr char kSeparator = ';';
constexpr char kBlank = ' ';
constexpr char kHexMark = '$';
constexpr std::uint32_t kLargestPositive = 2147483647u;
constexpr std::uint32_t kLargestNegative = 2147483648u;

using CommandTable = std::array<EscapeCommand, 256>;

constexpr CommandTable makeCommandTable() {
  CommandTable table{};
  for (std::size_t i = 0; i < FinalLetters.size(); ++i) {
    table[static_cast<std::uint8_t>(FinalLetters[i])] = static_cast<EscapeCommand>(i + 1);
  }
  return table;
}
constexpr CommandTable kCommandOfByte = makeCommandTable();

constexpr bool isIgnored(EscapeCommand command) {
  if (command == EscapeCommand::kNone) return true;  // a final byte that is no letter
  for (char letter : IgnoredLetters) {
    if (kCommandOfByte[static_cast<std::uint8_t>(letter)] == command) return true;
  }
  return false;
}

// Column and row are 16-bit; within the load loop's bound they never come near its limits.
constexpr std::int16_t narrow(std::int32_t value) {
  return static_cast<std::int16_t>(value);
}

// The value of each byte as a hexadecimal digit; kNoDigit for the rest.
constexpr std::uint8_t kNoDigit = 0xFF;
using DigitTable = std::array<std::uint8_t, 256>;
constexpr DigitTable makeDigitTable() {
  DigitTable table{};
  table.fill(kNoDigit);
  for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<std::uint8_t>(d);
  for (int d = 0; d < 6; ++d) {
    table['A' + d] = table['a' + d] = static_cast<std::uint8_t>(10 + d);
  }
  return table;
}
constexpr DigitTable kDigitValue = makeDigitTable();
constexpr std::uint32_t kDecimalBase = 10;
constexpr std::uint32_t kHexBase = 16;
constexpr std::uint64_t kLargestHex = 0xFFFF'FFFFu;

// One parameter, read up to the next ";" or the end of the text in a single
// pass: its value (0 for text that is no number) and where it stopped.
struct ParameterScan {
  std::uint8_t value = 0;
  const char* stop = nullptr;
};

constexpr bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool endsParameter(const char* next, const char* end) {
  return next == end || *next == kSeparator;
}

ParameterScan scanParameter(const char* next, const char* end) {
  // Nearly every parameter is one or two plain digits, which cannot overflow.
  if (next != end && isDecimalDigit(next[0])) {
    const auto first = static_cast<std::uint8_t>(next[0] - '0');
    if (endsParameter(next + 1, end)) return {first, next + 1};
    if (isDecimalDigit(next[1]) && endsParameter(next + 2, end)) {
      return {static_cast<std::uint8_t>(first * kDecimalBase + (next[1] - '0')), next + 2};
    }
  }
  while (next != end && *next == kBlank) ++next;
  bool negative = false;
  if (next != end && (*next == '+' || *next == '-')) negative = *next++ == '-';
  const bool hex = next != end && *next == kHexMark;
  if (hex) ++next;
  const std::uint32_t base = hex ? kHexBase : kDecimalBase;
  const std::uint64_t largest = hex ? kLargestHex : negative ? kLargestNegative : kLargestPositive;
  bool valid = next != end && *next != kSeparator;  // at least one digit
  std::uint64_t magnitude = 0;
  for (; next != end && *next != kSeparator; ++next) {
    const std::uint32_t digit = kDigitValue[static_cast<std::uint8_t>(*next)];
    valid = valid && digit < base;
    // Held just above the largest, so that it can neither overflow nor pass.
    magnitude = std::min(magnitude * base + digit, largest + 1);
  }
  if (!valid || magnitude > largest) return {0, next};
  const auto value = static_cast<std::uint32_t>(magnitude);
  return {static_cast<std::uint8_t>(negative ? 0u - value : value), next};
}

// The value of a whole text, which a ";" in it makes no number.
std::uint8_t wholeValue(const char* next, const char* end) {
  const ParameterScan scan = scanParameter(next, end);
  return scan.stop == end ? scan.value : 0;
}

// A value of 0 (and text that is no number) places the cursor in row or column 1.
std::int32_t placeValue(std::uint8_t value) {
  return value == 0 ? 1 : value;
}

// Bytes that end a run of characters.
constexpr bool breaksRun(std::uint8_t b) {
  return b == kEscape || b == kCarriageReturn || b == kLineFeed;
}

constexpr bool isFinalByte(std::uint8_t b) {
  return b >= kFirstFinalByte && b <= kLastFinalByte;
}

// Whether `b`, just stored at `index`, completes the sequence in `buffer`:
// one of the command letters, or after ESC "[" any final byte, so that the
// text behind a sequence this page cannot show (24-bit colour, device
// queries) is drawn rather than taken for parameters. Once 256 bytes have
// wrapped the index over the ESC, nothing completes it. Every letter is a
// final byte too, so the range test alone passes over parameter bytes.
constexpr bool completesSequence(const std::uint8_t* buffer, std::uint8_t index, std::uint8_t b) {
  return isFinalByte(b) && buffer[0] == kEscape &&
         (kCommandOfByte[b] != EscapeCommand::kNone ||
          (index >= kFirstParameterIndex && buffer[1] == kControlSequenceMark));
}

using byte_words::bytesEqualTo;
using byte_words::kMaskedBytes;
using byte_words::kPrefixMasks;
using byte_words::kWordBytes;
using byte_words::PrefixMask;
using byte_words::readWord;
using cell_words::storeCells;
using cell_words::storeRunCells;

// The top bit of every byte of `word` that ends a run of characters.
constexpr std::uint64_t runEnds(std::uint64_t word) {
  return bytesEqualTo(word, kEscape) | bytesEqualTo(word, kCarriageReturn) |
         bytesEqualTo(word, kLineFeed);
}

// How many bytes at the front of `bytes` are characters: eight at a time,
// the first byte that ends the run found without a branch per byte.
std::size_t runLength(std::span<const std::uint8_t> bytes) {
  std::size_t count = 0;
  if constexpr (byte_words::kLittleEndian) {
    for (; count + kWordBytes <= bytes.size(); count += kWordBytes) {
      const std::uint64_t ends = runEnds(readWord(bytes.data() + count));
      if (ends != 0) return count + byte_words::firstMarked(ends);
    }
  }
  while (count < bytes.size() && !breaksRun(bytes[count])) ++count;
  return count;
}

// Where a page's bytes are 0 from to its end: a fresh page is all 0, so the
// test is a block of words at a time.
std::int32_t untouchedFrom(const PageBuffer& page) {
  constexpr std::size_t kBlockWords = 8;
  constexpr std::size_t kBlockBytes = kBlockWords * kWordBytes;
  static_assert(kPageBytes % kBlockBytes == 0);
  std::size_t end = page.size();
  for (; end > 0; end -= kBlockBytes) {
    std::uint64_t any = 0;
    for (std::size_t i = end - kBlockBytes; i < end; i += kWordBytes) any |= readWord(&page[i]);
    if (any != 0) break;
  }
  while (end > 0 && page[end - 1] == 0) --end;
  return static_cast<std::int32_t>(end);
}

// Which of 64 bytes are what, bit k for byte k: the places the stretch
// steps to are found from these without reading the bytes again.
constexpr std::size_t kMarkedBytes = 64;
struct ByteMarks {
  std::uint64_t escapes = 0;
  std::uint64_t runEnds = 0;  // ESC, CR and LF
  std::uint64_t finals = 0;   // 0x40-0x7E
};

ByteMarks marksOf(const std::uint8_t* bytes) {
  ByteMarks marks;
#if defined(__SSE2__)
  constexpr std::size_t kVectorBytes = 16;
  const __m128i escape = _mm_set1_epi8(static_cast<char>(kEscape));
  const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i lineFeed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  // Signed compares: bytes from 0x80 on are below both bounds.
  const __m128i belowFinals = _mm_set1_epi8(static_cast<char>(kFirstFinalByte - 1));
  const __m128i aboveFinals = _mm_set1_epi8(static_cast<char>(kLastFinalByte + 1));
  for (std::size_t at = 0; at < kMarkedBytes; at += kVectorBytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i escapes = _mm_cmpeq_epi8(v, escape);
    const __m128i ends = _mm_or_si128(
        escapes, _mm_or_si128(_mm_cmpeq_epi8(v, carriageReturn), _mm_cmpeq_epi8(v, lineFeed)));
    const __m128i finals =
        _mm_and_si128(_mm_cmpgt_epi8(v, belowFinals), _mm_cmplt_epi8(v, aboveFinals));
    const auto mark = [at](__m128i bits) {
      return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(bits))) << at;
    };
    marks.escapes |= mark(escapes);
    marks.runEnds |= mark(ends);
    marks.finals |= mark(finals);
  }
#else
  for (std::size_t at = 0; at < kMarkedBytes; ++at) {
    const std::uint64_t bit = std::uint64_t{1} << at;
    marks.escapes |= bytes[at] == kEscape ? bit : 0;
    marks.runEnds |= breaksRun(bytes[at]) ? bit : 0;
    marks.finals |= isFinalByte(bytes[at]) ? bit : 0;
  }
#endif
  return marks;
}

// What a colour command does, gathered as its values are read: the last
// colour of each kind wins, and the flags' masks compose, so the whole
// command is one change of the attribute and one of the flags, whatever
// they were before it.
struct Rendition {
  std::int8_t foreground = kKeepColour;
  std::int8_t background = kKeepColour;
  std::uint8_t flagsKept = kBothFlags;
  std::uint8_t flagsSet = 0;
  std::uint8_t flagsSetWithIceColours = 0;

  void add(const RenditionEffect& effect) {
    foreground = effect.foreground == kKeepColour ? foreground : effect.foreground;
    background = effect.background == kKeepColour ? background : effect.background;
    flagsKept &= effect.keepsFlags;
    flagsSet = (flagsSet & effect.keepsFlags) | effect.setsFlags;
    flagsSetWithIceColours =
        (flagsSetWithIceColours & effect.keepsFlags) | effect.setsWithIceColours;
  }
};

// Values separated by ";", left to right. An empty piece counts as 0, a full
// reset; an empty piece after a final ";" is never reached.
Rendition renditionOf(std::string_view parameterText) {
  const char* next = parameterText.data();
  const char* end = next + parameterText.size();
  Rendition rendition;
  do {
    const ParameterScan piece = scanParameter(next, end);
    rendition.add(kRenditionOfValue[piece.value]);
    next = piece.stop == end ? end : piece.stop + 1;
  } while (next != end);
  return rendition;
}

// A colour command's change of the attribute, as the console's colour
// setters make it: a foreground keeps only the background bits, a
// background keeps only the rest.
constexpr TextAttribute kBackgroundBits = 0x70;
constexpr TextAttribute kAllButBackground = 0x8F;
struct AttributeChange {
  TextAttribute kept = 0xFF;
  TextAttribute set = 0;
};
AttributeChange attributeChangeOf(const Rendition& rendition) {
  AttributeChange change;
  if (rendition.foreground != kKeepColour) {
    change.kept = kBackgroundBits;
    change.set = static_cast<TextAttribute>(rendition.foreground);
  }
  if (rendition.background != kKeepColour) {
    change.kept &= kAllButBackground;
    change.set =
        static_cast<TextAttribute>((change.set & kAllButBackground) | (rendition.background << 4));
  }
  return change;
}

// The flags brought into an attribute, as before every byte outside a sequence.
constexpr TextAttribute withFlags(TextAttribute attribute, std::uint8_t flags) {
  return static_cast<TextAttribute>((attribute & ~kBothFlags) | flags);
}

// The count of a cursor move: an empty text moves by one; an explicit 0 or
// text that is no number moves by none.
std::int32_t moveCountOf(std::string_view parameterText) {
  return parameterText.empty() ? 1 : parameterValue(parameterText);
}

// "row;column"; the column text is everything after the first ";".
struct Place {
  std::int32_t column = 0;
  std::int32_t row = 0;
};
Place placeOf(std::string_view parameterText) {
  const char* end = parameterText.data() + parameterText.size();
  const ParameterScan row = scanParameter(parameterText.data(), end);
  const std::uint8_t column = row.stop == end ? 0 : wholeValue(row.stop + 1, end);
  return {placeValue(column), placeValue(row.value)};
}

// The sequence of `bytes`, ESC "[" through its final byte, as the stretch
// acts on it: what the executor does with it, worked out once. Out of line,
// so that the stretch's loop keeps its registers.
[[gnu::noinline]] KnownSequence knownSequenceOf(const SequenceKey& key,
                                                std::span<const std::uint8_t> bytes,
                                                bool iceColours) {
  const EscapeCommand command = kCommandOfByte[bytes.back()];
  // The executor's view of the parameters: see completeSequence.
  const std::size_t parameterBytes =
      std::min(bytes.size() - 1 - kFirstParameterIndex, kParameterBytes);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + kFirstParameterIndex,
                              parameterBytes);
  KnownSequence known{.key = key};
  if (isIgnored(command)) {
    known.kind = SequenceKind::kNothing;
    return known;
  }
  switch (command) {
    case EscapeCommand::kRendition: {
      const Rendition rendition = renditionOf(text);
      const AttributeChange change = attributeChangeOf(rendition);
      known.kind = SequenceKind::kColours;
      known.attributeKept = change.kept;
      known.attributeSet = change.set;
      known.flagsKept = rendition.flagsKept;
      known.flagsSet = rendition.flagsSet | (iceColours ? rendition.flagsSetWithIceColours : 0);
      break;
    }
    case EscapeCommand::kCursorUp:
      known.kind = SequenceKind::kCursorUp;
      break;
    case EscapeCommand::kCursorDown:
      known.kind = SequenceKind::kCursorDown;
      break;
    case EscapeCommand::kCursorForward:
      known.kind = SequenceKind::kCursorForward;
      break;
    case EscapeCommand::kCursorBack:
      known.kind = SequenceKind::kCursorBack;
      break;
    case EscapeCommand::kPositionF:
    case EscapeCommand::kPositionH: {
      const Place place = placeOf(text);
      known.kind = SequenceKind::kPlace;
      known.column = static_cast<std::uint8_t>(place.column);
      known.row = static_cast<std::uint8_t>(place.row);
      break;
    }
    default:  // erases, save and restore, modes: left to the executor
      known.kind = SequenceKind::kGeneral;
      break;
  }
  known.count = static_cast<std::uint8_t>(moveCountOf(text));  // used by the moves only
  return known;
}

// The stretch steps through a window of marked bytes while a step's bytes
// lie inside it: a sequence it knows is at most 16 bytes long. A step may
// read 16 bytes on from its start, so the span holds that many more.
constexpr std::size_t kWindowSteps = kMarkedBytes - kLongestKnownSequence;
constexpr std::size_t kShortestSequence = kFirstParameterIndex + 1;  // ESC "[" and a final byte
constexpr std::size_t kStretchBytes = kMarkedBytes + kLongestKnownSequence;
// A run's last store may reach 16 bytes past its first Cell: the stretch
// runs while that stays on the page.
constexpr std::int32_t kStretchLastPosition = kPageBytes - static_cast<std::int32_t>(kMaskedBytes);

}  // namespace

std::uint8_t parameterValue(std::string_view text) {
  return wholeValue(text.data(), text.data() + text.size());
}
void Interpreter::resetInterpreter() {
  collector_.index = 0;
  collector_.collecting = false;
  std::fill_n(collector_.buffer.begin(), kBytesClearedOnReset, std::uint8_t{0});
}

void Interpreter::startPage(PageBuffer& page, bool iceColours) {
  page_ = &page;
  goTo(kFirstColumn, kFirstRow);
  collector_.collecting = false;
  bold_ = false;
  blink_ = false;
  setIceColours(iceColours);
  iceColoursAsked_ = iceColours;
  untouched_ = untouchedFrom(page);
  console_.setBackground(kBlack);
  console_.setForeground(kLightGrey);
}

void Interpreter::feedByte(std::uint8_t b) {
  // An ESC always starts a new sequence, dropping an unfinished one.
  if (b == kEscape) {
    collector_.index = 0;
    collector_.collecting = true;
  }
  if (collector_.collecting) {
    collectByte(b);
  } else {
    interpretByte(b);
  }
}

// The stretch takes the common steps; whatever it leaves goes one step at a
// time through the rule's own pieces.
std::size_t Interpreter::feedBytes(std::span<const std::uint8_t> bytes) {
  std::size_t fed = 0;
  while (fed < bytes.size() && cursor_.position <= kPageBytes) {
    fed += feedStretch(bytes.subspan(fed));
    if (fed == bytes.size() || cursor_.position > kPageBytes) break;
    const std::uint8_t b = bytes[fed];
    if (b == kEscape || collector_.collecting) {
      fed += collectSequence(bytes.subspan(fed));
    } else if (breaksRun(b)) {
      interpretByte(b);
      ++fed;
    } else {
      fed += writeRun(bytes.subspan(fed));
    }
  }
  return fed;
}

// The steps nearly all of a file takes, with the cursor, the attribute and
// the flags held in registers: runs of characters, stored a word at a time;
// CR and LF; and sequences of known_, looked up by their bytes. Where each
// step ends is found from the marks of a window of 64 bytes, so no step
// waits for the bytes of the one before. It stops before any other step,
// before the last 80 bytes of `bytes`, and where the position leaves the
// part of the page a run's words fit in. Returns how many bytes it fed.
std::size_t Interpreter::feedStretch(std::span<const std::uint8_t> bytes) {
  if constexpr (!byte_words::kLittleEndian) return 0;
  if (collector_.collecting || bytes.size() < kStretchBytes) return 0;
  const std::uint8_t* const first = bytes.data();
  const std::uint8_t* const lastWindow = first + (bytes.size() - kStretchBytes);
  std::uint8_t* const page = page_->data();
  std::uint8_t* const collected = collector_.buffer.data();
  std::int32_t position = cursor_.position;
  std::int32_t column = cursor_.column;
  std::int32_t row = cursor_.row;
  std::int32_t untouched = untouched_;
  TextAttribute attribute = console_.textAttribute();
  std::uint8_t flags = flagBits();
  const auto fold = [&column, &row] {
    if (column <= kColumnsPerRow) return;
    const std::int32_t past = column - 1;
    row += past / kColumnsPerRow;
    column = past % kColumnsPerRow + 1;
  };
  const std::uint8_t* window = first;
  ByteMarks marks = marksOf(window);
  std::size_t at = 0;  // the next byte's place in the window
  while (position >= 0 && position <= kStretchLastPosition) {
    if (at > kWindowSteps) {
      window += at;
      at = 0;
      if (window > lastWindow) break;
      marks = marksOf(window);
    }
    const std::uint8_t* const next = window + at;
    if (*next == kEscape) {
      // It ends at the first final byte from its third byte on; an ESC
      // before that starts another.
      const std::uint64_t finals = marks.finals >> (at + kFirstParameterIndex);
      const auto length = static_cast<std::size_t>(std::countr_zero(finals)) + kShortestSequence;
      if (length > kLongestKnownSequence || next[1] != kControlSequenceMark) break;
      const std::uint64_t parameterBits = (std::uint64_t{1} << (length - kShortestSequence)) - 1;
      if (((marks.escapes >> (at + kFirstParameterIndex)) & parameterBits) != 0) break;
      const PrefixMask mask = kPrefixMasks[length];
      const SequenceKey key{readWord(next) & mask.low, readWord(next + kWordBytes) & mask.high};
      KnownSequence& known = known_.slotOf(key);
      if (known.key != key) [[unlikely]] {
        known = knownSequenceOf(key, {next, length}, iceColours_);
      }
      // Most sequences in art are colour commands: one well-predicted test
      // before the jump table.
      if (known.kind == SequenceKind::kColours) {
        attribute =
            static_cast<TextAttribute>((attribute & known.attributeKept) | known.attributeSet);
        flags = static_cast<std::uint8_t>((flags & known.flagsKept) | known.flagsSet);
      } else if (known.kind == SequenceKind::kGeneral) {
        break;
      }
      switch (known.kind) {
        case SequenceKind::kCursorUp: {
          const std::int32_t n = std::min<std::int32_t>(known.count, row - 1);
          position -= n * kRowBytes;
          row -= n;
          fold();
          break;
        }
        case SequenceKind::kCursorDown:
          position += known.count * kRowBytes;
          row += known.count;
          fold();
          break;
        case SequenceKind::kCursorForward:
          position += known.count * kCellBytes;
          column += known.count;
          fold();
          break;
        case SequenceKind::kCursorBack: {
          const std::int32_t n = std::min<std::int32_t>(known.count, column - 1);
          position -= n * kCellBytes;
          column -= n;
          fold();
          break;
        }
        case SequenceKind::kPlace:
          column = known.column;
          row = known.row;
          position = cellOffset(column, row);
          break;
        case SequenceKind::kColours:  // done above
        case SequenceKind::kNothing:
        case SequenceKind::kGeneral:
          break;
      }
      // Collected as feedByte collects it: the sequence over the front of
      // the buffer, the bytes behind it kept.
      using byte_words::writeWord;
      writeWord(collected, key.low | (readWord(collected) & ~mask.low));
      writeWord(collected + kWordBytes, key.high | (readWord(collected + kWordBytes) & ~mask.high));
      collector_.index = 0;
      at += length;
      continue;
    }
    attribute = withFlags(attribute, flags);
    if (*next == kCarriageReturn) {
      position += kRowBytes - (column - 1) * kCellBytes;
      column = kFirstColumn;
      ++row;
      ++at;
    } else if (*next == kLineFeed) {
      fold();
      ++at;
    } else {
      const std::size_t count = std::min(
          static_cast<std::size_t>(std::countr_zero(marks.runEnds >> at)), kMarkedBytes - at);
      const std::int32_t end = position + static_cast<std::int32_t>(count) * kCellBytes;
      if (end > kStretchLastPosition) break;
      std::uint8_t* const cell = page + position;
      if (end >= untouched) {
        // Everything from the run's end on is still 0, as storeRunCells leaves it.
        storeRunCells(cell, next, count, attribute);
        untouched = end;
      } else {
        storeCells(cell, next, static_cast<std::int32_t>(count), attribute);
      }
      position = end;
      column += static_cast<std::int32_t>(count);
      at += count;
      fold();
    }
  }
  cursor_.position = position;
  cursor_.column = narrow(column);
  cursor_.row = narrow(row);
  untouched_ = untouched;
  console_.setTextAttribute(attribute);
  setFlagBits(flags);
  return static_cast<std::size_t>(window + at - first);
}

// The bytes at the front of `bytes` that feedByte would collect, up to and
// including the one that completes the sequence: collectByte's rule, with
// the index and the buffer held in registers. The position cannot change
// before the sequence completes, so the load loop's bound needs no test.
// Returns how many were collected.
std::size_t Interpreter::collectSequence(std::span<const std::uint8_t> bytes) {
  collector_.collecting = true;
  std::uint8_t* buffer = collector_.buffer.data();
  std::uint8_t index = collector_.index;
  for (std::size_t count = 0; count < bytes.size(); ++count) {
    const std::uint8_t b = bytes[count];
    if (b == kEscape) index = 0;
    buffer[index] = b;
    if (completesSequence(buffer, index, b)) {
      collector_.index = index;
      completeSequence(kCommandOfByte[b]);
      return count + 1;
    }
    ++index;
  }
  collector_.index = index;
  return bytes.size();
}

// The characters at the front of `bytes`, up to the first byte that ends a
// run or the byte after which the position passes 64000: the flags are
// applied once, the attribute is held, the cursor is folded once at the
// end. Returns how many were written.
std::size_t Interpreter::writeRun(std::span<const std::uint8_t> bytes) {
  const std::int32_t first = cursor_.position;
  const auto withinPage = static_cast<std::size_t>((kPageBytes - first) / kCellBytes + 1);
  const std::size_t count = runLength(bytes.first(std::min(bytes.size(), withinPage)));
  applyFlags();
  const TextAttribute attribute = console_.textAttribute();
  const std::int32_t last = first + static_cast<std::int32_t>(count - 1) * kCellBytes;
  // The cursor moves and folds before the Cells are stored, whose stores
  // could alias it (see writeCharacter).
  cursor_.position = last + kCellBytes;
  cursor_.column = narrow(cursor_.column + static_cast<std::int32_t>(count));
  wrapCursor();
  // Only the Cells whose place lies on the page are stored; places are even.
  const std::int32_t from = std::max(first, 0);
  const std::int32_t to = std::min(last, kLastCellOffset);
  if (from <= to) {
    untouched_ = std::max(untouched_, to + kCellBytes);
    const std::uint8_t* source = bytes.data() + (from - first) / kCellBytes;
    storeCells(page_->data() + from, source, (to - from) / kCellBytes + 1, attribute);
  }
  return count;
}

void Interpreter::collectByte(std::uint8_t b) {
  collector_.buffer[collector_.index] = b;
  if (completesSequence(collector_.buffer.data(), collector_.index, b)) {
    completeSequence(kCommandOfByte[b]);
    return;
  }
  ++collector_.index;
}

// Kept out of line: inlined, its stack frame would be paid on every byte.
[[gnu::noinline]] void Interpreter::completeSequence(EscapeCommand command) {
  if (!isIgnored(command)) {
    const int count =
        std::clamp(collector_.index - kFirstParameterIndex, 0, static_cast<int>(kParameterBytes));
    const auto* first =
        reinterpret_cast<const char*>(collector_.buffer.data()) + kFirstParameterIndex;
    executeCommand(command, std::string_view(first, static_cast<std::size_t>(count)));
  }
  collector_.index = 0;
  collector_.collecting = false;
}

void Interpreter::interpretByte(std::uint8_t b) {
  applyFlags();
  if (b == kCarriageReturn) {
    carriageReturn();
  } else if (b != kLineFeed) {
    writeCharacter(b);
  }
  wrapCursor();
}

// Colour commands clear the intensity and blink bits; the flags bring them
// back for every byte.
void Interpreter::applyFlags() {
  if (bold_) {
    console_.setIntensity();
  } else {
    console_.clearIntensity();
  }
  if (blink_) {
    console_.setBlinkBit();
  } else {
    console_.clearBlinkBit();
  }
}

// Back to column 1 and down one row: a carriage return alone ends a line.
void Interpreter::carriageReturn() {
  cursor_.position = cursor_.position - (cursor_.column - 1) * kCellBytes + kRowBytes;
  cursor_.column = narrow(kFirstColumn);
  cursor_.row = narrow(cursor_.row + 1);
}

// Every byte but CR and LF is a character, control codes included.
void Interpreter::writeCharacter(std::uint8_t b) {
  // The cursor is read before anything is stored: a store through the page's
  // bytes may alias any member, and reading the column first keeps its load
  // as narrow as its last store, which the processor can forward.
  const std::int32_t position = cursor_.position;
  const std::int32_t column = cursor_.column;
  if (cellOnPage(position)) {
    const TextAttribute attribute = console_.textAttribute();
    untouched_ = std::max(untouched_, position + kCellBytes);
    std::uint8_t* cell = page_->data() + position;
    cell[0] = b;
    cell[1] = attribute;
  }
  cursor_.position = position + kCellBytes;
  cursor_.column = narrow(column + 1);
}

// The position already names the folded place; column and row catch up.
void Interpreter::wrapCursor() {
  if (cursor_.column <= kColumnsPerRow) return;
  const std::int32_t past = cursor_.column - 1;
  cursor_.row = narrow(cursor_.row + past / kColumnsPerRow);
  cursor_.column = narrow(past % kColumnsPerRow + 1);
}

void Interpreter::executeCommand(EscapeCommand command, std::string_view parameterText) {
  // Most sequences in art are colour commands: one well-predicted test
  // before the jump table.
  if (command == EscapeCommand::kRendition) {
    selectRendition(parameterText);
    return;
  }
  switch (command) {
    case EscapeCommand::kCursorUp:
    case EscapeCommand::kCursorDown:
    case EscapeCommand::kCursorForward:
    case EscapeCommand::kCursorBack:
      moveCursor(command, parameterText);
      break;
    case EscapeCommand::kPositionF:
    case EscapeCommand::kPositionH:
      positionCursor(parameterText);
      break;
    case EscapeCommand::kErasePage:
      erasePage();
      break;
    case EscapeCommand::kEraseRowEnd:
      eraseRowEnd();
      break;
    case EscapeCommand::kSaveCursor:
      saveCursor();
      break;
    case EscapeCommand::kRestoreCursor:
      restoreCursor();
      break;
    case EscapeCommand::kSetMode:
      changeMode(parameterText, true);
      break;
    case EscapeCommand::kResetMode:
      changeMode(parameterText, false);
      break;
    case EscapeCommand::kRendition:  // done above
    case EscapeCommand::kNone:       // the rest never get here: feedByte drops them
    case EscapeCommand::kStatusReport:
    case EscapeCommand::kPrivate:
    case EscapeCommand::kPositionReport:
      break;
  }
}

// An empty text moves by one; an explicit 0 or text that is no number moves by none.
void Interpreter::moveCursor(EscapeCommand command, std::string_view parameterText) {
  const std::int32_t n = moveCountOf(parameterText);
  switch (command) {
    case EscapeCommand::kCursorUp:
      cursorUp(n);
      break;
    case EscapeCommand::kCursorDown:
      cursorDown(n);
      break;
    case EscapeCommand::kCursorForward:
      cursorForward(n);
      break;
    default:
      cursorBack(n);
      break;
  }
  wrapCursor();
}

void Interpreter::cursorUp(std::int32_t n) {
  n = std::min(n, cursor_.row - 1);
  cursor_.position -= n * kRowBytes;
  cursor_.row = narrow(cursor_.row - n);
}

// No limit at the bottom: a position beyond the page ends the load.
void Interpreter::cursorDown(std::int32_t n) {
  cursor_.position += n * kRowBytes;
  cursor_.row = narrow(cursor_.row + n);
}

void Interpreter::cursorForward(std::int32_t n) {
  cursor_.position += n * kCellBytes;
  cursor_.column = narrow(cursor_.column + n);
}

void Interpreter::cursorBack(std::int32_t n) {
  n = std::min(n, cursor_.column - 1);
  cursor_.position -= n * kCellBytes;
  cursor_.column = narrow(cursor_.column - n);
}

// No fold: a column above 80 stays until the next character folds it.
void Interpreter::positionCursor(std::string_view parameterText) {
  const Place place = placeOf(parameterText);
  goTo(place.column, place.row);
}

void Interpreter::goTo(std::int32_t column, std::int32_t row) {
  cursor_.position = cellOffset(column, row);
  cursor_.column = narrow(column);
  cursor_.row = narrow(row);
}

// iCE colours are the one mode a page knows; every other mode changes nothing.
void Interpreter::changeMode(std::string_view parameterText, bool on) {
  if (parameterText != kIceColoursMode) return;
  setIceColours(on);
  iceColoursAsked_ = iceColoursAsked_ || on;
  if (!on) blink_ = false;
}

// Every form of the command clears rows 1-25 of the page and the visible
// screen at once, while the file is still loading; lower rows stay.
void Interpreter::erasePage() {
  goTo(kFirstColumn, kFirstRow);
  zeroPageBytes(0, kTopOfScreenBytes);
  auto video = console_.videoMemory();
  std::fill(video.begin(), video.end(), std::uint8_t{0});
}

// From the cursor's Cell to the end of its row. Only the part that lies on
// the page is erased: nothing when the column stands beyond 81 or the
// cursor above or below the page.
void Interpreter::eraseRowEnd() {
  zeroPageBytes(cursor_.position, kRowBytes - (cursor_.column - 1) * kCellBytes);
}

void Interpreter::zeroPageBytes(std::int32_t from, std::int32_t count) {
  if (count <= 0) return;
  const std::int32_t begin = std::max(from, 0);
  const std::int32_t end = std::min(from + count, kPageBytes);
  if (begin >= end) return;
  std::fill(page_->begin() + begin, page_->begin() + end, std::uint8_t{0});
}

void Interpreter::selectRendition(std::string_view parameterText) {
  const Rendition rendition = renditionOf(parameterText);
  const std::uint8_t iceColours = iceColours_ ? 0xFF : 0;
  setFlagBits(static_cast<std::uint8_t>((flagBits() & rendition.flagsKept) | rendition.flagsSet |
                                        (rendition.flagsSetWithIceColours & iceColours)));
  if (rendition.foreground != kKeepColour) console_.setForeground(rendition.foreground);
  if (rendition.background != kKeepColour) console_.setBackground(rendition.background);
}

// What a known colour sequence does to the flags depends on iCE colours.
void Interpreter::setIceColours(bool on) {
  if (on != iceColours_) known_ = {};
  iceColours_ = on;
}

std::uint8_t Interpreter::flagBits() const {
  return static_cast<std::uint8_t>((bold_ ? kBoldFlagBit : 0) | (blink_ ? kBlinkFlagBit : 0));
}

void Interpreter::setFlagBits(std::uint8_t flags) {
  bold_ = (flags & kBoldFlagBit) != 0;
  blink_ = (flags & kBlinkFlagBit) != 0;
}

void Interpreter::saveCursor() {
  cursor_.savedColumn = cursor_.column;
  cursor_.savedRow = cursor_.row;
}

// No fold. Before any save this is column 0, row 0, position -162, above the
// page: the characters that follow are dropped until the cursor is back on it.
void Interpreter::restoreCursor() {
  goTo(cursor_.savedColumn, cursor_.savedRow);
}

}  // namespace halfblock
