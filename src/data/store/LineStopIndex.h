#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace data {

// Where the stops of each line direction lie in the stop table: the rows of
// every (line, direction) pair, in table order, kept as runs of consecutive
// rows (a reply lists a line's stops together, so a line direction is mostly
// one run). A line's stops are then read by row number and put in travel
// order in memory, instead of through an index on (line, direction, order)
// that every stop-table update would have to sort. Only rows whose line and
// direction are integers are kept: no other row is ever equal to a line code
// and direction asked for.
//
// Built from the rows as they are stored or read from the table, and
// replaced whenever the table changes; the rows it points to are checked
// when read. Immutable once built and shared
// (`std::shared_ptr<const LineStopIndex>`); any thread may read it.
class LineStopIndex {
 public:
  // Rows `first` to `first + count - 1` of one line direction.
  struct Run {
    int64_t line = 0;
    int64_t sxx = 0;
    int64_t first = 0;
    int64_t count = 0;
  };

  // Collects the rows in table order (ascending row numbers).
  class Builder {
   public:
    void add(int64_t line, int64_t sxx, int64_t rowid);
    // A row the index cannot place: the index will not know any line's rows.
    void addUnknown() { known_ = false; }
    std::shared_ptr<const LineStopIndex> finish();

   private:
    std::vector<Run> runs_;
    bool known_ = true;
  };

  // The runs of rows of line `line` in direction `sxx`, in table order (none
  // when the table holds no such row); absent when the database must be asked.
  std::optional<std::vector<Run>> rowsOf(int64_t line, int64_t sxx) const;

 private:
  std::vector<Run> runs_;  // grouped by (line, sxx), each group in table order
  bool known_ = true;
};

}  // namespace data
