/*
 * Turns text-mode video memory into terminal output by difference: each cell is resolved to a
 * character, colours and blink, and only cells unlike drawn_ are sent. render() picks the screen
 * or, for a terminal too small, a notice; switching between them, a new size or invalidate()
 * forces a full redraw. drawn_, pen_, terminalCursor_ and cursorVisible_ mirror the terminal, so
 * code that appends bytes must update them in step, and the output must reach the terminal
 * complete and in order. Unknown colours and empty optionals mark what the mirror cannot vouch
 * for, which makes the next use send it explicitly.
 */
#include "platform/host/terminal_renderer.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/cp437.h"

namespace halfblock {

namespace {

// Private mode 2026 asks the terminal to hold its picture until the end mark, so a frame is not
// seen half drawn.
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
constexpr std::string_view kResetPen = "\x1b[0m";
constexpr std::string_view kEraseScreen = "\x1b[2J";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kWholeScreenRegion = "\x1b[r";
constexpr std::string_view kIndex =
    "\x1b"
    "D";  // down a line, scrolling at the bottom
constexpr std::string_view kReverseIndex =
    "\x1b"
    "M";  // up a line, scrolling at the top

// Colour codes that no colour has: a pen or cell whose colour is not known,
// and the foreground of a blank, which any colour draws alike.
constexpr std::uint32_t kUnknownColour = 0xFFFFFFFF;
constexpr std::uint32_t kAnyColour = 0xFFFFFFFE;

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kNoBreakSpace = 0xFF;  // drawn as a blank too
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLowerHalfBlock = 0xDC;
constexpr std::uint8_t kLeftHalfBlock = 0xDD;
constexpr std::uint8_t kRightHalfBlock = 0xDE;
constexpr std::uint8_t kUpperHalfBlock = 0xDF;

void appendNumber(std::string& out, int n) {
  // Twelve bytes are enough for a 32-bit int: the longest, -2147483648, takes eleven.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Columns and rows count from 1, as in the terminal's own sequences: on the 80 by 25 screen, (1,
// 1) is cell 0 and (80, 25) is cell 1999.
constexpr int indexOf(int column, int row) {
  return (row - 1) * kScreenColumns + (column - 1);
}

// The notice's sizes never break across lines: their blanks are held as
// this byte while the words are folded.
constexpr char kUnbreakableBlank = '\x01';
constexpr std::string_view kSpacedSign = "\x01\u00d7\x01";
constexpr std::string_view kTimesSign = "\u00d7";

std::string sizeText(int columns, int rows, std::string_view sign) {
  return std::to_string(columns) + std::string(sign) + std::to_string(rows);
}

std::string unbreakable(std::string text) {
  std::replace(text.begin(), text.end(), kUnbreakableBlank, ' ');
  return text;
}

// Characters, not bytes: a UTF-8 sequence counts once.
int columnsOf(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  }));
}

