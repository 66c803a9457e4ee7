/*
 * Fills in TZ for the whole process, so call it before other threads start.
 */
#include "platform/disk/time_zone.h"

#include <stdlib.h>

namespace halfblock {

void pinTimeZone() {
  constexpr const char* kSystemZone = ":/etc/localtime";
  constexpr int kKeepUsersValue = 0;
  setenv("TZ", kSystemZone, kKeepUsersValue);
}

}  // namespace halfblock
