#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/server/StopTableReader.h"
#include "data/store/StopTableIndexer.h"
#include "data/store/StopTableIndexes.h"
#include "platform/sql/Statement.h"

namespace platform::sql {
class Connection;
}

namespace data {

// Stores the stops of the stop-table reply in `ZD_XX` as the reader hands
// them over, by prepared inserts of many rows each (the last few one by
// one). A stop without its line code or direction cannot be stored or
// placed on a line: it is counted and left out.
//
// Every index derived from the stops is gathered by its indexer, fed the
// same stops, which may run on another thread beside the inserts
// (StopTableReadAhead); once the reading is over the writer
// checks that the indexer numbered the rows as the table did, writes the
// line rows and hands the indexes over.
//
// Made by the stop-table update inside its transaction on the database's
// connection, and used only there: `ZD_XX` must be empty when it starts.
class StopTableWriter : public StopTableReader::Sink {
 public:
  explicit StopTableWriter(platform::sql::Connection& db);
  StopTableWriter(const StopTableWriter&) = delete;
  StopTableWriter& operator=(const StopTableWriter&) = delete;

  // Whether a stop can be stored: its line code and direction are there.
  static bool storable(const StopRow& row) { return row.xl && row.sxx; }

  void stop(const StopRow& row) override;
  // A later list in the reply: the rows stored so far go again.
  void restart() override;
  // Stores the stops still waiting for a full statement.
  void finished() override;

  // To be fed the same stops as the writer, on one thread at a time.
  StopTableReader::Sink& indexer() { return indexer_; }

  // The stops taken to be stored (some may still wait for `finished`).
  size_t stored() const { return stored_; }
  size_t incomplete() const { return incomplete_; }
  // Writes the line rows into the (emptied) line table and gives every
  // index of the rows stored (once). Throws when the indexer did not take
  // exactly the rows stored, numbered as the table numbered them.
  StopTableIndexes finish();

 private:
  // The stops go in by statements of many rows each: one run of the
  // statement per row is what costs most.
  static constexpr size_t kRowsPerInsert = 64;
  struct Row {
    int64_t line = 0, zd = 0, sxx = 0;
    double jd = 0, wd = 0;
    std::string name, lineName;
    bool hasLineName = false;
  };
  void insertWaiting();

  platform::sql::Connection& db_;
  platform::sql::Statement insert_;      // one row
  platform::sql::Statement insertMany_;  // kRowsPerInsert rows
  // The stops waiting for a full statement; the first `waiting_` count
  // (their texts' buffers are kept for the next ones).
  std::vector<Row> rows_;
  size_t waiting_ = 0;
  size_t stored_ = 0;
  size_t incomplete_ = 0;
  StopTableIndexer indexer_;
};

}  // namespace data
