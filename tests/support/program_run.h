#pragma once
// Running a program as a shell would, off any terminal: standard input from
// a file (or from a pipe the test writes into), standard output and error
// caught in files of a scratch directory, extra environment settings on top
// of the test's own.
//
//   const ProgramRun r = runProgram({.program = path, .arguments = {"--help"},
//                                    .scratch = tree.root()});
//   r.exitCode == 0 && r.out.starts_with("usage: ")

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace halfblock::testing_support {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not start or did not exit
  std::string out;
  std::string err;
};

struct RunRequest {
  std::string program;
  std::vector<std::string> arguments;
  std::filesystem::path scratch;  // where the output files go
  std::filesystem::path input = "/dev/null";
  std::vector<std::pair<std::string, std::string>> environment;
  // When set, standard input is a pipe these bytes are written into (then
  // closed), in place of `input`.
  std::optional<std::string> pipedInput = std::nullopt;
};

inline std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test's environment with the settings put over it.
inline std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& settings) {
  std::vector<std::string> result;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& setting : settings) replaced = replaced || setting.first == name;
    if (!replaced) result.push_back(entry);
  }
  for (const auto& [name, value] : settings) result.push_back(name + "=" + value);
  return result;
}

inline std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Writes the bytes into a pipe and closes it. A reader that stops early
// makes the write fail with EPIPE; its SIGPIPE is held back in this thread
// and taken, so it never reaches the test.
inline void writeAndClose(int pipeEnd, const std::string& bytes) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t count = ::write(pipeEnd, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  ::close(pipeEnd);
  const timespec now{};
  while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
  }
}

inline ProgramRun runProgram(const RunRequest& request) {
  const std::filesystem::path outPath = request.scratch / "stdout";
  const std::filesystem::path errPath = request.scratch / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeEnds[2] = {-1, -1};
  if (request.pipedInput) {
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, request.input.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> environment = environmentWith(request.environment);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);

  ProgramRun result;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  std::thread writer;
  if (request.pipedInput) {
    ::close(pipeEnds[0]);
    writer = std::thread(writeAndClose, pipeEnds[1], std::cref(*request.pipedInput));
  }
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  if (writer.joinable()) writer.join();
  if (spawned != 0) return result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = readWhole(outPath);
  result.err = readWhole(errPath);
  return result;
}

}  // namespace halfblock::testing_support
