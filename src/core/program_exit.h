#pragma once
// The one way the program ends early: a failed disk operation, the failed
// page buffer request or Ctrl-Break throw ProgramExit. Only main.cpp catches
// it; the terminal is given back, the report written on it after that and the
// exit code returned.

#include <string>

namespace halfblock {

struct ProgramExit {
  int code = 0;
  std::string report;  // written as it stands, line ends included
};

inline constexpr int kBreakExitCode = 255;
inline constexpr int kOutOfMemoryStatus = 203;

}  // namespace halfblock
