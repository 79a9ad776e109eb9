#include "data/store/StopTableWriter.h"

#include "platform/sql/Connection.h"

namespace data {

StopTableWriter::StopTableWriter(platform::sql::Connection& db)
    : db_(db),
      insert_(db.prepare("INSERT INTO ZD_XX (line,lineName, zd,zdname,sxx, jd,wd) VALUES (?, ?, ?, ?, ?, ?, ?)")) {}

void StopTableWriter::stop(const StopRow& row) {
  if (!row.xl || !row.sxx) {
    ++incomplete_;
    return;
  }
  insert_.bind(1, *row.xl).bind(2, row.xlName).bind(3, row.zd).bind(4, row.zdname).bind(5, *row.sxx);
  insert_.bind(6, row.jd).bind(7, row.wd);
  insert_.step();
  insert_.reset();
  ++stored_;
  lines_.add(*row.xl, *row.sxx, row.zd, row.zdname, row.xlName);
  const int64_t rowid = db_.lastInsertRowid();
  const uint32_t name = names_.add(row.zdname, rowid);
  lineStops_.add(*row.xl, *row.sxx, rowid);
  stops_.add(*row.xl, row.zd, *row.sxx, row.xlName, name);
}

void StopTableWriter::restart() {
  db_.exec("DELETE FROM ZD_XX");
  lines_.clear();
  names_ = StopNameIndex::Builder();
  lineStops_ = LineStopIndex::Builder();
  stops_ = StopIndex::Builder();
  stored_ = 0;
  incomplete_ = 0;
}

StopTableIndexes StopTableWriter::finish() {
  StopTableIndexes indexes;
  indexes.lines = lines_.write(db_);
  lines_.clear();
  indexes.names = names_.finish();
  indexes.lineStops = lineStops_.finish();
  indexes.stops = stops_.finish(indexes.names);
  return indexes;
}

}  // namespace data
