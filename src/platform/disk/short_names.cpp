/*
 * Turns the sorted real names of a directory into distinct 8.3 names, and compares, hashes and
 * matches such names. makeShortNames makes two passes over one NameTable of taken names: valid
 * names claim their upper-case form first, then the rest are numbered around them. A second
 * NameTable remembers how far each basis has counted. Comparing, hashing and matching fold case
 * through the same function, so they agree on which names are equal.
 */
#include "platform/disk/short_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace halfblock {
namespace {

constexpr std::size_t kNameChars = 8;
constexpr std::size_t kExtensionChars = 3;
constexpr std::size_t kBasisChars = 6;
constexpr std::size_t kPatternChars = kNameChars + kExtensionChars;
constexpr char kReplacement = '_';
constexpr char kAnyChar = '?';
constexpr char kAnyRest = '*';
constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";

// Folds ASCII letters only, whatever the locale, so the bytes of a UTF-8 letter pass unchanged.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Looked up in a table: the listing of a large directory asks this of every
// byte of every name.
constexpr std::array<bool, 1U << CHAR_BIT> kNameCharTable = [] {
  std::array<bool, 1U << CHAR_BIT> table{};
  for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c : kPunctuation) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// Without the cast a byte such as 0xC3 would be a negative index where char is signed.
bool isNameChar(char c) {
  return kNameCharTable[static_cast<unsigned char>(c)];
}

bool allNameChars(std::string_view part) {
  return std::all_of(part.begin(), part.end(), isNameChar);
}

struct Basis {
  std::string name;
  std::string extension;
};

// The limit counts characters kept, not characters read, so dropped dots use no room: "A.B.CDEFGH"
// cut to 6 gives "ABCDEF".
std::string basisPart(std::string_view part, std::size_t limit) {
  std::string result;
  for (char c : part) {
    if (result.size() == limit) break;
    if (c != '.') result += isNameChar(c) ? c : kReplacement;
  }
  return result;
}

Basis basisOf(std::string_view realName) {
  std::string cleaned;
  for (char c : realName) {
    // Testing cleaned rather than the position drops dots behind leading blanks too: " .bashrc"
    // becomes "BASHRC".
    if (c == ' ' || (c == '.' && cleaned.empty())) continue;
    cleaned += upper(c);
  }
  // Without a dot this is npos, and substr(0, npos) takes the whole name. A trailing dot, as in
  // "FOO.", leaves the extension empty.
  const std::size_t lastDot = cleaned.rfind('.');
  const std::string_view all = cleaned;
  Basis basis{basisPart(all.substr(0, lastDot), kBasisChars), ""};
  if (lastDot != std::string::npos)
    basis.extension = basisPart(all.substr(lastDot + 1), kExtensionChars);
  // A name of nothing but blanks or dots still needs a character before its number: "..." ends up
  // as "_~1".
  if (basis.name.empty()) basis.name = std::string(1, kReplacement);
  return basis;
}

std::string numberedName(const Basis& basis, unsigned number) {
  std::string tail(1, '~');
  tail += std::to_string(number);
  // The tail takes its room from the basis name: "LONGFI" gives "LONGFI~9", then "LONGF~10".
  // Different bases can therefore meet in one name, which is why the caller checks each candidate
  // against the taken names.
  std::string name = basis.name.substr(0, kNameChars - std::min(tail.size(), kNameChars)) + tail;
  if (!basis.extension.empty()) name += "." + basis.extension;
  return name;
}

using PatternFields = std::array<char, kPatternChars>;

void fillField(PatternFields& fields, std::size_t start, std::size_t width, std::string_view part) {
  for (std::size_t i = 0; i < width && i < part.size(); ++i) {
    if (part[i] == kAnyRest) {
      std::fill(fields.begin() + start + i, fields.begin() + start + width, kAnyChar);
      return;
    }
    fields[start + i] = upper(part[i]);
  }
}

PatternFields patternFields(std::string_view text) {
  PatternFields fields;
  fields.fill(' ');
  // The dots of "." and ".." belong in the name field; split at the first dot, they would leave
  // the name blank.
  const std::size_t dot = isDotEntry(text) ? std::string_view::npos : text.find('.');
  fillField(fields, 0, kNameChars, text.substr(0, dot));
  if (dot != std::string_view::npos)
    fillField(fields, kNameChars, kExtensionChars, text.substr(dot + 1));
  return fields;
}

// Short names kept by open addressing over fixed-size keys, so that a
// directory of thousands of names costs no allocation a name. Each name
// carries a number: the last one its basis gave out.
class NameTable {
 public:
  // Room for `most` names with the table at most two thirds full.
  explicit NameTable(std::size_t most) : slots_(std::bit_ceil(most + most / 2 + 1)) {}

