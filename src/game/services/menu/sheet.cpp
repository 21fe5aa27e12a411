/*
 * Cuts comma-separated text into version names and the change texts of one language.
 */
#include "game/services/menu/sheet.h"

#include "platform/core/strings.h"
#include "platform/localization/localization.h"

namespace df {

Sheet Sheet::GetChangesCells(std::string_view text, int languagesCount) {
  const std::vector<std::string> cells = Split(ReplaceAll(text, "\r", ","), ',');
  const std::size_t column = Localization::CurrentLanguage() == 0 ? 1 : 2;
  Sheet sheet;
  // With two languages the step is 3: versions are at cells 0, 3, 6 and texts at 1, 4, 7 or 2, 5,
  // 8.
  for (std::size_t row = 0; row < cells.size(); row += languagesCount + 1) {
    // With "\r\n" line ends the "\n" stays at the head of the next row's version, hence its
    // removal.
    sheet.versions.push_back(ReplaceAll(cells[row], "\n", ""));
    if (row + column < cells.size()) sheet.changes.push_back(cells[row + column]);
  }
  return sheet;
}

}  // namespace df
