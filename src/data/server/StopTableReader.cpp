#include "data/server/StopTableReader.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "data/server/DBHandler.h"
#include "data/server/JsonReply.h"
#include "platform/core/Utf8.h"

namespace data {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The first byte from `p` that ends the plain run of a text: a quote, a
// backslash or a control character. Eight bytes at a time where the byte
// order allows: a byte equal to a value turns zero after an XOR, and the
// lowest flagged byte of a word is always a true one.
const char* endOfPlainText(const char* p, const char* end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const auto zeroBytes = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t hits =
        zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHigh);
    if (hits) return p + (__builtin_ctzll(hits) >> 3);
    p += 8;
  }
#endif
  while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) ++p;
  return p;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The keys of a stop element.
enum Field { Name, Zd, Jd, Wd, Xl, XlName, Sxx, kFieldCount, None = kFieldCount };

Field fieldOf(std::string_view key) {
  switch (key.size()) {
    case 2:
      if (key == "ZD") return Zd;
      if (key == "JD") return Jd;
      if (key == "WD") return Wd;
      if (key == "XL") return Xl;
      break;
    case 3:
      if (key == "SXX") return Sxx;
      break;
    case 4:
      if (key == "XLMC") return XlName;
      break;
    case 6:
      if (key == "ZDNAME") return Name;
      break;
  }
  return None;
}

// The values of one element as they arrive; a later duplicate key wins.
struct Element {
  std::optional<std::string_view> text[kFieldCount];  // every key but "ZD"
  std::optional<int64_t> zd;
};

// A double of the number's text as the JSON library reads it: it refuses a
// number beyond the range of a double, and so does this reader.
bool finiteNumber(const char* begin, const char* end) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string text(begin, end);
  return std::isfinite(strtod_l(text.c_str(), nullptr, c));
}