// The text cut to a number of columns, no UTF-8 sequence split.
std::string cutToColumns(const std::string& text, int columns) {
  std::string cut;
  int room = columns;
  for (char c : text) {
    const bool startsCharacter = (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
    // Only a first byte uses up room, so the last character's remaining bytes still pass. "80×25"
    // cut to 3 columns gives "80×", four bytes.
    if (startsCharacter && room-- == 0) break;
    cut += c;
  }
  return cut;
}

// Folds a paragraph's words into lines of at most `width` columns, added to
// lines; false when a word is wider than that (it then stands alone).
bool foldWords(std::string_view paragraph, int width, std::vector<std::string>& lines) {
  bool fits = true;
  std::string line;
  // At the last word find() returns npos, so end becomes the size and at moves one past it, which
  // ends the loop. An empty paragraph still adds one empty line.
  for (std::size_t at = 0; at <= paragraph.size();) {
    const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
    const std::string_view word = paragraph.substr(at, end - at);
    at = end + 1;
    fits &= columnsOf(word) <= width;
    // The 1 is the blank between words: "It is" needs 2 + 1 + 2 = 5 columns, so a width of 4 puts
    // the words on separate lines.
    if (!line.empty() && columnsOf(line) + 1 + columnsOf(word) > width) {
      lines.push_back(std::exchange(line, {}));
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  lines.push_back(line);
  return fits;
}

}  // namespace

std::vector<std::string> smallTerminalLines(TerminalSize size) {
  const std::string has = sizeText(size.columns, size.rows, kSpacedSign);
  const std::string needs = sizeText(kScreenColumns, kScreenRows, kSpacedSign);
  const std::string hasTight = sizeText(size.columns, size.rows, kTimesSign);
  const std::string needsTight = sizeText(kScreenColumns, kScreenRows, kTimesSign);
  // The longest form whose words all fit the width and whose lines fit the
  // height; the last form, cut to fit, when none does.
  const std::vector<std::vector<std::string>> forms = {
      {"Please enlarge the terminal to at least " + needs + ".", "It is " + has + " now.",
       std::string(kSmallTerminalLeave)},
      {"Please enlarge the terminal to at least " + needs + ". It is " + has + " now. " +
       std::string(kSmallTerminalLeave)},
      {"Needs " + needs + ", is " + has + ". " + std::string(kSmallTerminalLeave)},
      {"Needs " + needsTight + ", is " + hasTight + "."},
      {needsTight + " " + hasTight},
  };
  std::vector<std::string> lines;
  // At 20 columns by 1 row the first four forms each need at least two lines, so the last is
  // taken: "80×25 20×1", ten columns wide.
  for (const std::vector<std::string>& form : forms) {
    lines.clear();
    bool fits = true;
    for (const std::string& paragraph : form) fits &= foldWords(paragraph, size.columns, lines);
    if (fits && static_cast<int>(lines.size()) <= size.rows) break;
  }
  if (static_cast<int>(lines.size()) > size.rows) lines.resize(static_cast<std::size_t>(size.rows));
  // The placeholder blanks become spaces only after folding, so "80 × 25" was measured and moved
  // as one word of seven columns.
  for (std::string& line : lines) line = cutToColumns(unbreakable(line), size.columns);
  return lines;
}

void TerminalRenderer::render(const Vga& vga, TerminalSize size, std::string& out) {
  std::string body;
  if (!screenFits(size)) {
    renderNotice(size, body);
  } else {
    renderScreen(vga, size, body);
  }
  // When nothing changed, out stays as it was, without even an empty pair of update marks.
  if (body.empty()) return;
  out += kBeginUpdate;
  out += body;
  out += kEndUpdate;
}

// Only this mark is dropped; the pen, cursor and cell records are reset by the startOver() or
// renderNotice() that the next render() then runs.
void TerminalRenderer::invalidate() {
  shown_ = Shown::kUnknown;
}

TerminalRenderer::Frame TerminalRenderer::frameOf(const Vga& vga) const {
  std::array<std::uint32_t, kTextColours> codes{};
  // Cells hold finished colour codes, not palette indices, so a palette change alone makes the
  // cells using it differ from drawn_ and be redrawn.
  for (int i = 0; i < kTextColours; ++i) codes[i] = colourCode(rgbOf(vga.colourOf(i)), mode_);
  const VideoMemory& video = vga.videoMemory();
  Frame frame;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    std::uint8_t character = video[i * kCellBytes];
    const TextAttribute attribute = video[i * kCellBytes + 1];
    if (character == 0) character = kBlank;
    DrawnCell& cell = frame[i];
    cell.character = character;
    const ShownColours shown = shownColours(attribute, vga.blinkEnabled());
    cell.foreground = codes[shown.foreground];
    cell.background = codes[shown.background];
    cell.blink = shown.blink;
    drawSolidAsBlank(cell);
    if (cell.character == kBlank || cell.character == kNoBreakSpace) {
      // A blank shows no foreground, so one common code keeps a change of foreground alone from
      // causing a redraw. This follows drawSolidAsBlank(), which makes further blanks.
      cell.foreground = kAnyColour;
      cell.blink = false;
    }
  }
  return frame;
}

// A cell of one colour all over is drawn as a blank on that colour: block
// glyphs leave thin seams between rows in many fonts, backgrounds never do.
void TerminalRenderer::drawSolidAsBlank(DrawnCell& cell) {
  // A blinking full block alternates between its two colours, which a plain background cannot
  // show, so it is left to the test below.
  if (cell.character == kFullBlock && !cell.blink) {
    cell.character = kBlank;
    cell.background = cell.foreground;
    return;
  }
  const bool halfBlock = cell.character == kFullBlock || cell.character == kLowerHalfBlock ||
                         cell.character == kUpperHalfBlock || cell.character == kLeftHalfBlock ||
                         cell.character == kRightHalfBlock;
  // With both colours equal, glyph shape and blinking make no visible difference, so even a
  // blinking full block can become a blank.
  if (halfBlock && cell.foreground == cell.background) cell.character = kBlank;
}

void TerminalRenderer::renderNotice(TerminalSize size, std::string& body) {
  // The notice depends only on the size, so the same size again adds nothing to body.
  if (shown_ == Shown::kNotice && shownSize_ == size) return;
  body += kResetPen;
  body += kEraseScreen;
  const std::vector<std::string> lines = smallTerminalLines(size);
  for (int row = 1; row <= static_cast<int>(lines.size()); ++row) {
    body += "\x1b[";
    appendNumber(body, row);
    body += 'H';
    body += lines[row - 1];
  }
  body += kHideCursor;
  shown_ = Shown::kNotice;
  shownSize_ = size;
  terminalCursor_.reset();
  cursorVisible_ = false;
  // After the reset the terminal uses its default colours, which have no code here. Recording them
  // as unknown makes the next usePen() state its colours.
  pen_ = {kBlank, false, kUnknownColour, kUnknownColour};
}

void TerminalRenderer::renderScreen(const Vga& vga, TerminalSize size, std::string& body) {
  const Frame target = frameOf(vga);
  if (shown_ != Shown::kScreen || shownSize_ != size) {
    startOver(size, body);
  } else {
    // The scroll shifts drawn_ along with the terminal's rows, so it must come before
    // drawChanges(), which then sends just the remaining differences. The cursor is placed last
    // because drawing moves it.
    scroll(scrollFrom(target), size, body);
  }
  drawChanges(target, body);
  placeCursor(vga.cursor(), body);
}

void TerminalRenderer::startOver(TerminalSize size, std::string& body) {
  body += kResetPen;
  pen_ = {kBlank, false, kUnknownColour, kUnknownColour};
  // The erase takes the pen's background: black around the screen.
  usePen({kBlank, false, kAnyColour, colourCode({}, mode_)}, body);
  body += kEraseScreen;
  // No target cell has an unknown background, so each cell counts as changed and the whole screen
  // is drawn after the erase.
  for (DrawnCell& cell : drawn_) cell = {kBlank, false, kUnknownColour, kUnknownColour};
  shown_ = Shown::kScreen;
  shownSize_ = size;
  terminalCursor_.reset();
  cursorVisible_.reset();
}

bool TerminalRenderer::rowsMatch(const Frame& target, int targetRow, int shownRow) const {
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (!(target[indexOf(column, targetRow)] == drawn_[indexOf(column, shownRow)])) return false;
  }
  return true;
}

