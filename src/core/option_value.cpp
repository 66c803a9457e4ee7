/*
 * Matches one word against an option's name and takes its value from the same word or the next.
 */
#include "core/option_value.h"

namespace halfblock {

std::optional<OptionValue> readOptionValue(std::span<const std::string_view> words,
                                           std::size_t& index, std::string_view name) {
  const std::string_view word = words[index];
  if (!word.starts_with(name)) return std::nullopt;
  const std::string_view rest = word.substr(name.size());
  if (rest.empty()) {
    if (index + 1 == words.size()) return OptionValue{};
    return OptionValue{words[++index]};
  }
  // A longer word that merely begins with the name, "--baudrate" for "--baud", is no match.
  if (rest.front() != '=') return std::nullopt;
  return OptionValue{rest.substr(1)};
}

}  // namespace halfblock
