#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/LineBean.h"

namespace platform::sql {
class Statement;
}

namespace data {

// The rows of the line table in table order, ready as lines, searched in
// memory with LIKE's rules: opening the line search and each keystroke in
// it copy lines out of memory instead of reading and splitting every row of
// the table. The database stays the source of truth: the index is built from
// the rows as they are stored, or read from the table, and replaced whenever
// the table changes.
//
// Immutable once built and shared (`std::shared_ptr<const LineSearchIndex>`);
// any thread may read it.
class LineSearchIndex {
 public:
  // One row of `line_info` as stored; an absent name is NULL.
  struct Row {
    int64_t gid = 0;
    int64_t lineCode = 0;
    int64_t sxx = 0;
    std::optional<std::string> lineName;
    std::string beginText;  // first stop, ";", second stop
    std::string endStation;
  };

  class Builder {
   public:
    void add(Row row);
    // A row LIKE cannot be matched against in memory (a name that is not
    // UTF-8 or holds a NUL): every text search goes to the database.
    void addUnmatchable() { exact_ = false; }
    std::shared_ptr<const LineSearchIndex> finish();

   private:
    std::shared_ptr<LineSearchIndex> index_ = std::make_shared<LineSearchIndex>();
    bool exact_ = true;
  };

  // The row under a statement that selects every column of `line_info`.
  static Row readRow(const platform::sql::Statement& st);
  // The line a row stands for, as the line queries hand it out.
  static LineBean line(const Row& row);

  size_t size() const { return lines_.size(); }
  // Every line, in table order.
  const std::vector<LineBean>& all() const { return lines_; }
  // The lines whose name begins with `text` as LIKE "text%" finds them, in
  // table order; absent when the text must be searched by the database.
  std::optional<std::vector<LineBean>> search(std::string_view text) const;

 private:
  std::vector<LineBean> lines_;
  std::vector<std::optional<std::string>> foldedNames_;  // absent for a NULL name
  bool exact_ = true;
};

// A begin text "first;second" split at its first ";": the first stop, and the
// second (possibly empty, possibly holding further ";") when there is a ";".
void splitBeginText(const std::string& text, std::optional<std::string>& begin, std::optional<std::string>& second);

}  // namespace data