// Counts the rows that already match in place, one row lower and one row higher. If 25 distinct
// rows move up by one and a new one appears at the bottom, movedUp is 24 and staying 0: scrolling
// up leaves one row to draw.
TerminalRenderer::Scroll TerminalRenderer::scrollFrom(const Frame& target) const {
  int staying = 0;
  for (int row = 1; row <= kScreenRows; ++row) staying += rowsMatch(target, row, row) ? 1 : 0;
  if (staying == kScreenRows) return Scroll::kNone;
  int movedUp = 0;
  int movedDown = 0;
  for (int row = 1; row < kScreenRows; ++row) {
    movedUp += rowsMatch(target, row, row + 1) ? 1 : 0;
    movedDown += rowsMatch(target, row + 1, row) ? 1 : 0;
  }
  // Scrolling pays when it leaves fewer rows to draw than drawing in place.
  if (movedUp > staying && movedUp >= movedDown) return Scroll::kUp;
  if (movedDown > staying) return Scroll::kDown;
  return Scroll::kNone;
}

void TerminalRenderer::scroll(Scroll direction, TerminalSize size, std::string& body) {
  if (direction == Scroll::kNone) return;
  // The row that scrolls in is erased in the pen's background; right of our
  // 80 columns it must stay black.
  if (size.columns > kScreenColumns)
    usePen({kBlank, pen_.blink, kAnyColour, colourCode({}, mode_)}, body);
  // On a terminal taller than the screen, the scrolling region is narrowed to our rows, so that
  // the rows below stay put and the scroll happens at our last row.
  const bool ownRegion = size.rows > kScreenRows;
  if (ownRegion) {
    body += "\x1b[1;";
    appendNumber(body, kScreenRows);
    body += 'r';
    // Setting the region sends the cursor to the top left corner, and the record has to follow, or
    // the next moveTo() would start from the wrong place.
    terminalCursor_ = Position{1, 1};
  }
  const int lastRowStart = (kScreenRows - 1) * kScreenColumns;
  if (direction == Scroll::kUp) {
    // An index scrolls only from the region's bottom row, and a reverse index only from its top;
    // elsewhere they just move the cursor.
    moveTo({1, kScreenRows}, body);
    body += kIndex;
    // Source and target overlap. Rows moving towards the front are copied forwards, and rows
    // moving towards the end backwards, so that none is overwritten before it is read.
    std::copy(drawn_.begin() + kScreenColumns, drawn_.end(), drawn_.begin());
  } else {
    moveTo({1, 1}, body);
    body += kReverseIndex;
    std::copy_backward(drawn_.begin(), drawn_.begin() + lastRowStart, drawn_.end());
  }
  const int newRowStart = direction == Scroll::kUp ? lastRowStart : 0;
  for (int i = 0; i < kScreenColumns; ++i) {
    // The row that scrolled in holds nothing of the target, so it is marked unknown and
    // drawChanges() draws it in full.
    drawn_[newRowStart + i] = {kBlank, false, kUnknownColour, kUnknownColour};
  }
  if (ownRegion) {
    body += kWholeScreenRegion;
    terminalCursor_ = Position{1, 1};
  }
}

