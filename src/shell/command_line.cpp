#include "shell/command_line.h"

#include "core/printable_name.h"

namespace halfblock {

namespace {

CommandLine usageError(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::move(error) + " (see halfblock --help)";
  return line;
}

bool isOption(std::string_view word) {
  return word.size() > 1 && word.front() == '-';
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> words) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::string_view word : words) {
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (word == "--help" || word == "-h")) {
      line.action = CommandLine::Action::kHelp;
    } else if (!optionsEnded && word == "--version") {
      line.action = CommandLine::Action::kVersion;
    } else if (!optionsEnded && isOption(word)) {
      return usageError("unknown option " + printableName(word));
    } else if (line.operand) {
      return usageError("one DIR or FILE at most");
    } else {
      line.operand = std::string(word);
    }
  }
  return line;
}

}  // namespace halfblock
