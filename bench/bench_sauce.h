#pragma once
// The SAUCE record the benchmarks' art files end with: picture n, with an
// artist and a group that repeat, as in a real pack.

#include <string>

namespace halfblock::bench {

inline std::string sauceRecord(int n) {
  std::string record = "SAUCE00";
  const auto field = [&](std::string text, std::size_t width) {
    text.resize(width, ' ');
    record += text;
  };
  field("Picture " + std::to_string(n), 35);
  field("Artist " + std::to_string(n % 17), 20);
  field("Group " + std::to_string(n % 5), 20);
  record += "19960704";
  record.resize(128, '\0');
  return record;
}

}  // namespace halfblock::bench
