/*
 * Checks how the bytes a terminal sends become key codes, and how its answers to queries are kept
 * apart from the keys. Bytes go in one at a time through feed, which appends the keys that are
 * complete; timeout then settles what was held back because it could still have grown into a
 * longer sequence. Tables of cases run through this path whole, split at each byte and with
 * pauses, and replies are fetched separately with takeReplies. The last test sends bytes through
 * the scripted host, which treats Ctrl-C differently from the decoder alone.
 */
#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/scripted_host.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

struct KeyCase {
  const char* name;
  // A view with its own length, so that a case can contain a zero byte; it points into a string
  // literal and needs no owner.
  std::string_view bytes;
  std::vector<KeyCode> keys;
};

// Stands in the same namespace as KeyCase, where gtest's unqualified call finds it.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

// Feeds the bytes, then lets the Esc timeout pass.
std::vector<KeyCode> decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyCode> keys;
  // char may be signed, so the cast keeps bytes from 0x80 up, such as those of UTF-8, in the range
  // 128 to 255.
  for (char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
  decoder.timeout(keys);
  // A timeout must leave nothing pending, whatever the bytes were.
  EXPECT_FALSE(decoder.waiting());
  return keys;
}

using keys::kDelete, keys::kDown, keys::kEnd, keys::kEnter, keys::kEsc, keys::kF1, keys::kF10,
    keys::kF11, keys::kF12, keys::kHome, keys::kInsert, keys::kLeft, keys::kPgDn, keys::kPgUp,
    keys::kRight, keys::kUp;
// These keys have a low byte of 0 and lie 0x100 apart, so they cannot be confused with character
// keys, whose code is the character itself, such as 'x'.
constexpr KeyCode kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00, kF6 = 0x4000;

