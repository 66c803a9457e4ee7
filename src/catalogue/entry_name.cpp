#include "catalogue/entry_name.h"

namespace halfblock {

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
  text.append(blankText(static_cast<std::int16_t>(kEntryNameWidth - text.size())).view());
  return text;
}

}  // namespace halfblock
