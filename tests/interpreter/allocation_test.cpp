// A load allocates nothing but its PageBuffer. This test program replaces
// the global allocation functions with counting ones; that counter is the
// one piece of global state the replacement needs.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "art_machine.h"
#include "interpreter/load_art.h"

namespace {

struct AllocationLog {
  std::atomic<long> count{0};
  std::atomic<bool> refuse{false};
};

AllocationLog& allocationLog() {
  static AllocationLog log;
  return log;
}

void* allocate(std::size_t size) {
  AllocationLog& log = allocationLog();
  ++log.count;
  if (log.refuse) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace halfblock {
namespace {

#define ESC "\x1b"

// Every command, long and broken sequences, moves off the page and back.
std::string richArt() {
  std::string art = ESC "[2J" ESC "[u" + std::string(100, 'x') + ESC "[s";
  for (int row = 0; row < 50; ++row) {
    art += ESC "[1;33;44m" + std::string(60, '\xDB') + ESC "[0m" ESC "[K" ESC "[5a" ESC "[?7l\r\n";
  }
  art += ESC "[" + std::string(300, '9') + "m" ESC "[10;100Hz" ESC "[3A" ESC "[2B" ESC "[9C";
  art += ESC "[4D" ESC "[$1Fm" ESC "[6n" ESC "[?25h" ESC "[255;1H" ESC "[255B";
  return art;
}

TEST(AllocationTest, ALoadAllocatesOnlyItsPage) {
  const std::string art = richArt();
  // The machine is there before any file is loaded; its scripted host keeps queues.
  ArtMachine machine;
  const long before = allocationLog().count;
  {
    auto page = Page::allocate(kClassicPage);
    MemoryText text(bytesOf(art));
    loadArt(machine.interpreter, *page, text);
    ASSERT_EQ(text.bytesRead(), art.size());
  }
  EXPECT_EQ(allocationLog().count - before, 1);
}

// Memory for more rows refused: the load stops at the rows the page holds,
// which keep what was drawn, and nothing is reported.
TEST(AllocationTest, ALoadStopsWhereThePageCannotGrow) {
  std::string art;
  for (int line = 1; line <= 1000; ++line) art += "line " + std::to_string(line) + "\r\n";
  ArtMachine machine;
  auto page = Page::allocate({kScreenColumns, kDefaultRowLimit});
  ASSERT_EQ(page->heldBytes(), 400 * kRowBytes);
  MemoryText text(bytesOf(art));
  allocationLog().refuse = true;
  loadArt(machine.interpreter, *page, text);
  allocationLog().refuse = false;
  EXPECT_LT(text.bytesRead(), art.size());
  EXPECT_TRUE(machine.interpreter.pastPage());
  EXPECT_EQ(page->limitBytes(), 400 * kRowBytes);
  EXPECT_EQ(page->heldBytes(), 400 * kRowBytes);
  EXPECT_EQ(page->rowsBefore(machine.interpreter.position()), 400);
  EXPECT_EQ(page->row(400)[0], 'l');
}

TEST(AllocationTest, AFailedPageRequestGivesNoPage) {
  allocationLog().refuse = true;
  auto page = Page::allocate(kClassicPage);
  allocationLog().refuse = false;
  EXPECT_FALSE(page.has_value());
}

}  // namespace
}  // namespace halfblock
