#pragma once
// Running a check as a user whom permissions stop: tests run as root in CI,
// and root may read and write everything.

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace halfblock::testing_support {

// The user permission checks are made for: "nobody" when the tests run as
// root (whom no permission stops), else the user running them.
struct UnprivilegedUser {
  uid_t uid;
  gid_t gid;
};

inline std::optional<UnprivilegedUser> unprivilegedUser() {
  if (::geteuid() != 0) return UnprivilegedUser{::geteuid(), ::getegid()};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return std::nullopt;
  return UnprivilegedUser{nobody->pw_uid, nobody->pw_gid};
}

// How a check run as the unprivileged user ended; output is what the check
// returned, or what the child sent back before it failed.
struct UnprivilegedRun {
  enum class Outcome {
    kFinished,
    kCannotBecomeUser,  // the child could not take on the user's identity
    kFailed,            // the child stopped or could not send its output back
  };
  Outcome outcome;
  std::string output;
};

namespace unprivileged_detail {

inline constexpr int kChildFailed = 1;
inline constexpr int kChildCannotBecomeUser = 2;

// In the child: drops to user, runs check and writes its output to channel.
[[noreturn]] inline void runChild(const UnprivilegedUser& user,
                                  const std::function<std::string()>& check, int channel) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
    ::_exit(kChildCannotBecomeUser);
  }
  try {
    const std::string output = check();
    const bool written =
        ::write(channel, output.data(), output.size()) == static_cast<ssize_t>(output.size());
    ::_exit(written ? 0 : kChildFailed);
  } catch (...) {
    // Never unwind into the test framework's copy in the child.
    ::_exit(kChildFailed);
  }
}

inline std::string readAll(int channel) {
  std::string output;
  char chunk[256];
  for (ssize_t n; (n = ::read(channel, chunk, sizeof chunk)) > 0;) output.append(chunk, n);
  return output;
}

}  // namespace unprivileged_detail

// Runs check as user: in a child process when the tests run as root, else
// right here, as the user running them already is that user.
inline UnprivilegedRun runUnprivileged(const UnprivilegedUser& user,
                                       const std::function<std::string()>& check) {
  using Outcome = UnprivilegedRun::Outcome;
  if (::geteuid() != 0) return {Outcome::kFinished, check()};
  int channel[2];
  if (::pipe(channel) != 0) return {Outcome::kFailed, "pipe failed"};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return {Outcome::kFailed, "fork failed"};
  }
  if (child == 0) {
    ::close(channel[0]);
    unprivileged_detail::runChild(user, check, channel[1]);
  }
  ::close(channel[1]);
  std::string output = unprivileged_detail::readAll(channel[0]);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return {Outcome::kFailed, output};
  switch (WEXITSTATUS(status)) {
    case 0:
      return {Outcome::kFinished, output};
    case unprivileged_detail::kChildCannotBecomeUser:
      return {Outcome::kCannotBecomeUser, output};
    default:
      return {Outcome::kFailed, output};
  }
}

// Whether user may run the program at `path`: a build inside a folder only
// its owner may enter (as `mktemp -d` makes one) cannot be run as anyone else,
// and a test of what that user meets has nothing to show there.
inline bool canRunProgramAs(const UnprivilegedUser& user, const std::string& path) {
  const UnprivilegedRun run = runUnprivileged(
      user, [&] { return std::string(::access(path.c_str(), X_OK) == 0 ? "yes" : "no"); });
  return run.outcome == UnprivilegedRun::Outcome::kFinished && run.output == "yes";
}

}  // namespace halfblock::testing_support
