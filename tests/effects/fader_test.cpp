/*
 * Checks palette fades one retrace at a time against a simulated VGA and a scripted clock. A host
 * subclass copies the DAC whenever the code under test sleeps until a frame boundary; the fixture
 * runs a fade and turns that history into the palette each step left. A fade-in is expected to
 * scale the saved palette up by 64ths, while a fade-out lowers what the DAC holds by one a step
 * until it is 0. The palette must be saved before a fade-in, because that copy is what the fade-in
 * builds up to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/fader.h"
#include "effects/palette_ports.h"
#include "platform/host/scripted_host.h"
#include "platform/vga/vga_ports.h"

namespace halfblock {
namespace {

using std::chrono::nanoseconds;

// A scripted host that keeps the palette on show each time the program
// sleeps until a retrace begins, which is when a fade step becomes visible.
class RetraceHost : public ScriptedHost {
 public:
  explicit RetraceHost(const Vga& vga) : ScriptedHost(vga), vga_(vga) {}

  void sleepUntil(nanoseconds when) override {
    // The copy is taken before the clock moves, so it holds what was on show until this retrace
    // and not the step that follows it. Sleeps that end inside a frame are not kept.
    if (when % kFramePeriod == nanoseconds{0}) atRetrace_.push_back(vga_.dac());
    ScriptedHost::sleepUntil(when);
  }

  const std::vector<Dac>& palettesAtRetrace() const { return atRetrace_; }
  void forget() { atRetrace_.clear(); }

 private:
  // Borrowed, so the Vga must outlive this host; the fixture declares it first for that reason.
  const Vga& vga_;
  std::vector<Dac> atRetrace_;
};

// Each member is built from members declared above it, so their order must stay as it is.
struct FadeFixture : ::testing::Test {
  Vga vga;
  RetraceHost host{vga};
  VgaPorts ports{vga, host};
  PalettePorts palette{ports};
  Fader fader{palette};

  // The palette a fade step left: each step runs at the start of one
  // retrace, so the next retrace shows it; the last one stays in the DAC.
  DacColour afterStep(int step, int entry) const {
    // After a fade the history has indices 0 to 64. Step 0 is found at index 1 and step 63 at
    // index 64; step 64 would need index 65, so it is read from the DAC instead.
    if (step + 1 < static_cast<int>(host.palettesAtRetrace().size())) {
      return host.palettesAtRetrace()[step + 1][entry];
    }
    return vga.dac()[entry];
  }

  // Runs a fade and checks that it waited for exactly 65 retraces.
  template <typename Fade>
  void run(Fade fade) {
    // Drops what earlier fades left, so that index 0 is the palette this fade found.
    host.forget();
    const nanoseconds start = host.now();
    fade();
    EXPECT_EQ(host.palettesAtRetrace().size(), 65u);
    EXPECT_EQ((host.now() - start) / kFramePeriod, 65);
  }
  void fadeOut() {
    run([this] { fader.fadeOut(); });
  }
  void fadeIn() {
    run([this] { fader.fadeIn(); });
  }
};

constexpr int kProbe = 77;  // an entry outside the 64 the text colours use

TEST_F(FadeFixture, FadeInScalesTheSavedColourStepByStep) {
  vga.dacEntry(kProbe) = {63, 42, 1};
  fader.savePalette();
  fadeOut();
  fadeIn();
  struct Row {
    int step;
    DacColour colour;
  };
  // Step s shows value * s / 64, rounded down: 63 at step 32 is 31.5 and gives 31, 42 at step 63
  // is 41.3 and gives 41. A component of 1 stays 0 until step 64.
  const std::vector<Row> rows = {
      {0, {0, 0, 0}},    {1, {0, 0, 0}},    {2, {1, 1, 0}},
      {32, {31, 21, 0}}, {63, {62, 41, 0}}, {64, {63, 42, 1}},
  };
  for (const Row& r : rows) EXPECT_EQ(afterStep(r.step, kProbe), r.colour) << "step " << r.step;
  EXPECT_EQ(vga.dac(), fader.savedPalette());
}

TEST_F(FadeFixture, FadeOutDimsFromWhatTheDacHoldsToBlackWithoutWrapping) {
  fader.savePalette();
  vga.dacEntry(kProbe) = {5, 0, 63};  // not the saved colour
  vga.dacEntry(1) = {0, 0, 0};
  vga.dacEntry(255) = {63, 63, 63};
  fadeOut();
  struct Row {
    int step;
    int entry;
    DacColour colour;
  };
  // After step s a component is lower by s + 1, but not below 0: after step 4 the 5 has reached 0
  // while the 63 is at 58. A 63 is 1 after step 61 and 0 after step 62.
  const std::vector<Row> rows = {
      {0, kProbe, {4, 0, 62}}, {4, kProbe, {0, 0, 58}}, {62, 255, {0, 0, 0}},
      {61, 255, {1, 1, 1}},    {0, 255, {62, 62, 62}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(afterStep(r.step, r.entry), r.colour) << "step " << r.step << " entry " << r.entry;
  }
  for (const Dac& shown : host.palettesAtRetrace()) {
    EXPECT_EQ(shown[1], (DacColour{0, 0, 0})) << "a black entry never wraps";
  }
  for (const DacColour& c : vga.dac()) EXPECT_EQ(c, (DacColour{0, 0, 0}));
}

TEST_F(FadeFixture, FadeInStartsFromBlackWhateverTheDacHolds) {
  fader.savePalette();
  const Dac found = vga.dac();
  vga.dacEntry(kProbe) = {40, 40, 40};
  fadeIn();
  const Dac black{};
  EXPECT_EQ(host.palettesAtRetrace()[1], black);
  EXPECT_EQ(vga.dac(), found);
  fadeIn();  // again, directly after a fade-in
  // The first step writes black only once a retrace has begun, so the full palette is still on
  // show at index 0.
  EXPECT_EQ(host.palettesAtRetrace()[0], found);
  EXPECT_EQ(host.palettesAtRetrace()[1], black);
  EXPECT_EQ(vga.dac(), found);
}

TEST_F(FadeFixture, FadeOutAfterFadeInStartsFromTheSavedPalette) {
  vga.dacEntry(kProbe) = {63, 42, 1};
  fader.savePalette();
  fadeIn();
  fadeOut();
  EXPECT_EQ(host.palettesAtRetrace()[0], fader.savedPalette());
  EXPECT_EQ(afterStep(0, kProbe), (DacColour{62, 41, 0}));
  EXPECT_EQ(afterStep(0, 63), (DacColour{62, 62, 62}));
}

TEST_F(FadeFixture, FadeOutAfterFadeOutStaysBlackAndStillTakes65Frames) {
  fader.savePalette();
  fadeOut();
  fadeOut();
  const Dac black{};
  for (const Dac& shown : host.palettesAtRetrace()) EXPECT_EQ(shown, black);
  EXPECT_EQ(vga.dac(), black);
}

TEST_F(FadeFixture, TheSavedPaletteIsThePaletteFoundAtStart) {
  vga.dacEntry(kProbe) = {10, 20, 30};
  const Dac found = vga.dac();
  fader.savePalette();
  vga.dacEntry(kProbe) = {1, 2, 3};
  vga.dacEntry(0) = {63, 0, 0};
  EXPECT_EQ(fader.savedPalette(), found);
  fadeOut();
  fadeIn();
  EXPECT_EQ(vga.dac(), found);
}

TEST_F(FadeFixture, PalettePortsReachTheDac) {
  palette.setDacColour(255, 1, 2, 3);
  EXPECT_EQ(vga.dac()[255], (DacColour{1, 2, 3}));
  vga.dacEntry(9) = {7, 8, 9};
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  palette.getDacColour(9, red, green, blue);
  EXPECT_EQ((DacColour{red, green, blue}), (DacColour{7, 8, 9}));
}

TEST_F(FadeFixture, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
  host.pause(std::chrono::milliseconds(5));  // mid-frame
  palette.waitRetrace();
  EXPECT_EQ(host.now(), kFramePeriod);
  palette.waitRetrace();  // the retrace under way is let pass
  EXPECT_EQ(host.now(), 2 * kFramePeriod);
}

}  // namespace
}  // namespace halfblock
