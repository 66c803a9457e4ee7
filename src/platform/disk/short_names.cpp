#include "platform/disk/short_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isNameChar(char c) {
  const char u = upper(c);
  return (u >= 'A' && u <= 'Z') || (c >= '0' && c <= '9') ||
         kPunctuation.find(c) != std::string_view::npos;
}

bool allNameChars(std::string_view part) {
  return std::all_of(part.begin(), part.end(), isNameChar);
}

std::string upperCased(std::string_view name) {
  std::string result(name);
  std::transform(result.begin(), result.end(), result.begin(), upper);
  return result;
}

struct Basis {
  std::string name;
  std::string extension;
};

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
    if (c == ' ' || (c == '.' && cleaned.empty())) continue;
    cleaned += upper(c);
  }
  const std::size_t lastDot = cleaned.rfind('.');
  const std::string_view all = cleaned;
  Basis basis{basisPart(all.substr(0, lastDot), kBasisChars), ""};
  if (lastDot != std::string::npos)
    basis.extension = basisPart(all.substr(lastDot + 1), kExtensionChars);
  if (basis.name.empty()) basis.name = std::string(1, kReplacement);
  return basis;
}

std::string numberedName(const Basis& basis, unsigned number) {
  std::string tail(1, '~');
  tail += std::to_string(number);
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
  const std::size_t dot = isDotEntry(text) ? std::string_view::npos : text.find('.');
  fillField(fields, 0, kNameChars, text.substr(0, dot));
  if (dot != std::string_view::npos)
    fillField(fields, kNameChars, kExtensionChars, text.substr(dot + 1));
  return fields;
}

// Gives name the upper-cased real name unless another name took it first.
bool takeUpperCased(std::unordered_set<std::string>& taken, std::string_view real,
                    ShortName& name) {
  const auto [position, fresh] = taken.insert(upperCased(real));
  if (fresh) name = *position;
  return fresh;
}

}  // namespace

bool isDotEntry(std::string_view name) {
  return name == "." || name == "..";
}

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
  std::unordered_set<std::string> taken;
  taken.reserve(sortedNames.size());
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
  std::unordered_map<std::string, unsigned> lastNumber;
  for (std::size_t i : needNumber) {
    const Basis basis = basisOf(sortedNames[i]);
    unsigned& number = lastNumber[basis.name + "." + basis.extension];
    std::string candidate;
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
    hash = (hash ^ static_cast<unsigned char>(upper(c))) * kPrime;
  }
  return static_cast<std::size_t>(hash);
}

bool matchesPattern(std::string_view pattern, std::string_view shortName) {
  const PatternFields wanted = patternFields(pattern);
  const PatternFields name = patternFields(shortName);
  for (std::size_t i = 0; i < kPatternChars; ++i) {
    if (wanted[i] != kAnyChar && wanted[i] != name[i]) return false;
  }
  return true;
}

}  // namespace halfblock