  // The number kept for name, and whether name was new (its number then 0).
  // Every name is 1 to 12 bytes.
  std::pair<unsigned&, bool> insert(std::string_view name) {
    const Key key = keyOf(name);
    // The slot count is a power of two, so the mask wraps the index. The search ends because more
    // slots exist than promised names; inserting more different names than that could make it loop
    // forever.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.key.length == 0) {
        slot.key = key;
        return {slot.number, true};
      }
      if (slot.key == key) return {slot.number, false};
    }
  }

 private:
  static constexpr std::size_t kKeyBytes = ShortName::kCapacity;
  struct Key {
    std::array<char, kKeyBytes> bytes{};  // zero past the length
    std::uint32_t length = 0;             // 0: a free slot
    // Whole arrays can be compared because keyOf leaves the unused bytes zero.
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key;
    unsigned number = 0;
  };

  static Key keyOf(std::string_view name) {
    Key key;
    key.length = static_cast<std::uint32_t>(std::min(name.size(), kKeyBytes));
    std::copy_n(name.begin(), key.length, key.bytes.begin());
    return key;
  }

  // A 64-bit finalizer (MurmurHash3's) over each word, so that every key byte
  // reaches the low bits the table uses: names often differ in one digit.
  static std::uint64_t mixed(std::uint64_t word) {
    constexpr std::uint64_t kFirst = 0xFF51AFD7ED558CCDULL;
    constexpr std::uint64_t kSecond = 0xC4CEB9FE1A85EC53ULL;
    constexpr int kShift = 33;
    // The shift binds tighter than the xor: word ^ (word >> 33).
    word = (word ^ word >> kShift) * kFirst;
    word = (word ^ word >> kShift) * kSecond;
    return word ^ word >> kShift;
  }

  // Reads the 12 key bytes as one 8-byte and one 4-byte word; memcpy does so without alignment or
  // aliasing trouble. The length fills the upper half of the second word, which is mixed before it
  // meets the first.
  static std::size_t hashOf(const Key& key) {
    std::uint64_t low = 0;
    std::uint32_t high = 0;
    static_assert(sizeof low + sizeof high == kKeyBytes);
    std::memcpy(&low, key.bytes.data(), sizeof low);
    std::memcpy(&high, key.bytes.data() + sizeof low, sizeof high);
    constexpr int kLengthBits = 32;
    return static_cast<std::size_t>(
        mixed(low ^ mixed(static_cast<std::uint64_t>(key.length) << kLengthBits | high)));
  }

  // Never resized after construction, so a number reference from insert stays valid through later
  // insertions.
  std::vector<Slot> slots_;
};

// Gives name the upper-cased real name unless another name took it first.
bool takeUpperCased(NameTable& taken, std::string_view real, ShortName& name) {
  ShortName upperName;
  for (char c : real) upperName.append(upper(c));
  // One insert both asks and claims. On failure the caller's name stays untouched and the entry
  // goes on to be numbered.
  const bool fresh = taken.insert(upperName.view()).second;
  if (fresh) name = upperName;
  return fresh;
}

}  // namespace

bool isDotEntry(std::string_view name) {
  return name == "." || name == "..";
}

// Splits at the first dot, so a second one lands in the extension and fails there, as a dot is no
// name character: "a.b.c" is not valid.
bool isValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  const bool extensionFits =
      dot == std::string_view::npos || (!extension.empty() && extension.size() <= kExtensionChars);
  return !base.empty() && base.size() <= kNameChars && extensionFits && allNameChars(base) &&
         allNameChars(extension);
}

std::vector<ShortName> makeShortNames(std::span<const std::string_view> sortedNames) {
  std::vector<ShortName> names(sortedNames.size());
  NameTable taken(sortedNames.size());
  std::vector<std::size_t> needNumber;
  for (std::size_t i = 0; i < sortedNames.size(); ++i) {
    const std::string_view real = sortedNames[i];
    if (isDotEntry(real)) {
      names[i] = real;
    } else if (!isValidShortName(real) || !takeUpperCased(taken, real, names[i])) {
      needNumber.push_back(i);
    }
  }
  // Counting on from the last number of each basis keeps a directory full of
  // similar long names linear.
  NameTable lastNumber(needNumber.size());
  for (std::size_t i : needNumber) {
    const Basis basis = basisOf(sortedNames[i]);
    // The dot keeps basis "AB" with "C" apart from "A" with "BC". The key is at most 6 + 1 + 3 =
    // 10 bytes, within what the table holds.
    unsigned& number = lastNumber.insert(basis.name + "." + basis.extension).first;
    std::string candidate;
    // A number may already be gone, as when the directory really holds "LONGFI~1.ANS"; the first
    // long name of that basis then gets ~2. Since number is a reference, the next name continues
    // from there.
    do {
      candidate = numberedName(basis, ++number);
    } while (!taken.insert(candidate).second);
    names[i] = candidate;
  }
  return names;
}

bool sameShortName(std::string_view asked, std::string_view shortName) {
  return asked.size() == shortName.size() &&
         std::equal(asked.begin(), asked.end(), shortName.begin(),
                    [](char a, char b) { return upper(a) == upper(b); });
}

// FNV-1a over the upper-cased bytes.
std::size_t shortNameHash(std::string_view name) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffsetBasis;
  for (char c : name) {
    // The cast stops a byte above 127 from sign-extending into the upper bits of the hash.
    hash = (hash ^ static_cast<unsigned char>(upper(c))) * kPrime;
  }
  return static_cast<std::size_t>(hash);
}

bool matchesPattern(std::string_view pattern, std::string_view shortName) {
  const PatternFields wanted = patternFields(pattern);
  const PatternFields name = patternFields(shortName);
  for (std::size_t i = 0; i < kPatternChars; ++i) {
    // Only the pattern's "?" is a wildcard, and a blank must meet a blank. So "*" alone matches
    // "README" but not "README.TXT", because its extension field is blank.
    if (wanted[i] != kAnyChar && wanted[i] != name[i]) return false;
  }
  return true;
}

}  // namespace halfblock
