#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/server/StopTableReader.h"
#include "data/store/LineStopIndex.h"
#include "data/store/LineTableBuilder.h"
#include "data/store/StopIndex.h"
#include "data/store/StopNameIndex.h"
#include "data/store/StopTableIndexes.h"
#include "platform/sql/Statement.h"

namespace platform::sql {
class Connection;
}

namespace data {

// Stores the stops of the stop-table reply in `ZD_XX` as the reader hands
// them over, one prepared insert per stop, and meanwhile collects every
// index derived from them: the line rows (LineTableBuilder), the distinct
// stop names (StopNameIndex), the rows of each line direction
// (LineStopIndex) and the trip planner's stop index (StopIndex). A stop
// without its line code or direction cannot be stored or placed on a line:
// it is counted and left out.
//
// The indexes are gathered on a thread of the writer's own while the
// inserts run: the rows stored go over to it in batches (their values and
// texts copied), in order.
//
// Made by the stop-table update inside its transaction on the database's
// connection, and used only there: `ZD_XX` must be empty when it starts.
class StopTableWriter : public StopTableReader::Sink {
 public:
  explicit StopTableWriter(platform::sql::Connection& db);
  // Waits for the gathering thread (what it gathered is dropped unless
  // `finish` took it).
  ~StopTableWriter() override;
  StopTableWriter(const StopTableWriter&) = delete;
  StopTableWriter& operator=(const StopTableWriter&) = delete;

  void stop(const StopRow& row) override;
  // A later list in the reply: the rows stored so far go again.
  void restart() override;

  size_t stored() const { return stored_; }
  size_t incomplete() const { return incomplete_; }
  // Writes the line rows into the (emptied) line table and gives every
  // index of the rows stored (once; the writer forgets them).
  StopTableIndexes finish();

 private:
  // Rows on their way to the gathering thread: their numbers, and their
  // texts one after another in `text`.
  struct Batch {
    struct Row {
      int64_t line = 0, sxx = 0, zd = 0, rowid = 0;
      uint32_t name = 0, nameSize = 0, lineName = 0;
      int64_t lineNameSize = -1;  // -1: NULL
    };
    bool restart = false;  // the rows gathered so far are void
    std::vector<Row> rows;
    std::string text;
  };
  static constexpr size_t kBatchRows = 2048;
  static constexpr size_t kBatchesQueued = 8;

  void send(Batch batch);
  void sendBatch();
  // Gathers the batches queued: on the gathering thread, waiting for more
  // until the writer is done; without one, those there are.
  void gather(bool waiting);
  void stopGathering();

  platform::sql::Connection& db_;
  platform::sql::Statement insert_;
  size_t stored_ = 0;
  size_t incomplete_ = 0;
  Batch batch_;

  // Touched by the gathering thread only, until it is joined.
  LineTableBuilder lines_;
  StopNameIndex::Builder names_;
  LineStopIndex::Builder lineStops_;
  StopIndex::Builder stops_;

  std::mutex mutex_;  // guards the queue and `done_`
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  bool done_ = false;
  std::thread gatherer_;
};

}  // namespace data
