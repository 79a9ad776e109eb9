#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "data/records/ZDXX.h"

namespace data {

// One stop of the stop-table reply as the reader hands it over. The texts
// point into the reply or into the reader's own buffers and are valid only
// during the call that hands the row over. Name, order and position are
// always there; the line code and the direction are absent when their texts
// are no decimal integers, the line name when it is missing or no text.
struct StopRow {
  std::string_view zdname;
  int64_t zd = 0;
  double jd = 0;  // longitude in degrees
  double wd = 0;  // latitude in degrees
  std::optional<int64_t> xl;
  std::optional<int64_t> sxx;
  std::optional<std::string_view> xlName;

  // The row as a stop record of its own.
  ZDXX record() const;
};

// Reads the stop-table reply ({"list": [{"ZDNAME", "ZD", "JD", "WD", "XL",
// "XLMC", "SXX"}, ...]}) in one pass over the bytes, handing each stop over
// as soon as its element ends: no document and no list of all stops is
// built, and texts without escapes are not even copied. It reads exactly
// what a document reader would (the tests hold it to the JSON library's
// reading, StopTableSaxReader): the whole reply must be valid
// JSON and UTF-8, a later duplicate key wins, values of another JSON type
// count as missing. Pure; any thread.
class StopTableReader {
 public:
  struct Result {
    std::vector<ZDXX> stops;  // in reply order
    size_t skipped = 0;       // elements without a usable required value
  };

  // Receives the stops while the reply is read.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void stop(const StopRow& row) = 0;
    // A later "list" key replaced the list: the stops handed over so far
    // are void.
    virtual void restart() = 0;
    // The reply was read to its end and is JSON: no stop comes any more.
    virtual void finished() {}
  };

  // Absent when the body is not JSON or its top level is a scalar (the caller
  // says so); an object without "list" as an array, an object without keys
  // or an array at the top level give an empty result.
  static std::optional<Result> read(std::string_view body);

  // The same reading, each stop handed to `sink` in reply order. Gives the
  // number of elements skipped, or absent as `read` says; when absent, what
  // the sink received is void (the reply ended up not being JSON).
  // `passed`, when given, hears now and then (about every megabyte) how many
  // bytes from the start of the body lie behind the reading for good.
  static std::optional<size_t> read(std::string_view body, Sink& sink, const std::function<void(size_t)>& passed = {});
};

}  // namespace data
