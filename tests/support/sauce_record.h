#pragma once
// SAUCE records for test files: the 128 bytes an art file may end with.
//
//   offset 0   5 bytes   id "SAUCE"
//          5   2 bytes   version "00"
//          7  35 bytes   title
//         42  20 bytes   author
//         62  20 bytes   group
//         82   8 bytes   date CCYYMMDD
//         90   4 bytes   file size (zero here)
//         94   1 byte    data type
//         95   1 byte    file type
//         96   8 bytes   type information: TInfo1 as given (for text its
//                        width), the rest zero
//        104   1 byte    comment lines
//        105   1 byte    flags
//        106  22 bytes   font name (zero here)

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
  unsigned char dataType = 0;
  unsigned char fileType = 0;
  unsigned char comments = 0;
  unsigned char flags = 0;
  unsigned short typeInfo1 = 0;  // TInfo1
};

// A comment block of n lines as it stands before a record.
inline std::string commentBlock(int lines, std::string_view id = "COMNT") {
  return std::string(id) + std::string(static_cast<std::size_t>(lines) * 64, 'c');
}

inline std::string sauceRecord(const SauceFields& fields) {
  std::string record = padded(fields.id, 5) + "00" + padded(fields.title, 35, fields.pad) +
                       padded(fields.author, 20, fields.pad) +
                       padded(fields.group, 20, fields.pad) + "19940615";
  record.resize(128, '\0');
  record[94] = static_cast<char>(fields.dataType);
  record[95] = static_cast<char>(fields.fileType);
  record[96] = static_cast<char>(fields.typeInfo1 & 0xFF);  // little-endian
  record[97] = static_cast<char>(fields.typeInfo1 >> 8);
  record[104] = static_cast<char>(fields.comments);
  record[105] = static_cast<char>(fields.flags);
  return record;
}

}  // namespace halfblock::testing_support
