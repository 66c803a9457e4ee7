/*
 * Checks the VGA model first by its state at power-on and then through its ports, as a program
 * would drive it. Colours pass from a text attribute to a colour number, through the attribute
 * controller to a DAC entry, and from six-bit DAC values to eight-bit RGB. The port tests share a
 * fixture whose scripted host supplies the time, so reads of the status port move a simulated
 * clock and the retrace times can be compared exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/scripted_host.h"
#include "platform/vga/vga.h"
#include "platform/vga/vga_ports.h"

namespace halfblock {
namespace {

using std::chrono::nanoseconds;

// In the first 64 entries, bits 0 to 2 add 42 to blue, green and red, and bits 3 to 5 add 21 in
// the same order. Entry 20 is binary 010100, so red gets 42 and green 21. Entries 64 and 255 are
// black.
TEST(Vga, PowerOnPaletteIsEgaCompatible) {
  const Vga vga;
  struct Row {
    int entry;
    DacColour colour;
  };
  const std::vector<Row> rows = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},    {4, {42, 0, 0}},    {7, {42, 42, 42}},
      {20, {42, 21, 0}},  {56, {21, 21, 21}}, {57, {21, 21, 63}}, {62, {63, 63, 21}},
      {63, {63, 63, 63}}, {64, {0, 0, 0}},    {255, {0, 0, 0}},
  };
  for (const Row& r : rows) EXPECT_EQ(vga.dac()[r.entry], r.colour) << "entry " << r.entry;
}

TEST(Vga, TextColoursRouteThroughTheAttributeController) {
  const Vga vga;
  const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(vga.dacIndexOfColour(c), expected[c]) << c;
  EXPECT_EQ(vga.colourOf(6), (DacColour{42, 21, 0}));  // brown, not dark yellow
}

struct ShownCase {
  TextAttribute attribute;
  bool blinkEnabled;
  ShownColours shown;
};

class ShownColoursTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownColoursTest, AttributeShowsAsTheBlinkBitSays) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(shownColours(c.attribute, c.blinkEnabled), c.shown);
}

// The same byte appears with blinking on and off because bit 7 changes its meaning. 0x9E blinks on
// background 1 when blinking is enabled, and is steady on background 9 when it is not.
INSTANTIATE_TEST_SUITE_P(Attributes, ShownColoursTest,
                         ::testing::Values(ShownCase{0x07, true, {7, 0, false}},
                                           ShownCase{0x1F, true, {15, 1, false}},
                                           ShownCase{0x9E, true, {14, 1, true}},
                                           ShownCase{0xF0, true, {0, 7, true}},
                                           ShownCase{0x9E, false, {14, 9, false}},
                                           ShownCase{0xF0, false, {0, 15, false}},
                                           ShownCase{0x4C, false, {12, 4, false}}));

TEST(Vga, DacEntriesScaleToEightBits) {
  EXPECT_EQ(rgbOf({0, 0, 0}), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgbOf({63, 63, 63}), (Rgb{255, 255, 255}));
  EXPECT_EQ(rgbOf({42, 21, 1}), (Rgb{170, 85, 4}));
}

TEST(Vga, PowerOnScreenIsClearedLightGrey) {
  const Vga vga;
  for (int i = 0; i < kScreenBytes; i += 2) {
    ASSERT_EQ(vga.videoMemory()[i], 32);
    ASSERT_EQ(vga.videoMemory()[i + 1], 0x07);
  }
}

struct PortsFixture : ::testing::Test {
  // The members are built in this order, and host and ports take the ones above them, so vga must
  // stay first.
  Vga vga;
  ScriptedHost host{vga};
  VgaPorts ports{vga, host};
};

TEST_F(PortsFixture, DacWriteTakesThreeValuesAndStepsOn) {
  ports.out(ports::kDacWriteIndex, 10);
  for (std::uint8_t v : std::initializer_list<std::uint8_t>{1, 2, 3, 4, 5, 6})
    ports.out(ports::kDacData, v);
  EXPECT_EQ(vga.dac()[10], (DacColour{1, 2, 3}));
  EXPECT_EQ(vga.dac()[11], (DacColour{4, 5, 6}));
}

// Only the low six bits count: 0xFF becomes 63 and 0x40 becomes 0, rather than being clamped to
// 63.
TEST_F(PortsFixture, DacValuesKeepSixBits) {
  ports.out(ports::kDacWriteIndex, 3);
  for (std::uint8_t v : std::initializer_list<std::uint8_t>{0xFF, 0x40, 0x3F})
    ports.out(ports::kDacData, v);
  EXPECT_EQ(vga.dac()[3], (DacColour{63, 0, 63}));
}

TEST_F(PortsFixture, DacReadGivesRedGreenBlueAndStepsOnAfterBlue) {
  ports.out(ports::kDacReadIndex, 20);
  std::vector<int> read;
  for (int i = 0; i < 6; ++i) read.push_back(ports.in(ports::kDacData));
  EXPECT_EQ(read, (std::vector<int>{42, 21, 0, 42, 21, 42}));  // entries 20 and 21
}

TEST_F(PortsFixture, WriteIndexRestartsAtRed) {
  ports.out(ports::kDacWriteIndex, 5);
  ports.out(ports::kDacData, 9);
  // Red reaches entry 5 at once, without waiting for green and blue. Setting the index must also
  // restart the colour count, or the 7 below would land in green.
  ports.out(ports::kDacWriteIndex, 6);  // abandons entry 5 half written
  for (std::uint8_t v : std::initializer_list<std::uint8_t>{7, 8, 9}) ports.out(ports::kDacData, v);
  EXPECT_EQ(vga.dac()[5].red, 9);
  EXPECT_EQ(vga.dac()[5].green, 0);
  EXPECT_EQ(vga.dac()[6], (DacColour{7, 8, 9}));
}

TEST_F(PortsFixture, IndexWrapsAfterEntry255) {
  ports.out(ports::kDacWriteIndex, 255);
  for (std::uint8_t v : std::initializer_list<std::uint8_t>{1, 1, 1, 2, 2, 2})
    ports.out(ports::kDacData, v);
  EXPECT_EQ(vga.dac()[255], (DacColour{1, 1, 1}));
  EXPECT_EQ(vga.dac()[0], (DacColour{2, 2, 2}));
}

// Waits for the start of a retrace the way a program polls the port.
void waitRetrace(VgaPorts& ports) {
  // Lets a retrace in progress end first. Without this loop a second call would return at once,
  // still inside the retrace the first call found.
  while (ports.in(ports::kInputStatus)&ports::kRetraceBit) {
  }
  while (!(ports.in(ports::kInputStatus)&ports::kRetraceBit)) {
  }
}

TEST_F(PortsFixture, RetraceStartsEveryFrameOfSeventyHertz) {
  std::vector<nanoseconds> starts;
  for (int i = 0; i < 5; ++i) {
    waitRetrace(ports);
    starts.push_back(host.now());
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i] % kFramePeriod, nanoseconds{0}) << i;
    if (i > 0) {
      EXPECT_EQ(starts[i] - starts[i - 1], kFramePeriod) << i;
    }
  }
}

TEST_F(PortsFixture, RetraceAlreadyUnderWayIsLetPass) {
  // At time 0 a retrace is in progress; the wait must skip it.
  waitRetrace(ports);
  EXPECT_EQ(host.now(), kFramePeriod);
}

TEST_F(PortsFixture, PollingSleepsInsteadOfSpinning) {
  // A status read either reports the bit as it stands or sleeps to the next
  // edge, so a whole wait is a handful of reads however long it lasts.
  int reads = 0;
  auto read = [&] {
    ++reads;
    return ports.in(ports::kInputStatus)&ports::kRetraceBit;
  };
  host.sleepUntil(kFramePeriod / 2);  // mid-frame, far from the next retrace
  // Mid-frame the bit is clear, so this loop ends after one read. The single read of the next loop
  // must then sleep up to the edge and return the bit set, which makes two.
  while (read()) {
  }
  while (!read()) {
  }
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(host.now(), kFramePeriod);
}

TEST_F(PortsFixture, RetraceBitLastsAboutTwoScanLines) {
  waitRetrace(ports);
  const nanoseconds start = host.now();
  while (ports.in(ports::kInputStatus)&ports::kRetraceBit) {
  }
  EXPECT_EQ(host.now() - start, kRetraceLength);
}

}  // namespace
}  // namespace halfblock
