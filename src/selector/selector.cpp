#include "selector/selector.h"

#include <algorithm>
#include <span>
#include <string>

#include "selector/border_name.h"

namespace halfblock {

namespace {

constexpr int kToneHz = 2600;
constexpr int kToneMs = 10;

// Only a .. z become capitals; every other byte, including the 0 of an
// extended key, stays as it is.
std::uint8_t upperCased(KeyCode key) {
  const std::uint8_t c = characterOf(key);
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// The one line an archive's entry shows instead of its description, padded
// to the box's inside; empty for an entry with nothing to say.
std::string noteOf(const UnpackNote& note) {
  std::string text;
  if (note.problem != UnpackProblem::kNone) {
    text = cannotUnpackText(note.problem);
  } else if (note.cut) {
    text = cutText();
  }
  if (!text.empty()) text.resize(kNoteWidth, ' ');
  return text;
}

}  // namespace

CatalogueIndex Selector::runSelector(bool reset) {
  if (reset) state_ = {1, 1, 1, 1, 1};
  // The border and the note's row as the shell painted them, to put back
  // where no name or note shows.
  const auto border =
      console_.videoMemory().subspan(cellOffset(1, kBoxTopRow), plainBorder_.size());
  std::copy(border.begin(), border.end(), plainBorder_.begin());
  const auto noteRow =
      console_.videoMemory().subspan(cellOffset(1, kNoteRow), plainNoteRow_.size());
  std::copy(noteRow.begin(), noteRow.end(), plainNoteRow_.begin());
  drawPage(state_.pageAnchor);
  bool previousRowMarked = true;
  for (;;) {
    showHighlight(previousRowMarked);
    previousRowMarked = true;
    const KeyCode key = console_.readKeyCode();
    if (key == keys::kEnter) return state_.selection;
    if (key == keys::kEsc) return 0;
    actOn(key, previousRowMarked);
  }
}

void Selector::highlightEntry(CatalogueIndex a) {
  const Move move = showEntry(a);
  state_ = {move.first + kPageStep, move.row, a, move.row, a};
}

// The old highlight goes back to white only when the highlight moved to
// another row of the same page; a scroll keeps it on its row, and a redrawn
// page has already painted the old row white.
void Selector::showHighlight(bool previousRowMarked) {
  if (state_.previousSelection != state_.selection && state_.previousRow != state_.cursorRow &&
      previousRowMarked) {
    console_.setForeground(kListColour);
    writeRow(state_.previousRow, state_.previousSelection);
  }
  console_.setForeground(kHighlightColour);
  writeRow(state_.cursorRow, state_.selection);
  showInfo(state_.selection);
  showFullName(state_.selection);
  state_.previousSelection = state_.selection;
  state_.previousRow = state_.cursorRow;
  console_.setForeground(kListColour);
}

void Selector::actOn(KeyCode key, bool& previousRowMarked) {
  std::optional<Move> move;
  switch (key) {
    case keys::kDown:
      move = moveDown();
      break;
    case keys::kUp:
      move = moveUp();
      break;
    case keys::kHome:
      move = Move{1, 1, 1, true, true};
      break;
    case keys::kEnd:
      move = showEntry(entries());
      break;
    case keys::kPgUp:
      move = pageUp();
      break;
    case keys::kPgDn:
      move = pageDown();
      break;
    case keys::kF1:
    case kHelpCharacter:
      help_.showKeyHelp();
      return;
    default: {
      const CatalogueIndex c = findByInitial(upperCased(key));
      if (c == 0) {
        sound();
        return;
      }
      move = showEntry(c);
      break;
    }
  }
  if (move) apply(*move, previousRowMarked);
}

void Selector::apply(const Move& move, bool& previousRowMarked) {
  if (move.draw) {
    state_.pageAnchor = move.first;
    drawPage(state_.pageAnchor);
  }
  state_.selection = move.selection;
  state_.cursorRow = move.row;
  if (move.clearsMark) previousRowMarked = false;
}

// The last entry stops the highlight whatever row it is on, which matters
// only when the list is shorter than the page.
std::optional<Selector::Move> Selector::moveDown() const {
  const int s = state_.selection;
  if (s >= entries()) return std::nullopt;
  if (state_.cursorRow != kListRows)
    return Move{first(), s + 1, state_.cursorRow + 1, false, false};
  return Move{first() + 1, s + 1, kListRows, true, false};
}

std::optional<Selector::Move> Selector::moveUp() const {
  const int s = state_.selection;
  if (state_.cursorRow != 1) return Move{first(), s - 1, state_.cursorRow - 1, false, false};
  if (s == 1) return std::nullopt;
  return Move{first() - 1, s - 1, 1, true, false};
}

std::optional<Selector::Move> Selector::pageUp() const {
  const int s = state_.selection;
  const int row = state_.cursorRow;
  if (s - 2 * kPageStep >= 1) return Move{first() - kPageStep, s - kPageStep, row, true, true};
  if (s - kPageStep >= 1) return Move{1, row, row, true, true};
  return std::nullopt;
}

std::optional<Selector::Move> Selector::pageDown() const {
  const int s = state_.selection;
  const int n = entries();
  if (s + 2 * kPageStep <= n) {
    return Move{first() + kPageStep, s + kPageStep, state_.cursorRow, true, true};
  }
  if (s + kPageStep <= n) return Move{n - kPageStep, n - kPageStep, 1, true, true};
  return std::nullopt;
}

// Entry a on the top row when a full page follows it, else on its own row
// of the last page.
Selector::Move Selector::showEntry(int a) const {
  if (a + kPageStep <= entries()) return Move{a, a, 1, true, true};
  const int pageFirst = lastFirst();
  return Move{pageFirst, a, a - pageFirst + 1, true, true};
}

// The first entry of the last page; entry 1 when the whole list fits.
int Selector::lastFirst() const {
  return std::max(entries() - kPageStep, 1);
}

void Selector::sound() {
  console_.startTone(kToneHz);
  console_.delayMs(kToneMs);
  console_.stopTone();
}

CatalogueIndex Selector::findByInitial(std::uint8_t c) const {
  const int files = catalogue_.fileCount();
  for (int i = 1; i <= files; ++i) {
    const auto& name = catalogue_.fileEntry(i).name;
    if (!name.empty() && name[0] == c) return i;
  }
  return 0;
}

void Selector::drawPage(std::int32_t& anchor) {
  int pageFirst = anchor;
  if (pageFirst + kPageStep > entries()) pageFirst = lastFirst();
  anchor = pageFirst + kPageStep;
  for (int row = 1; row <= kListRows; ++row) writeRow(row, pageFirst + row - 1);
}

void Selector::showInfo(CatalogueIndex a) {
  console_.setForeground(kHighlightColour);
  // Drives, directories and indices outside the list show blank fields.
  if (a < 1 || a > catalogue_.fileCount()) {
    writeField(kAuthorField, blankText(kAuthorField.width).view());
    writeField(kTitleField, blankText(kTitleField.width).view());
    writeField(kGroupField, blankText(kGroupField.width).view());
    return;
  }
  const FileEntry& entry = catalogue_.metadataOf(a, disk_);
  console_.copyToVideo(cellOffset(1, kNoteRow), plainNoteRow_);
  writeField(kAuthorField, entry.author.view());
  writeField(kGroupField, entry.group.view());
  const std::string note = noteOf(entry.note);
  if (note.empty()) {
    writeField(kTitleField, entry.title.view());
    return;
  }
  console_.setCursor(kNoteColumn, kNoteRow);
  console_.writeGlyphs(note);
}

void Selector::showFullName(CatalogueIndex a) {
  console_.copyToVideo(cellOffset(1, kBoxTopRow), plainBorder_);
  console_.setForeground(kBorderNameColour);
  const std::string_view realName = halfblock::fullName(catalogue_, a);
  if (realName.empty()) return;
  console_.setCursor(kBorderNameColumn, kBoxTopRow);
  console_.writeGlyphs(" " + borderName(realName, kBorderNameWidth) + " ");
}

void Selector::writeRow(int listRow, int a) {
  DisplayText text = entryName(a);
  text.append(blankText(static_cast<std::int16_t>(kListWidth - text.size())).view());
  console_.setCursor(1, listRow + kListScreenOffset);
  console_.writeText(text.view());
}

void Selector::writeField(const InfoField& field, std::string_view text) {
  console_.setCursor(field.column, field.row);
  console_.writeGlyphs(text);
}

}  // namespace halfblock
