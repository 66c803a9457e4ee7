#pragma once
// A real terminal emulator (libvterm) to replay a program's output into and
// read back as a user would see it. Rows and columns count from 1.
//
//   VtermScreen screen(80, 25);
//   screen.feed("\x1b[2;3H\x1b[38;2;255;0;0mA");
//   screen.cell(3, 2).character == U'A';
//   screen.cell(3, 2).foreground == CellRgb{255, 0, 0};
//
// The alternate screen is enabled, so a program that leaves it shows the
// primary screen again.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace halfblock::e2e {

struct CellRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const CellRgb&, const CellRgb&) = default;
};
std::ostream& operator<<(std::ostream& out, const CellRgb& c);

struct CellColour {
  CellRgb rgb;               // after the terminal's palette, whatever the form it was sent in
  bool isDefault = false;    // the terminal's default foreground or background
  std::optional<int> index;  // the palette number when it was sent as one (SGR 30-37, 38;5;n ...)
};

struct ScreenCell {
  char32_t character = U' ';  // an erased cell reads as a blank
  CellColour foreground;
  CellColour background;
  bool blink = false;
};

struct ScreenCursor {
  int column = 1;
  int row = 1;
  bool visible = true;
};

class VtermScreen {
 public:
  VtermScreen(int columns, int rows);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  void resize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  ScreenCell cell(int column, int row) const;
  // The row's characters as UTF-8, every column included.
  std::string rowText(int row) const;
  // Whether some row holds the UTF-8 text.
  bool contains(std::string_view text) const;
  ScreenCursor cursor() const;
  bool altScreen() const { return altScreen_; }
  int bells() const { return bells_; }
  // Bytes the emulator answers with (replies to queries), taken once.
  std::string takeReplies();

 private:
  struct Callbacks;
  CellColour colourOf(const void* vtermColour) const;

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int columns_;
  int rows_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  int bells_ = 0;
  std::string replies_;
};

}  // namespace halfblock::e2e
