/*
 * Splits the index range in two, file table first and directories after it, to find an entry's
 * padded short name or its differing real name.
 */
#include "catalogue/entry_name.h"

namespace halfblock {

namespace {

template <typename Entry>
std::string_view realNameIfOther(const Catalogue& catalogue, const Entry& entry) {
  // The view points into the catalogue's longNames, so it holds only while those stay unchanged.
  const std::string_view real = catalogue.longName(entry.longName);
  return entry.name == real ? std::string_view() : real;
}

}  // namespace

DisplayText entryName(const Catalogue& catalogue, CatalogueIndex a) {
  const int entries = catalogue.entryCount;
  const int tableEntries = entries - catalogue.dirCount;  // files and drive entries
  DisplayText text;
  if (a > tableEntries && a <= entries) {
    text = catalogue.dirEntry(a - tableEntries).name;
    text.append('\\');
  } else if (a >= 1 && a <= tableEntries) {
    text = catalogue.fileEntry(a).name;
  }
  // The subtraction is unsigned: for a 13-character text 12 - 13 wraps, the cast makes it -1, and
  // blankText then gives nothing.
  text.append(blankText(static_cast<std::int16_t>(kEntryNameWidth - text.size())).view());
  return text;
}

// A drive entry's real name is empty, so it never shows one.
std::string_view fullName(const Catalogue& catalogue, CatalogueIndex a) {
  const int entries = catalogue.entryCount;
  const int tableEntries = entries - catalogue.dirCount;
  if (a > tableEntries && a <= entries) {
    return realNameIfOther(catalogue, catalogue.dirEntry(a - tableEntries));
  }
  if (a >= 1 && a <= tableEntries) return realNameIfOther(catalogue, catalogue.fileEntry(a));
  return {};
}

}  // namespace halfblock
