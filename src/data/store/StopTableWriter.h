#pragma once

#include <cstddef>

#include "data/server/StopTableReader.h"
#include "data/store/StopTableIndexer.h"
#include "data/store/StopTableIndexes.h"
#include "platform/sql/Statement.h"

namespace platform::sql {
class Connection;
}

namespace data {

// Stores the stops of the stop-table reply in `ZD_XX` as the reader hands
// them over, one prepared insert per stop. A stop without its line code or
// direction cannot be stored or placed on a line: it is counted and left
// out.
//
// Every index derived from the stops is gathered by its indexer, fed the
// same stops, which may run on another thread ahead of the inserts (the
// reading thread: StopTableReadAhead); once the reading is over the writer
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

  // To be fed the same stops as the writer, on one thread at a time.
  StopTableReader::Sink& indexer() { return indexer_; }

  size_t stored() const { return stored_; }
  size_t incomplete() const { return incomplete_; }
  // Writes the line rows into the (emptied) line table and gives every
  // index of the rows stored (once). Throws when the indexer did not take
  // exactly the rows stored, numbered as the table numbered them.
  StopTableIndexes finish();

 private:
  platform::sql::Connection& db_;
  platform::sql::Statement insert_;
  size_t stored_ = 0;
  size_t incomplete_ = 0;
  StopTableIndexer indexer_;
};

}  // namespace data
