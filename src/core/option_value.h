#pragma once
// An option of a command line that takes a value, written either as two
// words ("--name VALUE") or as one ("--name=VALUE"). Both programs read
// their valued options through this one rule.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace halfblock {

struct OptionValue {
  // nullopt when the option is the last word, with no value after it.
  std::optional<std::string_view> value;
};

// When words[index] is the option `name` (say "--baud"): its value, with
// index moved to the last word the option used; nullopt when the word is
// another one.
std::optional<OptionValue> readOptionValue(std::span<const std::string_view> words,
                                           std::size_t& index, std::string_view name);

}  // namespace halfblock
