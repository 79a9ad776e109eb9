#include "data/store/StopTableWriter.h"

#include <stdexcept>

#include "platform/sql/Connection.h"

namespace data {

namespace {

constexpr const char* kInsertColumns = "INSERT INTO ZD_XX (line,lineName, zd,zdname,sxx, jd,wd) VALUES ";
constexpr const char* kRowValues = "(?, ?, ?, ?, ?, ?, ?)";
constexpr int kColumns = 7;

std::string insertOf(size_t rows) {
  std::string sql = kInsertColumns;
  for (size_t i = 0; i < rows; ++i) sql += (i ? "," : "") + std::string(kRowValues);
  return sql;
}

}  // namespace

StopTableWriter::StopTableWriter(platform::sql::Connection& db)
    : db_(db),
      insert_(db.prepare(insertOf(1))),
      insertMany_(db.prepare(insertOf(kRowsPerInsert))),
      rows_(kRowsPerInsert) {}

void StopTableWriter::stop(const StopRow& row) {
  if (!storable(row)) {
    ++incomplete_;
    return;
  }
  Row& r = rows_[waiting_++];
  r.line = *row.xl;
  r.zd = row.zd;
  r.sxx = *row.sxx;
  r.jd = row.jd;
  r.wd = row.wd;
  r.name.assign(row.zdname);
  r.hasLineName = row.xlName.has_value();
  if (r.hasLineName) r.lineName.assign(*row.xlName);
  ++stored_;
  if (waiting_ == kRowsPerInsert) insertWaiting();
}

void StopTableWriter::insertWaiting() {
  // A full statement for a full set, the one-row statement for the last few;
  // either way the rows go in in the order they came.
  const bool full = waiting_ == kRowsPerInsert;
  auto& st = full ? insertMany_ : insert_;
  for (size_t i = 0; i < waiting_; ++i) {
    const Row& r = rows_[i];
    const int at = full ? static_cast<int>(i) * kColumns : 0;
    st.bind(at + 1, r.line).bind(at + 3, r.zd).bind(at + 4, r.name).bind(at + 5, r.sxx);
    st.bind(at + 6, r.jd).bind(at + 7, r.wd);
    if (r.hasLineName) {
      st.bind(at + 2, r.lineName);
    } else {
      st.bindNull(at + 2);
    }
    if (!full) {
      st.step();
      st.reset();
    }
  }
  if (full) {
    st.step();
    st.reset();
  }
  waiting_ = 0;
}

void StopTableWriter::restart() {
  waiting_ = 0;
  db_.exec("DELETE FROM ZD_XX");
  stored_ = 0;
  incomplete_ = 0;
}

void StopTableWriter::finished() { insertWaiting(); }

StopTableIndexes StopTableWriter::finish() {
  insertWaiting();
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
