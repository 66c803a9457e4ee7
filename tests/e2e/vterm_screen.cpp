/*
 * Replays terminal output through libvterm and reads the result back as cells. Bytes given to feed
 * change the emulator's state, while cursor visibility, screen switches, bells and query replies
 * arrive through callbacks that write into the VtermScreen object. The reading methods use
 * positions from 1 and convert to libvterm's zero-based ones; rowText and contains are built on
 * cell.
 */
#include "vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

namespace halfblock::e2e {

namespace {

// U+2580 takes the three-byte form: 0x2580 >> 12 is 2, giving E2, and the two lower groups of six
// bits give 96 and 80.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CellRgb& c) {
  return out << "rgb(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}

struct VtermScreen::Callbacks {
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean != 0;
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }
  static void output(const char* bytes, size_t length, void* user) {
    static_cast<VtermScreen*>(user)->replies_.append(bytes, length);
  }
  // The order is libvterm's: setTermProp and bell stand in its fourth and fifth slots, and an
  // event with a null slot is not reported.
  static constexpr VTermScreenCallbacks kScreen = {
      nullptr, nullptr, nullptr, &setTermProp, &bell, nullptr, nullptr, nullptr,
  };
};

VtermScreen::VtermScreen(int columns, int rows) : columns_(columns), rows_(rows) {
  vterm_ = vterm_new(rows, columns);
  if (vterm_ == nullptr) throw std::runtime_error("libvterm could not make a terminal");
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &Callbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  // The callbacks go in before the reset, so properties that the reset sets reach this object too.
  vterm_screen_set_callbacks(screen_, &Callbacks::kScreen, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  vterm_free(vterm_);
}

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void VtermScreen::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
}

CellColour VtermScreen::colourOf(const void* vtermColour) const {
  VTermColor c = *static_cast<const VTermColor*>(vtermColour);
  CellColour colour;
  // The default flags and the index are read before the conversion, which overwrites the colour in
  // place with plain RGB.
  colour.isDefault = VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c);
  if (VTERM_COLOR_IS_INDEXED(&c)) colour.index = c.indexed.idx;
  vterm_screen_convert_color_to_rgb(screen_, &c);
  colour.rgb = {c.rgb.red, c.rgb.green, c.rgb.blue};
  return colour;
}

ScreenCell VtermScreen::cell(int column, int row) const {
  VTermScreenCell c{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c)) {
    throw std::out_of_range("no such cell on the screen");
  }
  ScreenCell cell;
  // An erased cell has no character, so the blank from ScreenCell stays. Combining marks after the
  // first code point are left out.
  if (c.chars[0] != 0) cell.character = c.chars[0];
  cell.foreground = colourOf(&c.fg);
  cell.background = colourOf(&c.bg);
  cell.blink = c.attrs.blink != 0;
  return cell;
}

std::string VtermScreen::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) appendUtf8(text, cell(column, row).character);
  return text;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool VtermScreen::contains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

ScreenCursor VtermScreen::cursor() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &p);
  return {p.col + 1, p.row + 1, cursorVisible_};
}

std::string VtermScreen::takeReplies() {
  std::string replies;
  // The swap leaves replies_ empty, so no reply is handed out twice.
  replies.swap(replies_);
  return replies;
}

}  // namespace halfblock::e2e
