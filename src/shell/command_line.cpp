#include "shell/command_line.h"

#include "core/printable_name.h"
#include "playback/playback.h"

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

constexpr std::string_view kBaudOption = "--baud";
constexpr std::string_view kBaudOptionJoined = "--baud=";

CommandLine badLineRate(std::string_view word) {
  return usageError("--baud takes a line rate: " + std::string(kLineRateList) + ", not " +
                    printableName(word));
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> words) {
  CommandLine line;
  bool optionsEnded = false;
  for (auto it = words.begin(); it != words.end(); ++it) {
    const std::string_view word = *it;
    if (!optionsEnded && (word == kBaudOption || word.starts_with(kBaudOptionJoined))) {
      std::string_view rate = word.substr(std::min(word.size(), kBaudOptionJoined.size()));
      if (word == kBaudOption) {
        if (std::next(it) == words.end()) return usageError("--baud needs a line rate");
        rate = *++it;
      }
      line.lineRate = lineRateNamed(rate);
      if (!line.lineRate) return badLineRate(rate);
    } else if (!optionsEnded && word == "--") {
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
