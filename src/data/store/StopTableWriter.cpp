#include "data/store/StopTableWriter.h"

#include "platform/sql/Connection.h"

namespace data {

StopTableWriter::StopTableWriter(platform::sql::Connection& db)
    : db_(db),
      insert_(db.prepare("INSERT INTO ZD_XX (line,lineName, zd,zdname,sxx, jd,wd) VALUES (?, ?, ?, ?, ?, ?, ?)")) {
  batch_.rows.reserve(kBatchRows);
  try {
    gatherer_ = std::thread([this] { gather(true); });
  } catch (const std::system_error&) {
    // No thread to be had: the batches are gathered as they are sent.
  }
}

StopTableWriter::~StopTableWriter() { stopGathering(); }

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
  Batch::Row r;
  r.line = *row.xl;
  r.sxx = *row.sxx;
  r.zd = row.zd;
  r.rowid = db_.lastInsertRowid();
  r.name = static_cast<uint32_t>(batch_.text.size());
  r.nameSize = static_cast<uint32_t>(row.zdname.size());
  batch_.text.append(row.zdname);
  if (row.xlName) {
    r.lineName = static_cast<uint32_t>(batch_.text.size());
    r.lineNameSize = static_cast<int64_t>(row.xlName->size());
    batch_.text.append(*row.xlName);
  }
  batch_.rows.push_back(r);
  if (batch_.rows.size() == kBatchRows) sendBatch();
}

void StopTableWriter::restart() {
  db_.exec("DELETE FROM ZD_XX");
  batch_ = Batch();
  Batch restart;
  restart.restart = true;
  send(std::move(restart));
  stored_ = 0;
  incomplete_ = 0;
}

void StopTableWriter::sendBatch() {
  Batch full = std::move(batch_);
  batch_ = Batch();
  batch_.rows.reserve(kBatchRows);
  send(std::move(full));
}

void StopTableWriter::send(Batch batch) {
  std::unique_lock lock(mutex_);
  if (!gatherer_.joinable()) {
    queue_.push_back(std::move(batch));
    lock.unlock();
    gather(false);
    return;
  }
  // A bounded queue: the copies of the rows never pile up.
  changed_.wait(lock, [&] { return queue_.size() < kBatchesQueued; });
  queue_.push_back(std::move(batch));
  changed_.notify_all();
}

void StopTableWriter::gather(bool waiting) {
  for (;;) {
    Batch batch;
    {
      std::unique_lock lock(mutex_);
      if (waiting) changed_.wait(lock, [&] { return !queue_.empty() || done_; });
      if (queue_.empty()) return;
      batch = std::move(queue_.front());
      queue_.pop_front();
      changed_.notify_all();
    }
    if (batch.restart) {
      lines_.clear();
      names_ = StopNameIndex::Builder();
      lineStops_ = LineStopIndex::Builder();
      stops_ = StopIndex::Builder();
    }
    const std::string_view text(batch.text);
    for (const auto& r : batch.rows) {
      const std::string_view name = text.substr(r.name, r.nameSize);
      std::optional<std::string_view> lineName;
      if (r.lineNameSize >= 0) lineName = text.substr(r.lineName, static_cast<size_t>(r.lineNameSize));
      lines_.add(r.line, r.sxx, r.zd, name, lineName);
      const uint32_t id = names_.add(name, r.rowid);
      lineStops_.add(r.line, r.sxx, r.rowid);
      stops_.add(r.line, r.zd, r.sxx, lineName, id);
    }
  }
}

void StopTableWriter::stopGathering() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }
  if (gatherer_.joinable()) gatherer_.join();
}

StopTableIndexes StopTableWriter::finish() {
  if (!batch_.rows.empty()) sendBatch();
  stopGathering();
  StopTableIndexes indexes;
  indexes.lines = lines_.write(db_);
  lines_.clear();
  indexes.names = names_.finish();
  indexes.lineStops = lineStops_.finish();
  indexes.stops = stops_.finish(indexes.names);
  return indexes;
}

}  // namespace data
