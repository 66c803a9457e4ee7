// The picture under the selector. The left side is the working area: the
// key hint, the list (rows 7-17, columns 1-13, blank for the entry names),
// the ornament column 14 beside it, the rules above and below, and the
// information box whose value fields (white, blank) take the author, title
// and group. The right side is the logo: "halfblock" in green with its
// reflection, the spaced word "v i e w e r", the version, and a strip of the
// sixteen colours as bright-over-dark swatches.

#include "shell/screens/screen_art.h"
#include "shell/screens/screens.h"

namespace halfblock {

namespace {

using screen_art::ScreenArt;

// clang-format off
constexpr ScreenArt<kSelectorScreenRows, 8> kArt{{{
    "                                                                                ",
    "                  ██▄             ██▄▄████▄██▄     ██▄               ██▄        ",
    "▲/▼ select        ███             ██████▀▀▀███     ███               ███        ",
    "                  ███             ██████   ███     ███               ███        ",
    "filename:         ██████▄ ██████▄ ███████▄ ██████▄ ███▄█████▄ ▄█████▄███ ▄█▀▄   ",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀░    ███▀▀███ ▀▀▀▀█████████▀▀ ███▀▀█████████▀▀██████▀▀▀▀██▄█▀█▀    ",
    "             ▒    ███  ███▄█████████████   ███  █████████  ██████    ██▀█▄      ",
    "             ▓    ███  ██████▀▀█████████   ███  █████████  ██████    ███ ▀█▄    ",
    "             ░    ███  ███▀█████████████   ██████▀████▀█████▀█▀█████▄███  ███   ",
    "             ▒     ▀▀   ▀▀  ▀▀▀▀▀▀ ▀▀ ▀▀    ▀▀▀▀▀▀  ▀▀  ▀▀▀▀▀   ▀▀▀▀▀ ▀▀   ▀▀   ",
    "             ▓    ▀▀   ▀▀  ▀▀▀▀▀▀ ▀▀ ▀▀    ▀▀▀▀▀▀  ▀▀  ▀▀▀▀▀   ▀▀▀▀▀ ▀▀   ▀▀    ",
    "             ▓    ▀▀   ▀▀ ▀▀   ▀▀ ▀▀ ▀▀    ▀▀   ▀▀ ▀▀ ▀▀   ▀▀ ▀▀     ▀▀   ▀▀    ",
    "             ▒    ▀▀   ▀▀ ▀▀▀▀▀▀▀ ▀▀ ▀▀    ▀▀   ▀▀ ▀▀ ▀▀   ▀▀ ▀▀     ▀▀ ▀▀      ",
    "             ░    ▀▀   ▀▀      ▀▀ ▀▀ ▀▀    ▀▀   ▀▀ ▀▀ ▀▀   ▀▀ ▀▀     ▀▀▀▀       ",
    "             ▓    ▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀ ▀▀ ▀▀▀▀  ▀▀▀▀▀▀▀ ▀▀ ▀▀▀▀▀▀▀ ▀▀▀▀▀▀ ▀▀  ▀▀     ",
    "             ▒    ▀▀              ▀▀ ▀▀    ▀▀      ▀▀                ▀▀         ",
    "             ░      ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ v i e w e r ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀             ",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀                           version                                ",
    "file information:                          1.0                                  ",
    "┌──────────────────────────────────┐                                            ",
    "│artist:                           │  ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀   ",
    "│description:                      │                                            ",
    "│group:                            │                                            ",
    "                                                                                ",
    "                                                                                ",
}}, {{
    "                                                                                ",
    "                  FF2             FF2FFFFF2FF2     FF2               FF2        ",
    "878 777777        AA2             AA2AA2222AA2     AA2               AA2        ",
    "                  AA2             AA2AA2   AA2     AA2               AA2        ",
    "777777777         FFFFFFA FFFFFFA FF2FFFF2 FFFFFFA FF2AFFFFFA AFFFFF2FF2 AFw2   ",
    "FEEEE6E6666666    AA222AA2 2222AA2AA2AA222 AA222AA2AA2AA222AA2AA22222AAgAg22    ",
    "FFFFFFFFFFFFF6    AA2  AA2AAAAAAA2AA2AA2   AA2  AA2AA2AA2  AA2AA2    AAgAg      ",
    "FFFFFFFFFFFFF6    AA2  AA2AA222AA2AA2AA2   AA2  AA2AA2AA2  AA2AA2    AA2 AAA    ",
    "FFFFFFFFFFFFFy    AA2  AA2AAAAAAA2AA2AA2   AAAAAAg2AA2AAAAAAg2AAAAAA2AA2  AA2   ",
    "FFFFFFFFFFFFFy     22   22  222222 22 22    222222  22  22222   22222 22   22   ",
    "FFFFFFFFFFFFFy    22   22  222222 22 22    222222  22  22222   22222 22   22    ",
    "FFFFFFFFFFFFFy    22   22 22   22 22 22    22   22 22 22   22 22     22   22    ",
    "FFFFFFFFFFFFFy    22   22 2222222 22 22    22   22 22 22   22 22     22 22      ",
    "FFFFFFFFFFFFFy    88   88      88 88 88    88   88 88 88   88 88     8888       ",
    "FFFFFFFFFFFFF6    8888888 8888888 88 8888  8888888 88 8888888 888888 88  88     ",
    "FFFFFFFFFFFFF6    88              88 88    88      88                88         ",
    "FFFFFFFFFFFFF6      88888888222222AAA AAAAAAAAAAA AAA22222288888888             ",
    "FEEEE6E6666666                           2222222                                ",
    "7777 777777777777                          333                                  ",
    "EEFF77778888888888888888888888888878                                            ",
    "E7777778FFFFFFFFFFFFFFFFFFFFFFFFFFF8  8888 bbbb gggg cccc rrrr mmmm yyyy llll   ",
    "7777777777778FFFFFFFFFFFFFFFFFFFFFF8                                            ",
    "8777778FFFFFFFFFFFFFFFFFFFFFFFFFFFF8                                            ",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
}}, {{
    {'b', 0x19},
    {'g', 0x2A},
    {'w', 0x2F},
    {'c', 0x3B},
    {'r', 0x4C},
    {'m', 0x5D},
    {'y', 0x6E},
    {'l', 0x7F},
}}};
// clang-format on

}  // namespace

// Program::mainLoop copies this in before every runSelector call, and its 25 full rows overwrite
// what the last view left there. The extern declaration in screens.h must stay included: a const
// at namespace scope would otherwise be local to this file and program.cpp could not link to it.
// If a row is dropped from either block, the array's last string is empty and the width checks
// stop the build. Swatch n, from 0 to 7, has attribute 0x11 * n + 8, so a "▀" shows bright colour
// n + 8 over dark colour n: n = 2 gives 0x2A, light green over green.
constinit const ScreenImage<kSelectorScreenRows> kSelectorScreen = screen_art::buildScreen(kArt);

}  // namespace halfblock
