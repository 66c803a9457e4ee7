#pragma once
// SAUCE records for test files: the 128 bytes an art file may end with.
//
//   offset 0   5 bytes   id "SAUCE"
//          5   2 bytes   version "00"
//          7  35 bytes   title
//         42  20 bytes   author
//         62  20 bytes   group
//         82   8 bytes   date CCYYMMDD
//         90  38 bytes   sizes, types, flags (zero here)

#include <string>
#include <string_view>

namespace halfblock::testing_support {

// text cut or padded with pad to exactly width bytes
inline std::string padded(std::string_view text, std::size_t width, char pad = ' ') {
  std::string field(text.substr(0, width));
  field.resize(width, pad);
  return field;
}

struct SauceFields {
  std::string title;
  std::string author;
  std::string group;
  char pad = ' ';
  std::string id = "SAUCE";
};

inline std::string sauceRecord(const SauceFields& fields) {
  std::string record = padded(fields.id, 5) + "00" + padded(fields.title, 35, fields.pad) +
                       padded(fields.author, 20, fields.pad) +
                       padded(fields.group, 20, fields.pad) + "19940615";
  record.resize(128, '\0');
  return record;
}

}  // namespace halfblock::testing_support
