/*
 * Saves the whole of video memory, shows the picture over it, waits for one key and copies the
 * saved bytes back.
 */
#include "key_help/key_help.h"

#include <algorithm>
#include <array>

namespace halfblock {

void KeyHelp::showKeyHelp() const {
  std::array<std::uint8_t, kScreenBytes> underneath{};
  const auto video = console_.videoMemory();
  std::copy(video.begin(), video.end(), underneath.begin());
  console_.copyToVideo(0, picture_);
  console_.readKeyCode();
  console_.copyToVideo(0, underneath);
}

}  // namespace halfblock
