#pragma once
// The four built-in pictures, as the bytes they put into video memory:
// consecutive rows of 80 Cells (character, then attribute), row 1 first.
// Showing one is a plain copy to the start of video memory, so row r of the
// image lands on screen row r and nothing else changes:
//   console.copyToVideo(0, kSelectorScreen);

#include <array>
#include <cstdint>

#include "core/cell.h"

namespace halfblock {

template <int Rows>
using ScreenImage = std::array<std::uint8_t, Rows * kRowBytes>;

inline constexpr int kSelectorScreenRows = 25;
inline constexpr int kSplashScreenRows = 25;
inline constexpr int kExitScreenRows = 16;
inline constexpr int kHelpScreenRows = 25;

// Under the selector: the key hint, the list area (rows 7-17, columns 1-13),
// the information box (rows 20-23) and the logo.
extern const ScreenImage<kSelectorScreenRows> kSelectorScreen;
// Shown while the catalogue is built at start-up.
extern const ScreenImage<kSplashScreenRows> kSplashScreen;
// Shown on the way out over rows 1-16 of a cleared screen.
extern const ScreenImage<kExitScreenRows> kExitScreen;
// The keys of the list, of a view and of playback; the whole screen.
extern const ScreenImage<kHelpScreenRows> kHelpScreen;

}  // namespace halfblock
