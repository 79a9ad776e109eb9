#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/store/LineSearchIndex.h"

namespace platform::sql {
class Connection;
}

namespace data {

// Derives the line table from the stop rows while they are stored, keeping
// per line direction only what a line row needs: its first, second and last
// stop in travel order (ascending stop order for direction 0, descending for
// 1; stops of equal order in table order) and the line name of the first.
// The line rows are the ones the table would give read back line by line:
// lines in the order the stop table first names them, direction 0 before 1.
//
// Lives on the stack of the stop-table update (the thread that holds the
// database's transaction).
class LineTableBuilder {
 public:
  // One stop row, in table order.
  void add(int64_t line, int64_t sxx, int64_t zd, std::string_view name, std::optional<std::string_view> lineName);
  // Forgets every row added.
  void clear();

  // Inserts the line rows into the (emptied) line table, saying which line
  // lacks a direction ("first line = ") or has a single stop in one
  // ("seconde line = "), and gives the lines as the line search reads them.
  std::shared_ptr<const LineSearchIndex> write(platform::sql::Connection& db) const;

 private:
  struct Stop {
    int64_t zd = 0;
    std::string name;
    std::optional<std::string> lineName;
  };
  struct Direction {
    size_t count = 0;
    Stop first, second, last;
  };
  static void take(Stop& to, int64_t zd, std::string_view name, std::optional<std::string_view> lineName);

  std::vector<int64_t> lines_;                  // in the order the rows first name them
  std::unordered_map<int64_t, size_t> slotOf_;  // line code to its slot in `directions_`
  std::vector<std::array<Direction, 2>> directions_;
  // The slot of the line of the row before: a reply lists a line's rows together.
  int64_t lastLine_ = 0;
  size_t lastSlot_ = SIZE_MAX;
};

}  // namespace data