bool fitsUnsigned(const char* begin, const char* end) {
  uint64_t v = 0;
  for (const char* d = begin; d < end; ++d) {
    const auto digit = static_cast<uint64_t>(*d - '0');
    if (v > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
    v = v * 10 + digit;
  }
  return true;
}

// One pass over the reply. Every step checks the JSON grammar as strictly as
// the JSON library does, so that a reply it refuses is refused here too; a
// step that finds a fault answers false and the whole reading ends absent.
class Reader {
 public:
  Reader(std::string_view body, StopTableReader::Sink& sink, const std::function<void(size_t)>& passed)
      : body_(untilNul(body)), sink_(sink), passed_(passed) {
    p_ = body_.data();
    end_ = body_.data() + body_.size();
  }

  std::optional<size_t> run() {
    // Outside its texts a JSON reply is ASCII, and inside them the library
    // insists on well-formed UTF-8: one check of the whole body does for both.
    if (!platform::Utf8::isValid(body_)) return std::nullopt;
    // A byte-order mark is allowed only as the very first bytes.
    if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) {
      if (body_.substr(0, 3) != "\xEF\xBB\xBF") return std::nullopt;
      p_ += 3;
    }
    space();
    if (p_ == end_) return std::nullopt;
    if (*p_ == '{') {
      if (!topObject()) return std::nullopt;
    } else if (*p_ == '[') {
      // A top-level array is JSON, but holds no stop table.
      if (!skipValue()) return std::nullopt;
    } else {
      return std::nullopt;  // a scalar at the top, or no JSON at all
    }
    space();
    if (p_ != end_) return std::nullopt;
    return skipped_;
  }

 private:
  void space() {
    while (p_ < end_ && isSpace(*p_)) ++p_;
  }
  bool at(char c) const { return p_ < end_ && *p_ == c; }
  // Expects `c` after optional white space, and skips the white space after it.
  bool expect(char c) {
    space();
    if (!at(c)) return false;
    ++p_;
    space();
    return true;
  }

  bool topObject() {
    ++p_;
    space();
    if (at('}')) return ++p_, true;
    for (;;) {
      std::string_view key;
      if (!at('"') || !string(key, keyScratch_) || !expect(':') || p_ == end_) return false;
      if (key == "list") {
        replaceList();
        if (at('[')) {
          if (!list()) return false;
        } else if (!skipValue()) {
          return false;
        }
      } else if (!skipValue()) {
        return false;
      }
      space();
      if (at(',')) {
        ++p_;
        space();
        continue;
      }
      if (at('}')) return ++p_, true;
      return false;
    }
  }

  void tellPassed() {
    constexpr size_t kEvery = 1 << 20;
    const auto at = static_cast<size_t>(p_ - body_.data());
    if (passed_ && at - told_ >= kEvery) {
      told_ = at;
      passed_(at);
    }
  }

  // A later "list" key replaces what an earlier one held.
  void replaceList() {
    if (emitted_ > 0) sink_.restart();
    emitted_ = 0;
    skipped_ = 0;
  }

  bool list() {
    ++p_;
    space();
    if (at(']')) return ++p_, true;
    for (;;) {
      if (p_ == end_) return false;
      if (*p_ == '{') {
        if (!element()) return false;
      } else {
        if (!skipValue()) return false;
        ++skipped_;  // an element that is not an object
      }
      tellPassed();
      space();
      if (at(',')) {
        ++p_;
        space();
        continue;
      }
      if (at(']')) return ++p_, true;
      return false;
    }
  }

  bool element() { return usualElement() || anyElement(); }

  // The element as the query service writes it: its seven keys in their
  // usual order, no blanks, texts without escapes, "ZD" a short integer. Read
  // by comparing the fixed parts; anything else is left to `anyElement`,
  // from the same place, which reads it the same way when it fits.
  bool usualElement() {
    const char* p = p_;
    const auto fixed = [&](std::string_view part) {
      if (static_cast<size_t>(end_ - p) < part.size() || std::memcmp(p, part.data(), part.size()) != 0) return false;
      p += part.size();
      return true;
    };
    const auto text = [&](std::string_view& out) {
      const char* start = p;
      p = endOfPlainText(p, end_);
      if (p == end_ || *p != '"') return false;
      out = std::string_view(start, static_cast<size_t>(p - start));
      ++p;
      return true;
    };
    Element e;
    std::string_view name, jd, wd, xl, xlName, sxx;
    if (!fixed("{\"ZDNAME\":\"") || !text(name) || !fixed(",\"ZD\":")) return false;
    const bool negative = p < end_ && *p == '-';
    if (negative) ++p;
    const char* digits = p;
    int64_t zd = 0;
    while (p < end_ && isDigit(*p) && p - digits < 18) zd = zd * 10 + (*p++ - '0');
    // A plain integer ends at the comma: no fraction, exponent or leading zero.
    if (p == digits || (*digits == '0' && p - digits > 1) || p == end_ || *p != ',') return false;
    if (!fixed(",\"JD\":\"") || !text(jd) || !fixed(",\"WD\":\"") || !text(wd) || !fixed(",\"XL\":\"") || !text(xl) ||
        !fixed(",\"XLMC\":\"") || !text(xlName) || !fixed(",\"SXX\":\"") || !text(sxx) || !fixed("}"))
      return false;
    p_ = p;
    e.text[Name] = name;
    e.zd = negative ? -zd : zd;
    e.text[Jd] = jd;
    e.text[Wd] = wd;
    e.text[Xl] = xl;
    e.text[XlName] = xlName;
    e.text[Sxx] = sxx;
    finish(e);
    return true;
  }

  bool anyElement() {
    ++p_;
    space();
    Element e;
    if (at('}')) {
      ++p_;
      finish(e);
      return true;
    }
    for (;;) {
      std::string_view key;
      if (!at('"') || !string(key, keyScratch_) || !expect(':') || p_ == end_) return false;
      const Field f = fieldOf(key);
      if (f == None ? !skipValue() : !value(f, e)) return false;
      space();
      if (at(',')) {
        ++p_;
        space();
        continue;
      }
      if (at('}')) {
        ++p_;
        finish(e);
        return true;
      }
      return false;
    }
  }

  // The value of one of the element's keys: "ZD" counts only as an integer
  // number, every other key only as a text.
  bool value(Field f, Element& e) {
    const char c = *p_;
    if (c == '"') {
      std::string_view text;
      if (!string(text, fieldScratch_[f])) return false;
      if (f == Zd) {
        e.zd.reset();
      } else {
        e.text[f] = text;
      }
      return true;
    }
    bool integer = false;
    int64_t n = 0;
    if (c == '-' || isDigit(c)) {
      if (!number(integer, n)) return false;
    } else if (!skipValue()) {
      return false;
    }
    if (f == Zd) {
      e.zd = integer ? std::optional<int64_t>(n) : std::nullopt;
    } else {
      e.text[f].reset();
    }
    return true;
  }

  void finish(const Element& e) {
    const auto& t = e.text;
    const auto jd = t[Jd] ? JsonReply::decimalInteger(*t[Jd]) : std::nullopt;
    const auto wd = t[Wd] ? JsonReply::decimalInteger(*t[Wd]) : std::nullopt;
    if (!t[Name] || !e.zd || !jd || !wd || !t[Xl] || !t[Sxx]) {
      ++skipped_;
      return;
    }
    StopRow row;
    row.zdname = *t[Name];
    row.zd = *e.zd;
    row.jd = DBHandler::convertCoordinate(*jd);
    row.wd = DBHandler::convertCoordinate(*wd);
    row.xl = JsonReply::decimalInteger(*t[Xl]);
    row.sxx = JsonReply::decimalInteger(*t[Sxx]);
    row.xlName = t[XlName];
    sink_.stop(row);
    ++emitted_;
  }

  // A text; `p_` is at its opening quote. `out` views the text in the reply,
  // or in `scratch` when escapes had to be undone.
  bool string(std::string_view& out, std::string& scratch) {
    const char* start = ++p_;
    p_ = endOfPlainText(p_, end_);
    if (p_ == end_) return false;
    if (*p_ == '"') {
      out = std::string_view(start, static_cast<size_t>(p_ - start));
      ++p_;
      return true;
    }
    if (*p_ != '\\') return false;  // control characters must be escaped
    scratch.assign(start, static_cast<size_t>(p_ - start));
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        out = scratch;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        scratch += static_cast<char>(c);
        ++p_;
        continue;
      }
      if (++p_ == end_) return false;
      switch (*p_++) {
        case '"': scratch += '"'; break;
        case '\\': scratch += '\\'; break;
        case '/': scratch += '/'; break;
        case 'b': scratch += '\b'; break;
        case 'f': scratch += '\f'; break;
        case 'n': scratch += '\n'; break;
        case 'r': scratch += '\r'; break;
        case 't': scratch += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low one.
            uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          platform::Utf8::append(scratch, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool hex4(uint32_t& cp) {
    if (end_ - p_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char h = *p_++;
      uint32_t d;
      if (h >= '0' && h <= '9') {
        d = static_cast<uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        d = static_cast<uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        d = static_cast<uint32_t>(h - 'A' + 10);
      } else {
        return false;
      }
      cp = cp << 4 | d;
    }
    return true;
  }

  // A number; `p_` is at its sign or first digit. `integer` tells whether it
  // is an integer within the signed 64-bit range (its value in `n`).
  bool number(bool& integer, int64_t& n) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (at('0')) {
      ++p_;
    } else if (p_ < end_ && isDigit(*p_)) {
      while (p_ < end_ && isDigit(*p_)) ++p_;
    } else {
      return false;
    }
    const char* digitsEnd = p_;
    bool fraction = false;
    if (at('.')) {
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
      fraction = true;
    }
    if (at('e') || at('E')) {
      ++p_;
      if (at('+') || at('-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
      fraction = true;
    }
    integer = false;
    if (!fraction) {
      // Accumulated negatively, so that the minimum fits.
      const char* d = start + (negative ? 1 : 0);
      int64_t v = 0;
      for (; d < digitsEnd; ++d) {
        const int digit = *d - '0';
        if (v < (std::numeric_limits<int64_t>::min() + digit) / 10) break;
        v = v * 10 - digit;
      }
      if (d == digitsEnd && (negative || v != std::numeric_limits<int64_t>::min())) {
        integer = true;
        n = negative ? v : -v;
        return true;
      }
      // The library keeps a larger positive integer as unsigned; anything
      // else it reads as a double.
      if (!negative && fitsUnsigned(start, digitsEnd)) return true;
    }
    return finiteNumber(start, p_);
  }

  bool literal() {
    for (std::string_view word : {"true", "false", "null"}) {
      if (static_cast<size_t>(end_ - p_) >= word.size() && std::string_view(p_, word.size()) == word) {
        p_ += word.size();
        return true;
      }
    }
    return false;
  }

  bool scalar() {
    const char c = *p_;
    if (c == '"') {
      std::string_view ignored;
      return string(ignored, skipScratch_);
    }
    if (c == '-' || isDigit(c)) {
      bool integer;
      int64_t n;
      return number(integer, n);
    }
    return literal();
  }

  // Checks and passes over any value, nested as deep as it goes.
  bool skipValue() {
    auto& open = open_;  // the containers entered, innermost last
    open.clear();
    for (;;) {
      space();
      if (p_ == end_) return false;
      const char c = *p_;
      if (c == '{' || c == '[') {
        ++p_;
        space();
        if (at(c == '{' ? '}' : ']')) {
          ++p_;
        } else {
          open.push_back(c);
          if (c == '{' && !memberKey()) return false;
          continue;
        }
      } else if (!scalar()) {
        return false;
      }
      // After a value: close what ends here, or go on to the next member.
      for (;;) {
        if (open.empty()) return true;
        space();
        if (p_ == end_) return false;
        const char d = *p_++;
        if (d == ',') {
          space();
          if (open.back() == '{' && !memberKey()) return false;
          break;
        }
        if (d != (open.back() == '{' ? '}' : ']')) return false;
        open.pop_back();
      }
    }
  }

  // The key of an object member and its colon.
  bool memberKey() {
    std::string_view ignored;
    return at('"') && string(ignored, skipScratch_) && expect(':');
  }

  // The JSON library takes a NUL byte where a token begins for the end of
  // the input, and inside a text it is a fault either way: the reply ends
  // at its first NUL.
  static std::string_view untilNul(std::string_view body) {
    const auto nul = body.find('\0');
    return nul == std::string_view::npos ? body : body.substr(0, nul);
  }

  std::string_view body_;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  StopTableReader::Sink& sink_;
  const std::function<void(size_t)>& passed_;
  size_t told_ = 0;
  size_t skipped_ = 0;
  size_t emitted_ = 0;
  std::string keyScratch_;
  std::string skipScratch_;
  std::string fieldScratch_[kFieldCount];
  std::string open_;
};

// Collects the stops handed over into records.
class Collector : public StopTableReader::Sink {
 public:
  void stop(const StopRow& row) override { stops.push_back(row.record()); }
  void restart() override { stops.clear(); }
  std::vector<ZDXX> stops;
};

}  // namespace

ZDXX StopRow::record() const {
  ZDXX z;
  z.xl = xl;
  if (xlName) z.xlName = std::string(*xlName);
  z.zd = zd;
  z.zdname = std::string(zdname);
  z.sxx = sxx;
  z.jd = jd;
  z.wd = wd;
  return z;
}

std::optional<size_t> StopTableReader::read(std::string_view body, Sink& sink,
                                            const std::function<void(size_t)>& passed) {
  auto skipped = Reader(body, sink, passed).run();
  if (skipped) sink.finished();
  return skipped;
}

std::optional<StopTableReader::Result> StopTableReader::read(std::string_view body) {
  Collector collector;
  const auto skipped = read(body, collector, {});
  if (!skipped) return std::nullopt;
  return Result{std::move(collector.stops), *skipped};
}

}  // namespace data
