// The picture on the way out: a striped sun setting behind blue hills over a
// grid floor, then the version and the credit line.

#include "shell/screens/screen_art.h"
#include "shell/screens/screens.h"

namespace halfblock {

namespace {

using screen_art::ScreenArt;

// clang-format off
constexpr ScreenArt<kExitScreenRows, 4> kArt{{{
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                      ▄▄▄▄▄▄▄                                   ",
    "                                  ▄▄███████████▄▄                               ",
    "        ▄▀▀▀▀▄                  ▄█████████████████▄          ▄▄▀▀▀▄             ",
    "      ▄▀██████▀▄          ▄▄    ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀        ▄▀██████▀▄           ",
    "      ██████████▀▄      ▄▀██▄▄ ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▄▀     ▄▀██████████▀▄         ",
    "      ████████████▀▄▄▄▀▀██████▀▀▄▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀███▀▀▄ ▀▀██████████████▄▄       ",
    "      ▀▀▀▀▀▀▀▀▀▀▀▀▄▀▀▄▀▀▀▄▀▀▄▀▀█▀▀█▄██▄█▄██▄██▄█▄▀█▀▀▄▀▀▀▄▀▀▄▀▀▄▀▀▀▀▀▀▀▀▀▀▀▀▀   ",
    "      ▀▀▀█▀▀▀▀▀█▀▀▀▀▀█▀▀▀▀▀▀█▀▀▀▀▀█▀▀▀▀▀▀▀▀▀▀▀▀█▀▀▀▀▀█▀▀▀▀▀▀█▀▀▀▀▀█▀▀▀▀▀▀█▀▀▀   ",
    "      ▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄   ",
    "                                                                                ",
    "                                version 1.0                                     ",
    "                        halfblock viewer - thanks for watching                  ",
}}, {{
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                      CCCCCCC                                   ",
    "                                  DDCCCCCCCCCCCDD                               ",
    "        9bbbb9                  DDDDDDDDDDDDDDDDDDD          99bbb9             ",
    "      9b111111b9          99    5555555555555555555        9b111111b9           ",
    "      1111111111b9      9b1199 55555555555555555bbu5     9b1111111111b9         ",
    "      111111111111b999bb111111bbu555555555555555111bb9 bb1111111111111199       ",
    "      555555555555g55g555g55g858588m88m8m88m88m8m8858g555g55g55g5555555555555   ",
    "      888888888888888888888888888888ggggggggggg888888888888888888888888888888   ",
    "      88888888888888888888888888888888888888888888888888888888888888888888888   ",
    "                                                                                ",
    "                                7777777 777                                     ",
    "                        777777777 777777 7 777777 777 77777777                  ",
}}, {{
    {'b', 0x19},
    {'g', 0x58},
    {'u', 0x59},
    {'m', 0x5D},
}}};
// clang-format on

}  // namespace

// Program::shutDown clears the screen before copying this in, because its 16 rows of 160 bytes
// leave the rows below as they were. Half-block glyphs put two colours in one cell: in the hill
// row a "▄" keyed "g" becomes bytes 0xDC, 0x58, a dark grey lower half under a magenta upper half.
// Legends belong to their own picture, so "g" is 0x58 here but 0x2A in the help and selector
// screens. The version row is plain art text, not taken from kProgramVersion, and an edit to it
// must keep both blocks at 80 columns.
constinit const ScreenImage<kExitScreenRows> kExitScreen = screen_art::buildScreen(kArt);

}  // namespace halfblock
