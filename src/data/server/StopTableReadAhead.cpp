#include "data/server/StopTableReadAhead.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/BoundedQueue.h"
#include "platform/core/Thread.h"

namespace data {
namespace {

// Stops on their way from the reader thread: their values, and their texts
// one after another in `text`. Never changed once sent, so that both sinks
// read the same batch.
struct Batch {
  struct Row {
    int64_t zd = 0, xl = 0, sxx = 0;
    double jd = 0, wd = 0;
    uint32_t name = 0, nameSize = 0, lineName = 0, lineNameSize = 0;
    bool hasXl = false, hasSxx = false, hasLineName = false;
  };
  bool restart = false;  // the stops handed over before these are void
  std::vector<Row> rows;
  std::string text;
};
using Batches = platform::BoundedQueue<std::shared_ptr<const Batch>>;
constexpr size_t kBatchRows = 1024;
constexpr size_t kBatchesQueued = 16;

// A receiving side stopped taking: the reading ends.
struct Cancelled {};

// On the reader thread: gathers the stops into batches for the queues.
class BatchingSink : public StopTableReader::Sink {
 public:
  explicit BatchingSink(std::vector<Batches*> queues) : queues_(std::move(queues)) { batch_.rows.reserve(kBatchRows); }

  void stop(const StopRow& row) override {
    Batch::Row r;
    r.zd = row.zd;
    r.jd = row.jd;
    r.wd = row.wd;
    r.hasXl = row.xl.has_value();
    r.xl = row.xl.value_or(0);
    r.hasSxx = row.sxx.has_value();
    r.sxx = row.sxx.value_or(0);
    r.name = static_cast<uint32_t>(batch_.text.size());
    r.nameSize = static_cast<uint32_t>(row.zdname.size());
    batch_.text.append(row.zdname);
    if (row.xlName) {
      r.hasLineName = true;
      r.lineName = static_cast<uint32_t>(batch_.text.size());
      r.lineNameSize = static_cast<uint32_t>(row.xlName->size());
      batch_.text.append(*row.xlName);
    }
    batch_.rows.push_back(r);
    if (batch_.rows.size() == kBatchRows) flush();
  }

  void restart() override {
    flush();
    batch_.restart = true;
  }

  // Sends what is gathered (a restart with no stops after it too).
  void flush() {
    if (batch_.rows.empty() && !batch_.restart) return;
    auto sent = std::make_shared<const Batch>(std::move(batch_));
    for (auto* queue : queues_)
      if (!queue->push(sent)) throw Cancelled{};
    batch_ = Batch();
    batch_.rows.reserve(kBatchRows);
  }

 private:
  std::vector<Batches*> queues_;
  Batch batch_;
};

// Without a reader thread: both sinks hear every stop in turn.
class BothSinks : public StopTableReader::Sink {
 public:
  BothSinks(StopTableReader::Sink& first, StopTableReader::Sink& second) : first_(first), second_(second) {}
  void stop(const StopRow& row) override {
    first_.stop(row);
    second_.stop(row);
  }
  void restart() override {
    first_.restart();
    second_.restart();
  }
  void finished() override {
    first_.finished();
    second_.finished();
  }

 private:
  StopTableReader::Sink& first_;
  StopTableReader::Sink& second_;
};

// Hands the batches of a queue to a sink until the queue is closed.
void deliverAll(Batches& queue, StopTableReader::Sink& sink) {
  while (auto batch = queue.pop()) {
    if ((*batch)->restart) sink.restart();
    const std::string_view text((*batch)->text);
    for (const auto& r : (*batch)->rows) {
      StopRow row;
      row.zdname = text.substr(r.name, r.nameSize);
      row.zd = r.zd;
      row.jd = r.jd;
      row.wd = r.wd;
      if (r.hasXl) row.xl = r.xl;
      if (r.hasSxx) row.sxx = r.sxx;
      if (r.hasLineName) row.xlName = text.substr(r.lineName, r.lineNameSize);
      sink.stop(row);
    }
  }
}

// A thread of the reading. Waited for when its work is done; when the
// calling side leaves early its queue is cancelled first (a thread still at
// work is refused its next batch, or hears of no more).
class Lane {
 public:
  explicit Lane(Batches& queue) : queue_(queue) {}
  Lane(const Lane&) = delete;
  Lane& operator=(const Lane&) = delete;
  ~Lane() { stop(); }
  // Throws std::system_error when no thread is to be had.
  void start(const std::string& name, std::function<void()> body) {
    thread_ = platform::Thread::startJoinable(name, std::move(body));
  }
  // Waits until the thread has done all its work.
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  void stop() {
    queue_.cancel();
    join();
  }

 private:
  Batches& queue_;
  std::thread thread_;
};

}  // namespace

std::optional<size_t> StopTableReadAhead::read(std::string_view body, StopTableReader::Sink& sink,
                                               StopTableReader::Sink* alongside,
                                               const std::function<void(size_t)>& passed) {
  // The stops go from the reader thread to the calling thread and, when
  // there is a sink alongside, to a thread of its own as well.
  Batches toSink(kBatchesQueued), toAlongside(kBatchesQueued);
  std::optional<size_t> result;
  std::atomic<bool> readToTheEnd{false};  // the reply was JSON to its end
  std::exception_ptr readFailure, alongsideFailure;
  Lane reader(toSink), beside(toAlongside);
  try {
    if (alongside) {
      beside.start("stopTableAlongside", [&] {
        try {
          deliverAll(toAlongside, *alongside);
          if (readToTheEnd) alongside->finished();
        } catch (...) {
          alongsideFailure = std::current_exception();
          toAlongside.cancel();  // the reader hears that nobody takes its batches
        }
      });
    }
    reader.start("stopTableReader", [&] {
      try {
        std::vector<Batches*> queues{&toSink};
        if (alongside) queues.push_back(&toAlongside);
        BatchingSink batches(std::move(queues));
        auto read = StopTableReader::read(body, batches, passed);
        batches.flush();
        result = read;
        readToTheEnd = read.has_value();
      } catch (const Cancelled&) {
        // A receiving side gave up; nobody reads the result.
      } catch (...) {
        readFailure = std::current_exception();
      }
      toAlongside.close();
      toSink.close();
    });
  } catch (const std::system_error&) {
    beside.stop();
    if (!alongside) return StopTableReader::read(body, sink, passed);
    BothSinks both(*alongside, sink);
    return StopTableReader::read(body, both, passed);
  }
  deliverAll(toSink, sink);
  reader.join();
  beside.join();
  if (readFailure) std::rethrow_exception(readFailure);
  if (alongsideFailure) std::rethrow_exception(alongsideFailure);
  if (result) sink.finished();
  return result;
}

}  // namespace data
