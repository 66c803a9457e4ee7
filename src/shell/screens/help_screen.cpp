// The screen of keys, shown over the list or a view by F1 or "?": the name
// in spaced letters beside two keycaps, a rule, the keys of the list and of
// a view side by side, those of a playing view below, and a strip of the
// colours as bright-over-dark swatches beside "any key goes back".

#include "shell/screens/screen_art.h"
#include "shell/screens/screens.h"

namespace halfblock {

namespace {

using screen_art::ScreenArt;

// clang-format off
constexpr ScreenArt<kHelpScreenRows, 8> kArt{{{
    "                                                                                ",
    "                                                       ▄▄▄▄▄▄    ▄▄▄▄▄▄         ",
    "  h a l f b l o c k   k e y s                            F1   or    ?           ",
    "                                                       ▀▀▀▀▀▀    ▀▀▀▀▀▀         ",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "                                                                                ",
    "  in the list                             in a view                             ",
    "  ───────────                             ─────────                             ",
    "  ↑ ↓        one entry up or down         ↑ ↓        a row up or down           ",
    "  PgUp PgDn  ten entries up or down       PgUp PgDn  a screen up or down        ",
    "  Home End   the first or last entry      Home End   the top or the last screen ",
    "  a letter   the first file with it       ← →        40 columns on wide pictures",
    "  Enter      view, or change directory    p          play at the line rate      ",
    "  Esc        leave halfblock              Esc        back to the list           ",
    "  F1 ?       this screen                  F1 ?       this screen                ",
    "                                                                                ",
    "  while a view plays                                                            ",
    "  ──────────────────                                                            ",
    "  + -        a faster or slower rate      Space      pause, or go on            ",
    "  Esc        back to the list             any other  the rest at once           ",
    "                                                                                ",
    "  Ctrl-C leaves at once, wherever you are.                                      ",
    "                                                                                ",
    "  any key goes back                      ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀",
    "                                                                                ",
}}, {{
    "                                                                                ",
    "                                                       777777    777777         ",
    "  BBBBBBBBBBBBBBBBB   3333333                          kkkkkk 88 kkkkkk         ",
    "                                                       888888    888888         ",
    "FEEEE6E6666666666666666688888888888888888888888888888888888888888888888888888888",
    "                                                                                ",
    "  FFFFFFFFFFF                             FFFFFFFFF                             ",
    "  88888888888                             888888888                             ",
    "  EEE                                     EEE                                   ",
    "  EEEEEEEEE                               EEEEEEEEE                             ",
    "  EEEEEEEE                                EEEEEEEE                              ",
    "  EEEEEEEE                                EEE                                   ",
    "  EEEEE                                   E                                     ",
    "  EEE                                     EEE                                   ",
    "  EEEE                                    EEEE                                  ",
    "                                                                                ",
    "  FFFFFFFFFFFFFFFFFF                                                            ",
    "  888888888888888888                                                            ",
    "  EEE                                     EEEEE                                 ",
    "  EEE                                     EEEEEEEEE                             ",
    "                                                                                ",
    "  EEEEEE                                                                        ",
    "                                                                                ",
    "  88888888888888888                      8888 bbbb gggg cccc rrrr mmmm yyyy llll",
    "                                                                                ",
}}, {{
    {'b', 0x19},
    {'g', 0x2A},
    {'c', 0x3B},
    {'r', 0x4C},
    {'m', 0x5D},
    {'y', 0x6E},
    {'l', 0x7F},
    {'k', 0x70},
}}};
// clang-format on

}  // namespace

// constinit makes the build run buildScreen, so a throw inside it is a compile error and the
// finished bytes exist before any code runs. Colour rows are measured in bytes and glyph rows in
// code points, so keys stay ASCII while glyphs may take several bytes. The first "↑", at row 8,
// column 2 counting from 0, is E2 86 91 in UTF-8; it decodes to U+2191 and is stored as 0x18 at
// offset 8 * 160 + 2 * 2 = 1284, with its key "E" as 0x0E at 1285. Legend keys must avoid 0-9, A-F
// and the blank, which attributeOf resolves first; lower-case "b" and "c" are free.
constinit const ScreenImage<kHelpScreenRows> kHelpScreen = screen_art::buildScreen(kArt);

}  // namespace halfblock
