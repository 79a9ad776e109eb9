#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct ArchiveObject;

// One value of a keyed archive: null, text, integer number, list, or an
// archived object (a class name and its values by key, in written order).
class ArchiveValue {
 public:
  using List = std::vector<ArchiveValue>;

  ArchiveValue() = default;  // null
  ArchiveValue(std::string text);
  ArchiveValue(const char* text) : ArchiveValue(std::string(text)) {}
  ArchiveValue(int64_t number);
  ArchiveValue(List list);
  ArchiveValue(ArchiveObject object);

  bool isNull() const;
  const std::string* text() const;
  const int64_t* number() const;
  const List* list() const;
  const ArchiveObject* object() const;

 private:
  std::variant<std::monostate, std::string, int64_t, List, std::shared_ptr<ArchiveObject>> v_;
};

struct ArchiveObject {
  std::string className;
  std::vector<std::pair<std::string, ArchiveValue>> values;

  void set(const std::string& key, ArchiveValue value) { values.emplace_back(key, std::move(value)); }
  // The value under `key`; nullptr when the key is missing.
  const ArchiveValue* get(std::string_view key) const;
};

// Our stable byte format for keyed archives (the stored advert image lists).
// `decode` answers absent for bytes that are not a whole, well-formed archive;
// it never reads past the input and bounds the nesting depth.
class KeyedArchive {
 public:
  static std::string encode(const ArchiveValue& root);
  static std::optional<ArchiveValue> decode(std::string_view bytes);
};

}  // namespace platform
