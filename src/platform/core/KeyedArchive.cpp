/*
 * Encodes ArchiveValue trees to bytes and back. An archive is the magic prefix followed by one
 * value, and each value is a tag byte and its payload. Text is a 32-bit little-endian length and
 * its bytes, and numbers are 8 little-endian bytes. Lists are a count and their elements, and
 * objects are a class name, a count and key–value pairs in order. put writes recursively. Reader
 * walks the input with bounds checks and returns absent on any shortfall, unknown tag or too-deep
 * nesting.
 */
#include "platform/core/KeyedArchive.h"

namespace platform {

ArchiveValue::ArchiveValue(std::string text) : v_(std::move(text)) {}
ArchiveValue::ArchiveValue(int64_t number) : v_(number) {}
ArchiveValue::ArchiveValue(List list) : v_(std::move(list)) {}
// Objects are held through shared_ptr because ArchiveObject is incomplete where the variant is
// declared; a copied ArchiveValue shares the same object.
ArchiveValue::ArchiveValue(ArchiveObject object) : v_(std::make_shared<ArchiveObject>(std::move(object))) {}

bool ArchiveValue::isNull() const { return std::holds_alternative<std::monostate>(v_); }
const std::string* ArchiveValue::text() const { return std::get_if<std::string>(&v_); }
const int64_t* ArchiveValue::number() const { return std::get_if<int64_t>(&v_); }
const ArchiveValue::List* ArchiveValue::list() const { return std::get_if<List>(&v_); }
const ArchiveObject* ArchiveValue::object() const {
  auto p = std::get_if<std::shared_ptr<ArchiveObject>>(&v_);
  return p ? p->get() : nullptr;
}

// Linear search in written order; with duplicate keys, the first one wins.
const ArchiveValue* ArchiveObject::get(std::string_view key) const {
  for (const auto& [k, v] : values)
    if (k == key) return &v;
  return nullptr;
}

namespace {
constexpr std::string_view kMagic = "BRKA\x01";
enum Tag : unsigned char { kNull = 0, kText = 1, kNumber = 2, kList = 3, kObject = 4 };
// decode accepts values at depth 0 through 32 and refuses anything deeper, which bounds the
// recursion.
constexpr int kMaxDepth = 32;

void putU32(std::string& out, uint32_t n) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}
void putString(std::string& out, const std::string& s) {
  putU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

void put(std::string& out, const ArchiveValue& v) {
  if (auto t = v.text()) {
    out += static_cast<char>(kText);
    putString(out, *t);
  } else if (auto n = v.number()) {
    out += static_cast<char>(kNumber);
    // The number goes out as its two's-complement bits, lowest byte first: -1 is eight 0xFF bytes.
    const auto u = static_cast<uint64_t>(*n);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
  } else if (auto l = v.list()) {
    out += static_cast<char>(kList);
    putU32(out, static_cast<uint32_t>(l->size()));
    for (const auto& e : *l) put(out, e);
  } else if (auto o = v.object()) {
    out += static_cast<char>(kObject);
    putString(out, o->className);
    putU32(out, static_cast<uint32_t>(o->values.size()));
    for (const auto& [k, e] : o->values) {
      putString(out, k);
      put(out, e);
    }
  } else {
    out += static_cast<char>(kNull);
  }
}

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool atEnd() const { return pos_ == in_.size(); }

  bool u8(unsigned char& b) {
    if (pos_ >= in_.size()) return false;
    b = static_cast<unsigned char>(in_[pos_++]);
    return true;
  }
  bool u32(uint32_t& n) {
    if (in_.size() - pos_ < 4) return false;
    n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(in_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool string(std::string& s) {
    uint32_t n;
    // The length is checked against what is left before any copy, so a damaged length such as
    // 0xFFFFFFFF fails instead of reading past the end.
    if (!u32(n) || in_.size() - pos_ < n) return false;
    s.assign(in_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  std::optional<ArchiveValue> value(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    unsigned char tag;
    if (!u8(tag)) return std::nullopt;
    switch (tag) {
      case kNull: return ArchiveValue();
      case kText: {
        std::string s;
        if (!string(s)) return std::nullopt;
        return ArchiveValue(std::move(s));
      }
      case kNumber: {
        if (in_.size() - pos_ < 8) return std::nullopt;
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(static_cast<unsigned char>(in_[pos_ + i])) << (8 * i);
        pos_ += 8;
        return ArchiveValue(static_cast<int64_t>(u));
      }
      case kList: {
        uint32_t n;
        // Each element takes at least one byte: a count beyond the input is damage.
        if (!u32(n) || n > in_.size() - pos_) return std::nullopt;
        ArchiveValue::List list;
        // n is already bounded by the remaining input, so reserve never asks for more elements
        // than there are bytes left.
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
          auto e = value(depth + 1);
          if (!e) return std::nullopt;
          list.push_back(std::move(*e));
        }
        return ArchiveValue(std::move(list));
      }
      case kObject: {
        ArchiveObject o;
        uint32_t n;
        // A key–value pair takes at least a four-byte key length and a tag byte, so a count above
        // the remaining bytes cannot be satisfied.
        if (!string(o.className) || !u32(n) || n > in_.size() - pos_) return std::nullopt;
        for (uint32_t i = 0; i < n; ++i) {
          std::string key;
          if (!string(key)) return std::nullopt;
          auto e = value(depth + 1);
          if (!e) return std::nullopt;
          o.values.emplace_back(std::move(key), std::move(*e));
        }
        return ArchiveValue(std::move(o));
      }
      default: return std::nullopt;
    }
  }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};
}  // namespace

std::string KeyedArchive::encode(const ArchiveValue& root) {
  std::string out(kMagic);
  put(out, root);
  return out;
}

std::optional<ArchiveValue> KeyedArchive::decode(std::string_view bytes) {
  // Input shorter than the magic yields a shorter substring, which compares unequal.
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  Reader r(bytes.substr(kMagic.size()));
  auto v = r.value(0);
  // Trailing bytes after the root value make the whole input count as damaged.
  if (!v || !r.atEnd()) return std::nullopt;
  return v;
}

}  // namespace platform
