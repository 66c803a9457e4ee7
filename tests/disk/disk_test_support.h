#pragma once
// Real temporary directory trees for the disk tests, drive maps over them,
// and a way to run a check as an unprivileged user.

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/disk.h"

namespace halfblock::disk_test {

namespace fs = std::filesystem;

inline constexpr int kDriveA = 0;
inline constexpr int kDriveB = 1;
inline constexpr int kDriveC = 2;
inline constexpr int kDriveD = 3;

// A fresh directory under /tmp (short, so socket paths fit), removed with all
// it holds at the end.
class TempTree {
 public:
  TempTree() {
    std::string pattern = "/tmp/hbdisk.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code error;
    // Directories a test made read-only or unsearchable must open again to be removed.
    for (auto it = fs::recursive_directory_iterator(root_, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
      }
    }
    fs::remove_all(root_, error);
  }

  const fs::path& root() const { return root_; }
  fs::path path(std::string_view relative) const { return root_ / relative; }

  void directory(std::string_view relative) const { fs::create_directories(path(relative)); }
  void file(std::string_view relative, std::string_view bytes = "") const {
    fs::create_directories(path(relative).parent_path());
    std::ofstream out(path(relative), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void link(std::string_view target, std::string_view relative) const {
    fs::create_symlink(target, path(relative));
  }

 private:
  fs::path root_;
};

// A: tree/a, C: tree/c, D: tree/d; B: and the rest unmapped.
inline DriveMap drivesACD(const TempTree& tree) {
  DriveMap drives;
  drives.roots[kDriveA] = tree.path("a");
  drives.roots[kDriveC] = tree.path("c");
  drives.roots[kDriveD] = tree.path("d");
  for (const char* root : {"a", "c", "d"}) tree.directory(root);
  return drives;
}

// Every entry a search reports, as "NAME attribute", checking that the search
// ends with status 18; or "status N" when findFirst fails.
inline std::vector<std::string> searchAll(Disk& disk, std::uint8_t mask = file_attribute::kAnyEntry,
                                          std::string_view pattern = "*.*") {
  std::vector<std::string> reported;
  SearchResult result;
  int status = disk.findFirst(pattern, mask, result);
  while (status == io_status::kOk) {
    reported.push_back(std::string(result.name.view()) + " " + std::to_string(result.attribute));
    status = disk.findNext(result);
  }
  if (status != io_status::kNoMoreFiles) reported.push_back("status " + std::to_string(status));
  return reported;
}

// The names of the normal files a search of the current directory reports.
inline std::vector<std::string> fileNames(Disk& disk) {
  std::vector<std::string> names;
  SearchResult result;
  for (int status = disk.findFirst("*.*", 0, result); status == io_status::kOk;
       status = disk.findNext(result)) {
    names.emplace_back(result.name.view());
  }
  return names;
}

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

// Runs body as that user, in a child process when the tests run as root;
// returns what body returned, or nothing when there is no such user.
inline std::optional<std::string> runUnprivileged(const std::function<std::string()>& body) {
  const auto user = unprivilegedUser();
  if (!user) return std::nullopt;
  if (::geteuid() != 0) return body();
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const bool dropped =
        ::setgroups(0, nullptr) == 0 && ::setgid(user->gid) == 0 && ::setuid(user->uid) == 0;
    const std::string output = dropped ? body() : std::string();
    const bool written =
        ::write(pipeEnds[1], output.data(), output.size()) == static_cast<ssize_t>(output.size());
    ::_exit(dropped && written ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string output;
  char chunk[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + output;
  return output;
}

}  // namespace halfblock::disk_test
