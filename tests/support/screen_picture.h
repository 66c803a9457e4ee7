#pragma once
// Screen pictures: what tests read off video memory, and the golden files
// they compare whole screens with.
//
// A picture has one line per screen row, "text|colours":
//   text    - the row's 80 characters in UTF-8, each the Unicode form of its
//             code page 437 byte (byte 0 shows as a blank);
//   colours - one key per cell, or a single key when the whole row has one
//             attribute: a blank is 0x07, a hex digit another colour on
//             black ("F" is 0x0F), and a letter an attribute with a
//             background, looked up in the legend.
// After the rows, when any letter was used, one line "legend a=1F b=4E ...",
// letters given in the order the attributes first appear.
//
// Golden files live under tests/ and are compared with matchesGolden. A
// missing reference fails and writes the picture beside it as NAME.new; it
// fails again on every run until a person has looked at NAME.new and renamed
// it to NAME. A mismatch writes NAME.actual beside the reference. With
// HALFBLOCK_UPDATE_GOLDEN=1 in the environment every compared reference is
// rewritten instead.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/cell.h"

namespace halfblock::testing_support {

using VideoBytes = std::span<const std::uint8_t>;

// One cell of video memory, 1-based column and row.
struct VideoCell {
  std::uint8_t character = 0;
  TextAttribute attribute = 0;
  friend bool operator==(const VideoCell&, const VideoCell&) = default;
};

VideoCell cellAt(VideoBytes video, int column, int row);
// The character bytes of `width` cells from a place, as they stand.
std::string textAt(VideoBytes video, int column, int row, int width);

// "text|colours" of `width` cells of one row, from a column.
std::string rowPicture(VideoBytes video, int row, int column = 1, int width = kScreenColumns);
// Rows first to last (all rows the bytes hold, by default) with the legend.
std::string screenPicture(VideoBytes video, int firstRow = 1, int lastRow = 0);

// Compares a picture with the golden file tests/<path>, or rewrites it when
// HALFBLOCK_UPDATE_GOLDEN=1.
::testing::AssertionResult matchesGolden(const std::string& picture, std::string_view path);

enum class GoldenUse { kCompare, kRewrite };
// The same for a reference anywhere, used as asked.
::testing::AssertionResult matchesGoldenFile(const std::string& picture,
                                             const std::filesystem::path& reference, GoldenUse use);

}  // namespace halfblock::testing_support
