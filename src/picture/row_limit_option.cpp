/*
 * Reads the row limit from the command line: readOptionValue finds the option and its value,
 * rowLimitNamed checks the number, and a missing or unfit value comes back as a usage error in one
 * line.
 */
#include "picture/row_limit_option.h"

#include <charconv>

#include "core/option_value.h"
#include "core/printable_name.h"
#include "interpreter/page.h"

namespace halfblock {

namespace {

constexpr std::string_view kRowLimitOption = "--max-rows";

// A whole number of rows from kFewestPageRows to kMostPageRows, written in
// decimal digits and nothing else.
std::optional<std::int32_t> rowLimitNamed(std::string_view word) {
  std::int32_t rows = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), rows);
  // from_chars stops at the first character that does not fit, so "50x" reads as 50 and only the
  // end check refuses it. A minus sign does parse; the range check below turns such numbers down.
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (rows < kFewestPageRows || rows > kMostPageRows) return std::nullopt;
  return rows;
}

}  // namespace

std::optional<RowLimitOption> readRowLimitOption(std::span<const std::string_view> words,
                                                 std::size_t& index) {
  const std::optional<OptionValue> option = readOptionValue(words, index, kRowLimitOption);
  if (!option) return std::nullopt;
  if (!option->value) return RowLimitOption{std::nullopt, "--max-rows needs a number of rows"};
  RowLimitOption limit{rowLimitNamed(*option->value), {}};
  if (!limit.rows) {
    limit.error = "--max-rows takes a number of rows from " + std::to_string(kFewestPageRows) +
                  " to " + std::to_string(kMostPageRows) + ", not " + printableName(*option->value);
  }
  return limit;
}

}  // namespace halfblock
