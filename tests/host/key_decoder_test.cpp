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
  std::string_view bytes;
  std::vector<KeyCode> keys;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

// Feeds the bytes, then lets the Esc timeout pass.
std::vector<KeyCode> decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyCode> keys;
  for (char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
  decoder.timeout(keys);
  EXPECT_FALSE(decoder.waiting());
  return keys;
}

using keys::kDelete, keys::kDown, keys::kEnd, keys::kEnter, keys::kEsc, keys::kF1, keys::kF10,
    keys::kF11, keys::kF12, keys::kHome, keys::kInsert, keys::kLeft, keys::kPgDn, keys::kPgUp,
    keys::kRight, keys::kUp;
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
};

class KeyDecoderTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTable, DecodesToTheKeys) {
  EXPECT_EQ(decode(GetParam().bytes), GetParam().keys);
}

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
    ASSERT_LE(keys.size(), all.size());
    EXPECT_TRUE(std::equal(keys.begin(), keys.end(), all.begin()));
    for (std::size_t i = split; i < bytes.size(); ++i) {
      decoder.feed(static_cast<std::uint8_t>(bytes[i]), keys);
    }
    decoder.timeout(keys);
    EXPECT_EQ(keys, all);
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoderTable, ::testing::ValuesIn(kKeyCases),
                         testing_support::caseName<KeyCase>);

TEST(KeyDecoder, HoldsBackOnlyWhatMayStillGrowIntoAKey) {
  struct Row {
    const char* name;
    std::string_view bytes;
    bool waiting;
  };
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
  EXPECT_TRUE(keys.empty());
  decoder.timeout(keys);
  EXPECT_EQ(keys, std::vector<KeyCode>{keys::kEsc});
  decoder.timeout(keys);  // nothing more is held back
  EXPECT_EQ(keys.size(), 1u);
}

TEST(ScriptedHostBytes, DecodeLikeTheTerminalAndCtrlCIsCtrlBreak) {
  Vga vga;
  ScriptedHost host(vga);
  host.pushBytes("\x1b[Ax\x1b");
  host.pushBytes("\x03");
  const std::vector<KeyCode> expected = {keys::kUp, 'x', keys::kEsc};
  for (KeyCode k : expected) EXPECT_EQ(host.readKey(), k);
  EXPECT_TRUE(host.breakRequested());
  EXPECT_EQ(host.readKey(), std::nullopt);
}

}  // namespace
}  // namespace halfblock
