#pragma once

#include <compare>

namespace platform::ui {

// A row (or item) in a section of a table or collection view.
struct IndexPath {
  int section = 0;
  int row = 0;

  static IndexPath indexPathForRow_inSection(int row, int section) { return {section, row}; }
  static IndexPath indexPathForItem_inSection(int item, int section) { return {section, item}; }
  int item() const { return row; }
  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace platform::ui