// Each key in the forms xterm, VTE, tmux, rxvt and the Linux console send.
const std::vector<KeyCase> kKeyCases = {
    {"Up, normal cursor keys", "\x1b[A", {kUp}},
    {"Up, application cursor keys", "\x1bOA", {kUp}},
    {"Up with Ctrl", "\x1b[1;5A", {kUp}},
    {"Up with Shift, old SS3 form", "\x1bO2A", {kUp}},
    {"Down", "\x1b[B", {kDown}},
    {"Down, application", "\x1bOB", {kDown}},
    {"Right", "\x1b[C", {kRight}},
    {"Left with Alt", "\x1b[1;3D", {kLeft}},
    {"Home, xterm and VTE", "\x1b[H", {kHome}},
    {"Home, application", "\x1bOH", {kHome}},
    {"Home, tmux and the Linux console", "\x1b[1~", {kHome}},
    {"Home, rxvt", "\x1b[7~", {kHome}},
    {"Home with Ctrl", "\x1b[1;5H", {kHome}},
    {"End, xterm and VTE", "\x1b[F", {kEnd}},
    {"End, application", "\x1bOF", {kEnd}},
    {"End, tmux and the Linux console", "\x1b[4~", {kEnd}},
    {"End, rxvt", "\x1b[8~", {kEnd}},
    {"PgUp", "\x1b[5~", {kPgUp}},
    {"PgUp with Ctrl", "\x1b[5;5~", {kPgUp}},
    {"PgDn", "\x1b[6~", {kPgDn}},
    {"Insert", "\x1b[2~", {kInsert}},
    {"Delete", "\x1b[3~", {kDelete}},
    {"Delete with Shift", "\x1b[3;2~", {kDelete}},
    {"F1, xterm VTE tmux", "\x1bOP", {kF1}},
    {"F1 with Shift", "\x1b[1;2P", {kF1}},
    {"F1, rxvt", "\x1b[11~", {kF1}},
    {"F1, Linux console", "\x1b[[A", {kF1}},
    {"F2, Linux console", "\x1b[[B", {kF2}},
    {"F3", "\x1bOR", {kF3}},
    {"F4", "\x1bOS", {kF4}},
    {"F4, Linux console", "\x1b[[D", {kF4}},
    {"F5", "\x1b[15~", {kF5}},
    {"F5, Linux console", "\x1b[[E", {kF5}},
    {"F6", "\x1b[17~", {kF6}},
    {"F10", "\x1b[21~", {kF10}},
    {"F10 with Ctrl", "\x1b[21;5~", {kF10}},
    {"F11", "\x1b[23~", {kF11}},
    {"F12", "\x1b[24~", {kF12}},
    {"Enter as CR", "\r", {kEnter}},
    {"Enter as LF", "\n", {kEnter}},
    {"keypad Enter, application", "\x1bOM", {kEnter}},
    {"lone Esc once the timeout passed", "\x1b", {kEsc}},
    {"Esc Esc", "\x1b\x1b", {kEsc, kEsc}},
    {"Esc, then a sequence", "\x1b\x1b[A", {kEsc, kUp}},
    {"Alt+letter is the letter", "\x1bx", {'x'}},
    {"Alt+Enter is Enter", "\x1b\r", {kEnter}},
    {"Ctrl-C", "\x03", {3}},
    {"DEL is Backspace", "\x7f", {8}},
    {"Backspace", "\x08", {8}},
    {"Tab", "\t", {9}},
    {"printable ASCII", "aZ~ ", {'a', 'Z', '~', ' '}},
    {"NUL is no key", std::string_view("\0a", 2), {'a'}},
    {"UTF-8 two bytes", "\xc3\xa9", {0x82}},
    {"UTF-8 three bytes", "\xe2\x96\x88", {0xDB}},
    {"UTF-8 a control glyph", "\xe2\x98\xba", {0x01}},
    {"UTF-8 without a CP437 code",
     "\xe2\x82\xac"
     "a",
     {'a'}},
    {"UTF-8 four bytes, no CP437 code",
     "\xf0\x9f\x98\x80"
     "a",
     {'a'}},
    {"UTF-8 overlong",
     "\xc0\xaf"
     "a",
     {'a'}},
    {"UTF-8 surrogate",
     "\xed\xa0\x80"
     "a",
     {'a'}},
    {"UTF-8 cut short by a key",
     "\xc3"
     "a",
     {'a'}},
    {"UTF-8 stray continuation",
     "\x80\xbf"
     "a",
     {'a'}},
    {"UTF-8 invalid lead",
     "\xff\xfe"
     "a",
     {'a'}},
    {"keys back to back", "\x1b[Aq\x1b[B", {kUp, 'q', kDown}},
    {"unknown tilde key", "\x1b[99~a", {'a'}},
    {"bracketed paste marker", "\x1b[200~a", {'a'}},
    {"focus report", "\x1b[Ia", {'a'}},
    {"mouse report", "\x1b[<0;12;5Ma", {'a'}},
    {"cursor position report", "\x1b[24;80Ra", {'a'}},
    {"device attributes", "\x1b[?1;2ca", {'a'}},
    {"modifyOtherKeys", "\x1b[27;5;13~a", {'a'}},
    {"unknown letter", "\x1b[1;5Xa", {'a'}},
    {"unknown SS3 key", "\x1bOza", {'a'}},
    {"unknown Linux console key", "\x1b[[Za", {'a'}},
    {"parameters too long",
     "\x1b[111111111111111111111111111111A"
     "a",
     {'a'}},
    {"number too long", "\x1b[00005~a", {'a'}},
    {"sequence cut by a control byte", "\x1b[1\r", {kEnter}},
    {"sequence cut by ESC starts anew", "\x1b[1\x1b[B", {kDown}},
    {"CSI cut short by the timeout", "\x1b[1;5", {}},
    {"SS3 cut short by the timeout", "\x1bO", {}},
    {"Alt+P after the timeout is P", "\x1bP", {'P'}},
    {"Alt+P, then a letter", "\x1bPx", {'P', 'x'}},
    {"Alt+P, then a digit no reply begins with", "\x1bP5", {'P', '5'}},
    {"Alt+P, then 1 and a letter", "\x1bP1x", {'P', '1', 'x'}},
    {"Alt+P, then Esc", "\x1bP\x1b", {'P', kEsc}},
    {"Alt+P, then Up", "\x1bP\x1b[A", {'P', kUp}},
    {"a DECRQSS answer is no key", "\x1bP1$r0;48:2::1:2:3m\x1b\\a", {'a'}},
    {"an XTGETTCAP answer is no key", "\x1bP1+r524742=382F382F38\x1b\\a", {'a'}},
    {"a refusal is no key", "\x1bP0$r\x1b\\a", {'a'}},
    {"a status string too long to keep is no key either",
     "\x1bP1$r0000000000000000000000000000000000000000000000000000000000000000000000000"
     "\x1b\\a",
     {'a'}},
    {"a status string cut by a control byte", "\x1bP1$r0\ra", {kEnter, 'a'}},
    {"a status string cut by ESC starts anew", "\x1bP1$r0\x1b[B", {kDown}},
    {"long device attributes", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28ca", {'a'}},
};

class KeyDecoderTable : public ::testing::TestWithParam<KeyCase> {};

// Characters come out as CP437 codes: the two bytes of é give 0x82 and the three of the full block
// give 0xDB. What has no such code, or is not valid UTF-8, gives no key, and the letter a after it
// shows that the decoder has found its place again.
TEST_P(KeyDecoderTable, DecodesToTheKeys) {
  EXPECT_EQ(decode(GetParam().bytes), GetParam().keys);
}

// Cases of one byte have no place to split, so the loop does not run for them.
TEST_P(KeyDecoderTable, SplitAtAnyByteDecodesTheSame) {
  const std::string_view bytes = GetParam().bytes;
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    SCOPED_TRACE(testing::Message() << "split after byte " << split);
    // Two reads with no timeout between (the rest came within kEscTimeout):
    // the first read's keys begin the whole, and nothing is lost or doubled.
    KeyDecoder decoder;
    std::vector<KeyCode> keys;
    for (std::size_t i = 0; i < split; ++i) decoder.feed(static_cast<std::uint8_t>(bytes[i]), keys);
    const std::vector<KeyCode>& all = GetParam().keys;
    // Must stop the test when it fails, because the comparison below reads as many expected keys
    // as were decoded.
    ASSERT_LE(keys.size(), all.size());
    // With ESC [ A split after its first byte, no key may be out yet. An Esc given too early would
    // differ from the expected Up here.
    EXPECT_TRUE(std::equal(keys.begin(), keys.end(), all.begin()));
    for (std::size_t i = split; i < bytes.size(); ++i) {
      decoder.feed(static_cast<std::uint8_t>(bytes[i]), keys);
    }
    decoder.timeout(keys);
    EXPECT_EQ(keys, all);
  }
}

