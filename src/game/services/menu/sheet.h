#pragma once

#include <string>
#include <vector>

namespace df {

/// The two columns that a player reads of the changelog or the news.
struct Sheet {
  /// Rows end at carriage returns and cells at commas, without quoting. A row is a version and `languagesCount` texts,
  /// of which the first is for the first language and the second for every other.
  static Sheet GetChangesCells(std::string_view text, int languagesCount);

  std::vector<std::string> versions;
  std::vector<std::string> changes;
};

}  // namespace df
