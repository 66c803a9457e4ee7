#pragma once
// The command line's --max-rows option, which both programs read: how many
// rows a picture's page may reach, "--max-rows N" or "--max-rows=N", N from
// a screen's 25 rows (kFewestPageRows) to a million (kMostPageRows).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace halfblock {

struct RowLimitOption {
  std::optional<std::int32_t> rows;
  std::string error;  // set when rows is not: the usage error, in one line
};

// When words[index] is the option: the row limit or the usage error, with
// index moved to the last word the option used; nullopt for another word.
std::optional<RowLimitOption> readRowLimitOption(std::span<const std::string_view> words,
                                                 std::size_t& index);

}  // namespace halfblock
