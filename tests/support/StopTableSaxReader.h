#pragma once

#include <optional>
#include <string_view>

#include "data/server/StopTableReader.h"

namespace data {

// The stop-table reply read through the JSON library's event parser: what a
// document reader makes of the reply (a later duplicate key wins, values of
// another JSON type count as missing), one event at a time. It is the
// reference that StopTableReader is held to, byte for byte of the same
// reply; StopTableReader is several times faster and holds no stop list.
// Pure; any thread. Tests and benchmarks only: the app reads with
// StopTableReader.
class StopTableSaxReader {
 public:
  // As StopTableReader::read.
  static std::optional<StopTableReader::Result> read(std::string_view body);
};

}  // namespace data
