#include "data/store/StopTableWriter.h"

#include <stdexcept>

#include "platform/sql/Connection.h"

namespace data {

StopTableWriter::StopTableWriter(platform::sql::Connection& db)
    : db_(db),
      insert_(db.prepare("INSERT INTO ZD_XX (line,lineName, zd,zdname,sxx, jd,wd) VALUES (?, ?, ?, ?, ?, ?, ?)")) {}

void StopTableWriter::stop(const StopRow& row) {
  if (!storable(row)) {
    ++incomplete_;
    return;
  }
  insert_.bind(1, *row.xl).bind(2, row.xlName).bind(3, row.zd).bind(4, row.zdname).bind(5, *row.sxx);
  insert_.bind(6, row.jd).bind(7, row.wd);
  insert_.step();
  insert_.reset();
  ++stored_;
}

void StopTableWriter::restart() {
  db_.exec("DELETE FROM ZD_XX");
  stored_ = 0;
  incomplete_ = 0;
}

StopTableIndexes StopTableWriter::finish() {
  // The indexer numbered the rows 1, 2, ... as they were stored; the table
  // did so too exactly when its highest row number is the count stored (the
  // table started empty and every insert added one row above the last).
  bool numbered = false;
  {
    auto last = db_.prepare("SELECT ifnull(max(rowid), 0) FROM ZD_XX");
    numbered = last.step() && last.int64(0) == static_cast<int64_t>(stored_);
  }
  if (!numbered || indexer_.rows() != stored_)
    throw std::logic_error("the stop indexes do not describe the rows stored");
  StopTableIndexes indexes = indexer_.take();
  indexes.lines = indexer_.lines().write(db_);
  return indexes;
}

}  // namespace data
