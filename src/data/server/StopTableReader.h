#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "data/records/ZDXX.h"

namespace data {

// Reads the stop-table reply ({"list": [{"ZDNAME", "ZD", "JD", "WD", "XL",
// "XLMC", "SXX"}, ...]}) straight into stop records while the JSON streams
// past, without building a document of tens of thousands of objects first.
// It reads exactly what a document reader would: a later duplicate key wins,
// values of another JSON type count as missing. Pure; any thread.
class StopTableReader {
 public:
  struct Result {
    std::vector<ZDXX> stops;  // in reply order
    size_t skipped = 0;       // elements without a usable required value
  };
  // Absent when the body is not JSON or its top level is a scalar (the caller
  // says so); an object without "list" as an array, an object without keys
  // or an array at the top level give an empty result.
  static std::optional<Result> read(std::string_view body);
};

}  // namespace data
