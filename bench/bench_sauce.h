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

// The record of an ANSi text of `columns` columns (data type 1, file type
// 1, TInfo1 the width), which gives the page its width.
inline std::string textRecord(int n, int columns) {
  std::string record = sauceRecord(n);
  record[94] = 1;
  record[95] = 1;
  record[96] = static_cast<char>(columns & 0xFF);  // little-endian
  record[97] = static_cast<char>(columns >> 8);
  return record;
}

}  // namespace halfblock::bench
