/*
 * Builds ScreenFact values, each pairing a readable description with a predicate over a
 * VtermScreen. The predicates hold copies of their arguments, so a fact can outlive the call that
 * made it and be tried again on each new state of the screen. Text is compared through textAt,
 * other facts look at one cell, a whole row or the cursor.
 */
#pragma once
// Facts about single cells and rows, named after what they say, to wait for
// with VtermSession::waitForFacts. Rows and columns count from 1.

#include <sstream>
#include <string>
#include <string_view>

#include "vterm_session.h"

namespace halfblock::e2e {

// The cells from a column on, as text (non-ASCII glyphs as '?').
inline std::string textAt(const VtermScreen& s, int column, int row, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    const char32_t ch = s.cell(c, row).character;
    // Each cell gives exactly one char, so offsets in the text match columns. A '?' in an expected
    // text therefore also matches a non-ASCII glyph.
    text += ch < 0x80 ? static_cast<char>(ch) : '?';
  }
  return text;
}

inline std::string cellName(int column, int row) {
  return "cell " + std::to_string(column) + "," + std::to_string(row);
}

inline ScreenFact textIs(int column, int row, std::string text) {
  return {cellName(column, row) + " on reads \"" + text + "\"",
          [column, row, text](const VtermScreen& s) {
            // The text's byte count sets how many cells are read, so this suits ASCII text only;
            // an empty text matches anywhere.
            return textAt(s, column, row, static_cast<int>(text.size())) == text;
          }};
}

inline ScreenFact rowHas(int row, std::string text) {
  return {
      "row " + std::to_string(row) + " holds \"" + text + "\"",
      [row, text](const VtermScreen& s) { return s.rowText(row).find(text) != std::string::npos; }};
}

inline ScreenFact characterIs(int column, int row, char32_t character) {
  // The unary plus turns the char32_t into a plain integer, which the stream prints as hex digits:
  // the full block gives "U+2588".
  return {cellName(column, row) + " is U+" + (std::ostringstream() << std::hex << +character).str(),
          [column, row, character](const VtermScreen& s) {
            return s.cell(column, row).character == character;
          }};
}

inline ScreenFact foregroundIs(int column, int row, CellRgb rgb) {
  return {cellName(column, row) + " foreground " + (std::ostringstream() << rgb).str(),
          [column, row, rgb](const VtermScreen& s) {
            return s.cell(column, row).foreground.rgb == rgb;
          }};
}

inline ScreenFact backgroundIs(int column, int row, CellRgb rgb) {
  return {cellName(column, row) + " background " + (std::ostringstream() << rgb).str(),
          [column, row, rgb](const VtermScreen& s) {
            return s.cell(column, row).background.rgb == rgb;
          }};
}

// The cell is one colour all over, drawn as a blank on that background.
inline ScreenFact solidIs(int column, int row, CellRgb rgb) {
  return {cellName(column, row) + " solid " + (std::ostringstream() << rgb).str(),
          [column, row, rgb](const VtermScreen& s) {
            const ScreenCell c = s.cell(column, row);
            // A cell left at the terminal's default background may happen to have the same rgb, so
            // the colour must also have been set explicitly.
            return c.character == U' ' && c.background.rgb == rgb && !c.background.isDefault;
          }};
}

inline ScreenFact cursorShown(bool visible) {
  return {visible ? "cursor shown" : "cursor hidden",
          [visible](const VtermScreen& s) { return s.cursor().visible == visible; }};
}

}  // namespace halfblock::e2e
