/*
 * Reads the words left to right into one CommandLine; the first bad word returns a usage error in
 * its place, dropping what was gathered.
 */
#include "shell/command_line.h"

#include "core/printable_name.h"
#include "picture/row_limit_option.h"
#include "playback/playback.h"

namespace halfblock {

namespace {

CommandLine usageError(std::string error, bool usageFollows = false) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::move(error) + " (see halfblock --help)";
  line.usageFollows = usageFollows;
  return line;
}

// A lone "-" is no option, so it ends up as the operand.
bool isOption(std::string_view word) {
  return word.size() > 1 && word.front() == '-';
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> words) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string_view word = words[index];
    const std::optional<LineRateOption> rate =
        optionsEnded ? std::nullopt : readLineRateOption(words, index);
    const std::optional<RowLimitOption> rows =
        optionsEnded || rate ? std::nullopt : readRowLimitOption(words, index);
    if (rate) {
      // An outer value with no rate inside is this option gone wrong; an empty outer optional
      // means some other word.
      if (!rate->rate) return usageError(rate->error);
      line.lineRate = rate->rate;
    } else if (rows) {
      if (!rows->rows) return usageError(rows->error);
      line.rowLimit = *rows->rows;
    } else if (!optionsEnded && word == "--") {
      // From here on each word counts as an operand, so "-- --help" gives the operand "--help".
      optionsEnded = true;
    } else if (!optionsEnded && (word == "--help" || word == "-h")) {
      // Parsing goes on, so a later bad word still gives an error and a later --version replaces
      // this action.
      line.action = CommandLine::Action::kHelp;
    } else if (!optionsEnded && word == "--version") {
      line.action = CommandLine::Action::kVersion;
    } else if (!optionsEnded && isOption(word)) {
      return usageError("unknown option " + printableName(word), true);
    } else if (line.operand) {
      return usageError("one DIR or FILE at most");
    } else {
      line.operand = std::string(word);
    }
  }
  return line;
}

}  // namespace halfblock
