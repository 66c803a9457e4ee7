#pragma once
// The run-time error report that ends the program after a failed disk
// operation or the failed page buffer request:
//
//   Runtime error NNN at SSSS:OOOO.
//
// NNN is the status (the Linux error number, 15 for a drive that did not
// become current, 203 for memory) and the exit code. SSSS names the module
// that failed and OOOO the operation within it, both as listed below.

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/program_exit.h"

namespace halfblock {

struct ErrorLocation {
  std::uint16_t module = 0;
  std::uint16_t operation = 0;
};

namespace error_location {
inline constexpr std::uint16_t kDiskModule = 0x0001;
inline constexpr std::uint16_t kViewerModule = 0x0002;

inline constexpr ErrorLocation kOpenText{kDiskModule, 0x0001};
inline constexpr ErrorLocation kTextAtEnd{kDiskModule, 0x0002};
inline constexpr ErrorLocation kReadChar{kDiskModule, 0x0003};
inline constexpr ErrorLocation kOpenFile{kDiskModule, 0x0004};
inline constexpr ErrorLocation kFileSize{kDiskModule, 0x0005};
inline constexpr ErrorLocation kSeekTo{kDiskModule, 0x0006};
inline constexpr ErrorLocation kReadBlock{kDiskModule, 0x0007};
inline constexpr ErrorLocation kCloseFile{kDiskModule, 0x0008};
inline constexpr ErrorLocation kChangeDirectory{kDiskModule, 0x0009};
inline constexpr ErrorLocation kTextLayout{kDiskModule, 0x000A};
inline constexpr ErrorLocation kPageBufferRequest{kViewerModule, 0x0001};
}  // namespace error_location

inline std::string runtimeErrorReport(int status, ErrorLocation where) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", status & 0xFFFF,
                where.module, where.operation);
  return text;
}

inline ProgramExit runtimeError(int status, ErrorLocation where) {
  return ProgramExit{status, runtimeErrorReport(status, where)};
}

}  // namespace halfblock
