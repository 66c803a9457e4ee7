// The picture shown while the catalogue is built: a large "hb" in cyan with
// a blue extrusion and shutter stripes, its pixels drifting off to the
// right, and the name and "starting...." under a rule.

#include "shell/screens/screen_art.h"
#include "shell/screens/screens.h"

namespace halfblock {

namespace {

using screen_art::ScreenArt;

// clang-format off
constexpr ScreenArt<kSplashScreenRows, 4> kArt{{{
    "                                                                                ",
    " ██████▄                ██████▄                                                 ",
    " ████████               ████████                      ▄       ▀    ·            ",
    " ████████               ████████                    █   ▄▄   ▀       ·          ",
    " ████████               ████████                 ▄ ▀       ▄       ■ ·          ",
    " ████████               ████████                   █  ▄▄                        ",
    " ████████               ████████                     ▀   ▀■                     ",
    " ████████               ████████                 █  ▀▄ ▀  ▄                     ",
    " ██████▀▀▄▄▄▄▄▄▄▄▄▄     ██████▀▀▄▄▄▄▄▄▄▄▄▄        ▄█    ▄                       ",
    " ███████████████████▄   ███████████████████▄     ▀  ▀ ▀▄    ▀▄        ■         ",
    " █████████████████████▄ █████████████████████▄            ■   ▄  ■              ",
    " ███████▀▀▀▀▀▀▀▀███████████████▀▀▀▀▀▀▀▀████████    █    ▀  ▄▀  ■ ▄ ■            ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀██       ▀▀▀▀▀▀██  ▀   ▀    ■▀                    ",
    " ████████       ████████████████       ████████      █                          ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀██       ▀▀▀▀▀▀██           ▀             ·       ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀██       ▀▀▀▀▀▀██                                 ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀██       ▀▀▀▀▀▀██-──────────────────────────────- ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀██       ▀▀▀▀▀▀██                                 ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀▀█▄▄▄▄▄▄▄▀▀▀▀▀▀██ h a l f b l o c k   v i e w e r ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀██     starting....                ",
    " ▀▀▀▀▀▀██       ▀▀▀▀▀▀██▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█▀▀▀█                                 ",
    "  ▀▀▀▀▀▀█        ▀▀▀▀▀▀█ ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█                                    ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
}}, {{
    "                                                                                ",
    " FFFFFF9                FFFFFF9                                                 ",
    " BBBBBB91               BBBBBB91                      B       3    9            ",
    " BBBBBB91               BBBBBB91                    B   33   3       9          ",
    " BBBBBB91               BBBBBB91                 B B       3       9 9          ",
    " BBBBBB91               BBBBBB91                   B  B3                        ",
    " BBBBBB91               BBBBBB91                     B   33                     ",
    " BBBBBB91               BBBBBB91                 B  BB 3  3                     ",
    " 333333vu3333333333     333333vu3333333333        BB    3                       ",
    " 33333333333333333391   33333333333333333391     B  B B3    33        1         ",
    " 3333333333333333333339 3333333333333333333339            3   3  9              ",
    " 3333339bbbbbbbb333333913333339bbbbbbbb33333391    B    3  33  9 9 9            ",
    " uuuuuu91       uuuuuu91uuuuuu91       uuuuuu91  B   B    33                    ",
    " 33333391       3333339133333391       33333391      B                          ",
    " uuuuuu91       uuuuuu91uuuuuu91       uuuuuu91           3             1       ",
    " cccccc91       cccccc91cccccc91       cccccc91                                 ",
    " cccccc91       cccccc91cccccc91       cccccc913BBBBBBBBB3333333333388888888888 ",
    " cccccc91       cccccc91cccccc91       cccccc91                                 ",
    " cccccc91       cccccc91ccccccb11111111cccccc91 BBBBBBBBBBBBBBBBB   88888888888 ",
    " cccccc91       cccccc91ccccccccccccccccccccc91     888888887777                ",
    " cccccc91       cccccc91cccccccccccccccccc9bbb1                                 ",
    "  9bbbbb1        9bbbbb1 9bbbbbbbbbbbbbbbbb1                                    ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
}}, {{
    {'c', 0x13},
    {'b', 0x19},
    {'u', 0x31},
    {'v', 0x39},
}}};
// clang-format on

}  // namespace

// The picture is worked out while compiling: constinit refuses an initializer that would need to
// run at start-up, so buildScreen has to stay usable in a constant expression for everything kArt
// holds. Glyphs and colours are two grids matched column by column, so a change in one needs the
// same column kept in the other. In the "starting...." row, for example, the eight letters stand
// over 88888888 and the four dots over 7777. The last block pairs four keys with a byte each, and
// the 4 in kArt's type matches it. Case counts there: b is listed with 0x19, B is not listed.
constinit const ScreenImage<kSplashScreenRows> kSplashScreen = screen_art::buildScreen(kArt);

}  // namespace halfblock