void TerminalRenderer::drawChanges(const Frame& target, std::string& body) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int i = indexOf(column, row);
      if (target[i] == drawn_[i]) continue;
      // Writing a character moves the cursor one column on, so a run of changed cells in a row
      // needs a single move.
      moveTo({column, row}, body);
      usePen(target[i], body);
      appendCp437AsUtf8(body, target[i].character);
      drawn_[i] = target[i];
      // Without autowrap the cursor stays put at the last column.
      if (column < kScreenColumns) {
        terminalCursor_ = Position{column + 1, row};
      } else {
        terminalCursor_.reset();
      }
    }
  }
}

void TerminalRenderer::placeCursor(const HardwareCursor& cursor, std::string& body) {
  const bool onScreen = cursor.column >= 1 && cursor.column <= kScreenColumns && cursor.row >= 1 &&
                        cursor.row <= kScreenRows;
  if (cursor.visible && onScreen) {
    moveTo({cursor.column, cursor.row}, body);
    // An empty optional compares unequal to both true and false, so after startOver() the show or
    // hide sequence is sent once whatever the state was.
    if (cursorVisible_ != true) body += kShowCursor;
    cursorVisible_ = true;
    return;
  }
  if (cursorVisible_ != false) body += kHideCursor;
  cursorVisible_ = false;
}

void TerminalRenderer::moveTo(Position p, std::string& body) {
  if (terminalCursor_ == p) return;
  // Going from column 5 to 8 in the same row takes the short "\x1b[3C". Other moves, and those
  // from an unknown position, name the row, and the column unless it is 1, the default.
  if (terminalCursor_ && terminalCursor_->row == p.row && terminalCursor_->column < p.column) {
    body += "\x1b[";
    appendNumber(body, p.column - terminalCursor_->column);
    body += 'C';
  } else {
    body += "\x1b[";
    appendNumber(body, p.row);
    if (p.column != 1) {
      body += ';';
      appendNumber(body, p.column);
    }
    body += 'H';
  }
  terminalCursor_ = p;
}

void TerminalRenderer::usePen(const DrawnCell& cell, std::string& body) {
  std::string sgr;
  if (cell.blink != pen_.blink) sgr += cell.blink ? "5;" : "25;";
  // For a blank the pen keeps its foreground and pen_ still records it, so the next visible glyph
  // is compared with what the terminal really has. The background has no such exception and must
  // be a real colour code.
  if (cell.foreground != kAnyColour && cell.foreground != pen_.foreground) {
    appendColour(true, cell.foreground, sgr);
    pen_.foreground = cell.foreground;
  }
  if (cell.background != pen_.background) {
    appendColour(false, cell.background, sgr);
    pen_.background = cell.background;
  }
  pen_.blink = cell.blink;
  if (sgr.empty()) return;
  // Each parameter ends in a semicolon, and the last one becomes the final letter: "25;" turns
  // into "25m". An empty sgr must return before this, as it has no last character.
  sgr.back() = 'm';
  body += "\x1b[";
  body += sgr;
}

void TerminalRenderer::appendColour(bool foreground, std::uint32_t code, std::string& sgr) const {
  appendColourParameters(sgr, code, foreground, mode_);
  // usePen() overwrites the last character of the list, so this separator must be there or a digit
  // of the colour would be lost.
  sgr += ';';
}

}  // namespace halfblock