// ESC P is both Alt+P and the start of a status string, so it is held back until the next bytes
// decide. In ESC P 1 x the x rules out a string, and P, 1 and x all come out as keys; after ESC P
// 1 $ r it is a string and gives none. Sequences that are not known are swallowed whole, with none
// of their bytes turned into keys. Length counts as well as value: ESC [ 5 ~ is PgUp, but 00005
// has too many digits and is dropped.
INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoderTable, ::testing::ValuesIn(kKeyCases),
                         testing_support::caseName<KeyCase>);

TEST(KeyDecoder, HoldsBackOnlyWhatMayStillGrowIntoAKey) {
  struct Row {
    const char* name;
    std::string_view bytes;
    bool waiting;
  };
  // waiting() tells whether a timeout could still turn the bytes into keys. ESC P 1 $ may yet be
  // Alt+P, 1 and $, so it waits. One byte later, with the r, it can only be a status string; the
  // decoder is still inside it but no longer waits, so a pause does not cut it short.
  const std::vector<Row> rows = {
      {"nothing", "", false},
      {"a letter", "a", false},
      {"ESC", "\x1b", true},
      {"ESC [", "\x1b[", true},
      {"ESC [ 1 ;", "\x1b[1;", true},
      {"ESC [ [", "\x1b[[", true},
      {"ESC O", "\x1bO", true},
      {"a whole sequence", "\x1b[A", false},
      {"half a UTF-8 character", "\xe2\x96", true},
      {"ESC P: Alt+P, or a status string", "\x1bP", true},
      {"ESC P 1 $: still Alt+P, 1, $", "\x1bP1$", true},
      {"a status string, which waits for its ST however long", "\x1bP1$r0;", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KeyDecoder decoder;
    std::vector<KeyCode> keys;
    for (char c : r.bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
    EXPECT_EQ(decoder.waiting(), r.waiting);
  }
}

TEST(KeyDecoder, EscWaitsForTheTimeout) {
  KeyDecoder decoder;
  std::vector<KeyCode> keys;
  decoder.feed(0x1B, keys);
  // A lone ESC cannot be told from the start of a sequence, so feed gives no key for it.
  EXPECT_TRUE(keys.empty());
  decoder.timeout(keys);
  EXPECT_EQ(keys, std::vector<KeyCode>{keys::kEsc});
  decoder.timeout(keys);  // nothing more is held back
  EXPECT_EQ(keys.size(), 1u);
}

struct ReplyCase {
  const char* name;
  // The pause between two reads is what tells a slow answer from a key that was cut short.
  std::vector<std::string_view> reads;  // with a timeout after each
  std::vector<TerminalReply> replies;
  std::vector<KeyCode> keys;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalReplies : public ::testing::TestWithParam<ReplyCase> {};

// Keys and replies go to separate lists, so a case checks the order within each list but not
// between the two.
TEST_P(TerminalReplies, AreKeptAsRepliesInTheirOrder) {
  KeyDecoder decoder;
  std::vector<KeyCode> keys;
  std::vector<TerminalReply> replies;
  for (std::string_view read : GetParam().reads) {
    for (char c : read) decoder.feed(static_cast<std::uint8_t>(c), keys);
    decoder.timeout(keys);
    // Taken after each read and joined, so a reply that spans two reads must appear once, after
    // the second.
    const std::vector<TerminalReply> taken = decoder.takeReplies();
    replies.insert(replies.end(), taken.begin(), taken.end());
  }
  EXPECT_EQ(keys, GetParam().keys);
  // Stops the test on a wrong count, because the loop indexes the expected replies by the same i.
  ASSERT_EQ(replies.size(), GetParam().replies.size());
  for (std::size_t i = 0; i < replies.size(); ++i) {
    EXPECT_EQ(replies[i].kind, GetParam().replies[i].kind) << i;
    EXPECT_EQ(replies[i].text, GetParam().replies[i].text) << i;
  }
}

constexpr auto kStatus = TerminalReply::Kind::kStatusString;
// A complete answer with its terminator, but longer than the decoder keeps. It must vanish whole,
// neither as a shortened reply nor as keys.
constexpr std::string_view kTooLongAnswer =
    "\x1bP1$r11111111111111111111111111111111111111111111111111111111111111111111111m\x1b\\";
// Replies of this kind have an empty text, since the parameters are not handed on.
constexpr auto kAttributes = TerminalReply::Kind::kDeviceAttributes;

// The text of a status string is what stands between ESC P and its closing ESC \, and a refusal,
// which begins with 0, is kept like any other answer. In the second case x and y are typed between
// and after the answers and still arrive as keys. The ? is what makes attributes an answer: ESC [
// c without it gives neither a reply nor a key. The fifth case pauses inside 48, and the two parts
// must join without a gap.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalReplies,
    ::testing::Values(
        ReplyCase{"a DECRQSS answer",
                  {"\x1bP1$r0;48:2::1:2:3m\x1b\\"},
                  {{kStatus, "1$r0;48:2::1:2:3m"}},
                  {}},
        ReplyCase{"the query's answers in turn, keys among them",
                  {"\x1bP0+r524742\x1b\\x\x1bP1$r0;48:2:1:2:3m\x1b\\\x1b[?62;22cy"},
                  {{kStatus, "0+r524742"}, {kStatus, "1$r0;48:2:1:2:3m"}, {kAttributes, ""}},
                  {'x', 'y'}},
        ReplyCase{"device attributes longer than any key's parameters",
                  {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
                  {{kAttributes, ""}},
                  {}},
        ReplyCase{"a request for attributes is no answer", {"\x1b[c"}, {}, {}},
        ReplyCase{"an answer whose rest comes after a pause",
                  {"\x1bP1$r0;4", "8:5:16m\x1b\\x"},
                  {{kStatus, "1$r0;48:5:16m"}},
                  {'x'}},
        ReplyCase{"an answer too long to keep", {kTooLongAnswer}, {}, {}},
        ReplyCase{"Alt+P is no answer", {"\x1bP1x"}, {}, {'P', '1', 'x'}}),
    testing_support::caseName<ReplyCase>);

TEST(ScriptedHostBytes, DecodeLikeTheTerminalAndCtrlCIsCtrlBreak) {
  Vga vga;
  ScriptedHost host(vga);
  // The closing ESC ends this push and must come out as Esc; it may not join the next push and
  // turn into Alt with Ctrl-C.
  host.pushBytes("\x1b[Ax\x1b");
  host.pushBytes("\x03");
  const std::vector<KeyCode> expected = {keys::kUp, 'x', keys::kEsc};
  for (KeyCode k : expected) EXPECT_EQ(host.readKey(), k);
  // The decoder alone gives Ctrl-C as key 3, but the host takes it as a break request.
  EXPECT_TRUE(host.breakRequested());
  // The queue is empty after the three keys, which shows that the 3 was not queued as well.
  EXPECT_EQ(host.readKey(), std::nullopt);
}

}  // namespace
}  // namespace halfblock
