// Naming the time zone once at start.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/disk/time_zone.h"
#include "support/case_name.h"

namespace halfblock {
namespace {

using testing_support::caseName;

// An empty before means TZ is unset, which differs from a TZ set to the empty string.
struct ZoneCase {
  std::string name;
  std::optional<std::string> before;
  std::string after;
  friend void PrintTo(const ZoneCase& row, std::ostream* out) { *out << row.name; }
};

const std::vector<ZoneCase> kZoneCases = {
    {"UnsetNamesTheSystemZoneFile", std::nullopt, ":/etc/localtime"},
    {"TheUsersZoneStays", "Europe/Paris", "Europe/Paris"},
    {"AnEmptyZoneStays", "", ""},
};

// Puts the test process's TZ back as it was.
class SavedZone {
 public:
  SavedZone() {
    // Copies the text, because the pointer from getenv need not survive a later setenv or
    // unsetenv.
    if (const char* zone = getenv("TZ")) saved_ = zone;
  }
  SavedZone(const SavedZone&) = delete;
  SavedZone& operator=(const SavedZone&) = delete;
  // Runs on an early return from a failed assertion too, so later tests see the zone they started
  // with.
  ~SavedZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> saved_;
};

class TimeZone : public ::testing::TestWithParam<ZoneCase> {};

// A TZ that is set, even to nothing, must come through unchanged; only a missing one is filled in.
TEST_P(TimeZone, IsPinnedUnlessTheUserSetIt) {
  const SavedZone saved;
  if (GetParam().before) {
    setenv("TZ", GetParam().before->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  pinTimeZone();
  const char* zone = getenv("TZ");
  // Stops here on null, from which the string below could not be built.
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(std::string(zone), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Disk, TimeZone, ::testing::ValuesIn(kZoneCases), caseName<ZoneCase>);

}  // namespace
}  // namespace halfblock
