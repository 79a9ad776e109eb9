#include "StopTableSaxReader.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "data/server/DBHandler.h"
#include "data/server/JsonReply.h"

namespace data {
namespace {

using json = nlohmann::json;

// One stop element's values as they arrive (texts, and "ZD" as a number).
struct Element {
  std::optional<std::string> name, jd, wd, xl, xlName, sxx;
  std::optional<int64_t> zd;
};

// The streaming handler. `depth_` counts the open containers: a value at
// depth 1 belongs to a top-level key, at depth 2 it is an element of the
// "list" array, at depth 3 the value of an element's key. Anything nested
// deeper is a value no stop key can have, so that key counts as missing.
class Handler : public json::json_sax_t {
 public:
  std::vector<ZDXX> stops;
  size_t skipped = 0;
  bool scalarTop = false;
  bool topIsObject = false;
  bool sawKey = false;

  bool null() override { return scalar(Kind::Other); }
  bool boolean(bool) override { return scalar(Kind::Other); }
  bool number_integer(number_integer_t v) override { return integer(v); }
  bool number_unsigned(number_unsigned_t v) override {
    return v <= static_cast<uint64_t>(INT64_MAX) ? integer(static_cast<int64_t>(v)) : scalar(Kind::Other);
  }
  bool number_float(number_float_t, const string_t&) override { return scalar(Kind::Other); }
  bool string(string_t& s) override {
    text_ = std::move(s);
    return scalar(Kind::Text);
  }
  bool binary(binary_t&) override { return scalar(Kind::Other); }

  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    if (depth_ == 1) {
      sawKey = true;
      topKey_ = std::move(k);
    } else if (depth_ == 3 && inElement_) {
      elementKey_ = std::move(k);
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  enum class Kind { Text, Integer, Other };

  bool inList() const { return listOpen_; }

  // A value of the top-level "list" key that is not an array: no list.
  void listReplaced(bool isArray) {
    stops.clear();
    skipped = 0;
    listOpen_ = isArray;
  }

  bool open(bool isObject) {
    if (depth_ == 0) {
      topIsObject = isObject;
    } else if (depth_ == 1 && topIsObject && topKey_ == "list") {
      listReplaced(!isObject);
    } else if (depth_ == 2 && inList()) {
      inElement_ = isObject;
      element_ = Element{};
      if (!isObject) ++skipped;  // an element that is not an object
    } else if (depth_ == 3 && inElement_) {
      set(Kind::Other, 0);
    }
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    if (depth_ == 2 && inList() && inElement_) {
      finishElement();
      inElement_ = false;
    } else if (depth_ == 1 && inList()) {
      listOpen_ = false;
    }
    return true;
  }

  bool integer(int64_t v) {
    number_ = v;
    return scalar(Kind::Integer);
  }

  bool scalar(Kind kind) {
    if (depth_ == 0) {
      scalarTop = true;
    } else if (depth_ == 1 && topIsObject && topKey_ == "list") {
      listReplaced(false);
    } else if (depth_ == 2 && inList()) {
      ++skipped;  // an element that is not an object
    } else if (depth_ == 3 && inElement_) {
      set(kind, number_);
    }
    return true;
  }

  // The value of the current element key; a later duplicate key wins.
  void set(Kind kind, int64_t n) {
    const std::string& k = elementKey_;
    auto text = [&]() -> std::optional<std::string> {
      if (kind == Kind::Text) return std::move(text_);
      return std::nullopt;
    };
    if (k == "ZDNAME")
      element_.name = text();
    else if (k == "ZD")
      element_.zd = kind == Kind::Integer ? std::optional<int64_t>(n) : std::nullopt;
    else if (k == "JD")
      element_.jd = text();
    else if (k == "WD")
      element_.wd = text();
    else if (k == "XL")
      element_.xl = text();
    else if (k == "XLMC")
      element_.xlName = text();
    else if (k == "SXX")
      element_.sxx = text();
  }

  void finishElement() {
    const auto& e = element_;
    const auto jd = e.jd ? JsonReply::decimalInteger(*e.jd) : std::nullopt;
    const auto wd = e.wd ? JsonReply::decimalInteger(*e.wd) : std::nullopt;
    if (!e.name || !e.zd || !jd || !wd || !e.xl || !e.sxx) {
      ++skipped;
      return;
    }
    ZDXX z;
    z.zdname = e.name;
    z.zd = e.zd;
    z.jd = DBHandler::convertCoordinate(*jd);
    z.wd = DBHandler::convertCoordinate(*wd);
    z.xl = JsonReply::decimalInteger(*e.xl);
    z.xlName = e.xlName;
    z.sxx = JsonReply::decimalInteger(*e.sxx);
    stops.push_back(std::move(z));
  }

  int depth_ = 0;
  bool listOpen_ = false;
  bool inElement_ = false;
  std::string topKey_;
  std::string elementKey_;
  std::string text_;
  int64_t number_ = 0;
  Element element_;
};

}  // namespace

std::optional<StopTableReader::Result> StopTableSaxReader::read(std::string_view body) {
  Handler handler;
  const bool ok = json::sax_parse(body, &handler);
  if (!ok || handler.scalarTop) return std::nullopt;
  StopTableReader::Result result;
  if (!handler.topIsObject || !handler.sawKey) return result;
  result.stops = std::move(handler.stops);
  result.skipped = handler.skipped;
  return result;
}

}  // namespace data
