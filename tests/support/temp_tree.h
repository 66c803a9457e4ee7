#pragma once
// A real temporary directory tree for tests that use the disk.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace halfblock::testing_support {

// A fresh directory under /tmp (short, so socket paths fit), removed with all
// it holds at the end.
class TempTree {
 public:
  TempTree() {
    std::string pattern = "/tmp/hbtest.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    namespace fs = std::filesystem;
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

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(const std::filesystem::path& relative) const {
    return root_ / relative;
  }

  void directory(const std::filesystem::path& relative) const {
    std::filesystem::create_directories(path(relative));
  }
  void file(const std::filesystem::path& relative, std::string_view bytes = "") const {
    std::filesystem::create_directories(path(relative).parent_path());
    std::ofstream out(path(relative), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void link(const std::filesystem::path& target, const std::filesystem::path& relative) const {
    std::filesystem::create_symlink(target, path(relative));
  }

 private:
  std::filesystem::path root_;
};

}  // namespace halfblock::testing_support
