#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "data/server/StopTableReader.h"

namespace data {

// Reads the stop-table reply on a thread of its own while the calling thread
// hands the stops to the sink: the reading of the bytes and what the sink
// does with each stop (storing it) run side by side. The sink hears exactly
// what StopTableReader::read would tell it, in the same order, and only on
// the calling thread; the stops come over in batches of copies, a few
// batches at most on the way. A second sink, `alongside`, hears the same
// from the same batches on a thread of its own, ahead of the sink or behind
// it (what it gathers is void should the sink fail). Without a thread to be
// had the reading is done on the calling thread, for both sinks.
//
// A sink that throws stops the reading (the other threads are told and
// joined before the exception goes on); so does a failure of the reader
// thread or of the sink alongside, whose exception the caller gets.
class StopTableReadAhead {
 public:
  // As StopTableReader::read; `passed` is called on the reader thread.
  static std::optional<size_t> read(std::string_view body, StopTableReader::Sink& sink,
                                    StopTableReader::Sink* alongside = nullptr,
                                    const std::function<void(size_t)>& passed = {});
};

}  // namespace data
