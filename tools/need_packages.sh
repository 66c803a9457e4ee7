#!/bin/sh
# Makes sure the Debian/Ubuntu packages named as arguments are installed:
# installs the missing ones with apt-get, or, where there is no apt-get,
# names them and fails, so the build never fails obscurely later on.
#
#   tools/need_packages.sh cmake ninja-build g++
set -u

# Whether a package is there: dpkg knows, else the command or the
# pkg-config module it provides answers.
present() {
  if command -v dpkg-query >/dev/null 2>&1; then
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"
    return
  fi
  case "$1" in
    ninja-build) command -v ninja >/dev/null 2>&1 ;;
    libgtest-dev) pkg-config --exists gtest 2>/dev/null ;;
    libgmock-dev) pkg-config --exists gmock 2>/dev/null ;;
    libbenchmark-dev) pkg-config --exists benchmark 2>/dev/null ;;
    libvterm-dev) pkg-config --exists vterm 2>/dev/null ;;
    libarchive-dev) pkg-config --exists libarchive 2>/dev/null ;;
    libxml2-dev) pkg-config --exists libxml-2.0 2>/dev/null ;;
    nettle-dev) pkg-config --exists nettle 2>/dev/null ;;
    libacl1-dev) pkg-config --exists libacl 2>/dev/null ;;
    liblzma-dev) pkg-config --exists liblzma 2>/dev/null ;;
    libzstd-dev) pkg-config --exists libzstd 2>/dev/null ;;
    liblz4-dev) pkg-config --exists liblz4 2>/dev/null ;;
    libbz2-dev) pkg-config --exists bzip2 2>/dev/null ;;
    zlib1g-dev) pkg-config --exists zlib 2>/dev/null ;;
    *) command -v "$1" >/dev/null 2>&1 ;;
  esac
}

missing=""
for package in "$@"; do
  present "$package" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "missing:$missing" >&2
  echo "There is no apt-get here: install these (Debian names; your system's may differ) and run make again." >&2
  exit 1
fi
echo "installing:$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# shellcheck disable=SC2086 # one word per package
$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
