// The screen of keys over whatever the screen shows: up until a key, then
// the screen exactly as it was, with the key used up.

#include "key_help/key_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/console/console.h"
#include "platform/host/scripted_host.h"

namespace halfblock {
namespace {

struct KeyHelpTest : ::testing::Test {
  // Cells that differ one from the next, so that any cell put back wrong shows.
  static std::array<std::uint8_t, kScreenBytes> pattern(std::uint8_t seed) {
    std::array<std::uint8_t, kScreenBytes> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return bytes;
  }

  Vga vga;
  ScriptedHost host{vga};
  Console console{vga, host};
  const std::array<std::uint8_t, kScreenBytes> picture = pattern(3);
  KeyHelp help{console, picture};
};

TEST_F(KeyHelpTest, ShowsThePictureUntilAKeyThenTheScreenAsItWas) {
  const std::array<std::uint8_t, kScreenBytes> underneath = pattern(100);
  console.copyToVideo(0, underneath);
  console.setTextAttribute(0x1E);
  host.pushKeys({keys::kDown, 'x'});

  help.showKeyHelp();

  const std::vector<const ShownFrame*> reads = host.framesAtKeyReads();
  ASSERT_EQ(reads.size(), 1U) << "only the key that ends the screen of keys is read";
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), reads[0]->video.begin()));
  EXPECT_TRUE(std::equal(underneath.begin(), underneath.end(), vga.videoMemory().begin()));
  EXPECT_EQ(console.textAttribute(), 0x1E);
  EXPECT_EQ(host.pendingKeys(), 1U);
}

TEST(HelpKeys, AreF1AndTheQuestionMark) {
  EXPECT_TRUE(isHelpKey(keys::kF1));
  EXPECT_TRUE(isHelpKey('?'));
  for (const KeyCode other : {keys::kEsc, keys::kEnter, KeyCode{'/'}, keys::kF10, KeyCode{0x3B}}) {
    EXPECT_FALSE(isHelpKey(other)) << other;
  }
}

}  // namespace
}  // namespace halfblock
