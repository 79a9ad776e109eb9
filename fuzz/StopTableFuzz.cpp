// The stop-table reader against a whole-document reading of the same bytes:
// for every input both agree on whether it is JSON, on every stop and on the
// number of elements skipped.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "data/server/DBHandler.h"
#include "data/server/JsonReply.h"
#include "data/server/StopTableReader.h"

using data::JsonReply;
using data::StopTableReader;
using data::ZDXX;

namespace {

// The reply read as a document, by the stop table's rules.
std::optional<StopTableReader::Result> readWhole(std::string_view body) {
  auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !(doc.is_object() || doc.is_array())) return std::nullopt;
  StopTableReader::Result result;
  if (!doc.is_object() || doc.empty()) return result;
  auto list = doc.find("list");
  if (list == doc.end() || !list->is_array()) return result;
  for (const auto& e : *list) {
    if (!e.is_object()) {
      ++result.skipped;
      continue;
    }
    const auto name = JsonReply::text(e, "ZDNAME");
    const auto zd = JsonReply::integer(e, "ZD");
    const auto jdText = JsonReply::text(e, "JD");
    const auto wdText = JsonReply::text(e, "WD");
    const auto xl = JsonReply::text(e, "XL");
    const auto sxx = JsonReply::text(e, "SXX");
    const auto jd = jdText ? JsonReply::decimalInteger(*jdText) : std::nullopt;
    const auto wd = wdText ? JsonReply::decimalInteger(*wdText) : std::nullopt;
    if (!name || !zd || !jd || !wd || !xl || !sxx) {
      ++result.skipped;
      continue;
    }
    ZDXX z;
    z.zdname = name;
    z.zd = zd;
    z.jd = data::DBHandler::convertCoordinate(*jd);
    z.wd = data::DBHandler::convertCoordinate(*wd);
    z.xl = JsonReply::decimalInteger(*xl);
    z.xlName = JsonReply::text(e, "XLMC");
    z.sxx = JsonReply::decimalInteger(*sxx);
    result.stops.push_back(std::move(z));
  }
  return result;
}

bool same(const ZDXX& a, const ZDXX& b) {
  // Coordinates come from the same integers through the same conversion.
  return a.xl == b.xl && a.xlName == b.xlName && a.zd == b.zd && a.zdname == b.zdname && a.sxx == b.sxx &&
         a.jd == b.jd && a.wd == b.wd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto body = fuzzBytes(data, size);
  const auto streamed = StopTableReader::read(body);
  const auto whole = readWhole(body);
  FUZZ_CHECK(streamed.has_value() == whole.has_value());
  if (!streamed) return 0;
  FUZZ_CHECK(streamed->skipped == whole->skipped);
  FUZZ_CHECK(streamed->stops.size() == whole->stops.size());
  for (size_t i = 0; i < streamed->stops.size(); ++i) FUZZ_CHECK(same(streamed->stops[i], whole->stops[i]));
  return 0;
}
