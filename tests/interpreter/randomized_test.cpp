// Loads of many random and mutated byte strings, with a check after every
// byte: the cursor's position agrees with its column and row, and no write
// has left the page. The seed is fixed, so a failure repeats.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "art_machine.h"
#include "interpreter/feed_check.h"
#include "interpreter/load_art.h"

namespace halfblock {
namespace {

#define ESC "\x1b"

constexpr std::uint32_t kSeed = 0x4841'4C46;
constexpr int kRandomTexts = 1500;
constexpr int kMutatedTexts = 1500;
constexpr int kLongestText = 3000;
constexpr int kMutationsPerText = 40;
constexpr int kColourTexts = 1500;
constexpr int kColourSequencesPerText = 200;
constexpr int kLongestColourParameters = 13;
// Digits and ";", with the small values colour commands use drawn most.
const std::string kColourParameterBytes = "0123456789;;;;01345";
const int kColourParameterKinds = static_cast<int>(kColourParameterBytes.size());

// Bytes that steer the interpreter, drawn more often than the rest.
const std::string kSteeringBytes = ESC "[;$+- 0123456789?=ABCDfHhJKlmnpRsuEa\r\n\x1a";

// Art as it is usually made, with every command and far moves.
std::string sampleArt() {
  std::string art = ESC "[2J" ESC "[s";
  for (int row = 0; row < 30; ++row) {
    art += ESC "[1;3" + std::to_string(row % 8) + ";4" + std::to_string((row + 3) % 8) + "m";
    art += std::string(static_cast<std::size_t>(row * 3 % 81), static_cast<char>(0xB0 + row % 3));
    art += ESC "[0m" ESC "[K\r\n";
  }
  art += ESC "[10;100H" ESC "[u" ESC "[255B" ESC "[300C" ESC "[-1D" ESC "[220A" ESC "[s";
  art += ESC "[400;1H" + std::string(100, 'x') + ESC "[u" ESC "[0;1;5;37;44mend\x1a SAUCE";
  return art;
}

class TextMaker {
 public:
  TextMaker() : random_(kSeed) {}

  std::string randomText() {
    std::string text(below(kLongestText) + 1, '\0');
    for (char& c : text) c = randomByte();
    return text;
  }

  // Colour sequences of random parameter bytes (mostly digits and ";", up
  // to 13 of them), each followed by a few characters.
  std::string colourText() {
    std::string text;
    for (int i = below(kColourSequencesPerText) + 1; i > 0; --i) {
      text += ESC "[";
      for (int length = below(kLongestColourParameters + 1); length > 0; --length) {
        text += below(8) == 0 ? randomByte() : kColourParameterBytes[below(kColourParameterKinds)];
      }
      text += below(8) == 0 ? randomByte() : 'm';
      text += std::string(static_cast<std::size_t>(below(4)), static_cast<char>(0xB0 + below(4)));
    }
    return text;
  }

  std::string mutated(std::string text) {
    const int mutations = below(kMutationsPerText) + 1;
    for (int i = 0; i < mutations; ++i) mutate(text);
    return text;
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  char randomByte() {
    if (below(2) == 0) return kSteeringBytes[below(static_cast<int>(kSteeringBytes.size()))];
    return static_cast<char>(below(256));
  }
  void mutate(std::string& text) {
    const auto at = static_cast<std::size_t>(below(static_cast<int>(text.size()) + 1));
    switch (below(4)) {
      case 0:
        if (at < text.size()) text[at] = randomByte();
        break;
      case 1:
        text.insert(at, 1, randomByte());
        break;
      case 2:
        if (at < text.size()) text.erase(at, static_cast<std::size_t>(below(8) + 1));
        break;
      default:
        text.insert(at, text.substr(at, static_cast<std::size_t>(below(64))));
        break;
    }
  }

  std::mt19937 random_;
};

// Every text goes to the page of 80 columns and 400 rows, and again to one
// of these in turn: wider pages, with row limits the texts reach (so that
// the pages grow to them), and the widest, which grows from 25 rows.
const std::vector<PageGeometry> kWiderPages = {
    {160, 60}, {1450, 30}, {kWidestPage, kDefaultRowLimit}};

PageGeometry widerPageFor(std::size_t text) {
  return kWiderPages[text % kWiderPages.size()];
}

// Each text is loaded as a file. Every other one goes to a fresh
// interpreter, so restores before any save occur; the rest follow on from
// the previous file, as files do in one run of the program (on the wider
// pages, from a page of another shape).
void expectEveryLoadStaysOnThePage(const std::vector<std::string>& texts) {
  for (const bool wider : {false, true}) {
    auto machine = std::make_unique<ArtMachine>();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i % 2 == 0) machine = std::make_unique<ArtMachine>();
      const PageGeometry geometry = wider ? widerPageFor(i) : kClassicPage;
      ASSERT_EQ(checkedLoadFault(machine->interpreter, bytesOf(texts[i]), geometry), "")
          << "text " << i << " at " << geometry.columns << " columns";
    }
  }
}

// Each text fed in spans cut at random places gives the byte-by-byte state.
void expectSpansAgreeWithBytes(const std::vector<std::string>& texts) {
  std::mt19937 random(kSeed);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::vector<std::size_t> cuts(random() % 8);
    for (std::size_t& cut : cuts) cut = random() % (texts[i].size() + 1);
    for (const PageGeometry& geometry : {kClassicPage, widerPageFor(i)}) {
      ASSERT_EQ(spanFeedDifference(bytesOf(texts[i]), cuts, i % 3 == 0, geometry), "")
          << "text " << i << " at " << geometry.columns << " columns";
    }
  }
}

TEST(RandomizedLoadTest, RandomBytesFedInSpansAgree) {
  TextMaker maker;
  std::vector<std::string> texts;
  for (int i = 0; i < kRandomTexts; ++i) texts.push_back(maker.randomText());
  expectSpansAgreeWithBytes(texts);
}

TEST(RandomizedLoadTest, ColourSequencesFedInSpansAgree) {
  TextMaker maker;
  std::vector<std::string> texts;
  for (int i = 0; i < kColourTexts; ++i) texts.push_back(maker.colourText());
  expectSpansAgreeWithBytes(texts);
}

TEST(RandomizedLoadTest, MutatedArtFedInSpansAgrees) {
  TextMaker maker;
  const std::string art = sampleArt();
  std::vector<std::string> texts;
  for (int i = 0; i < kMutatedTexts; ++i) texts.push_back(maker.mutated(art));
  expectSpansAgreeWithBytes(texts);
}

TEST(RandomizedLoadTest, RandomBytesStayOnThePage) {
  TextMaker maker;
  std::vector<std::string> texts;
  for (int i = 0; i < kRandomTexts; ++i) texts.push_back(maker.randomText());
  expectEveryLoadStaysOnThePage(texts);
}

TEST(RandomizedLoadTest, MutatedArtStaysOnThePage) {
  TextMaker maker;
  const std::string art = sampleArt();
  std::vector<std::string> texts;
  for (int i = 0; i < kMutatedTexts; ++i) texts.push_back(maker.mutated(art));
  expectEveryLoadStaysOnThePage(texts);
}

// The checks themselves must notice a write beside the page.
TEST(RandomizedLoadTest, GuardsNoticeAWriteBesideThePage) {
  Page guarded = guardedPage(kClassicPage);
  EXPECT_TRUE(guarded.guardsIntact());
  guarded.bytes().data()[guarded.heldBytes() + guardBytesOf(kClassicPage) - 1] = 0;
  EXPECT_FALSE(guarded.guardsIntact());
}

}  // namespace
}  // namespace halfblock
