#include "Fault.h"

#include <array>
#include <utility>

namespace busdata {
namespace {

constexpr std::array<std::pair<Fault, std::string_view>, 9> kNames{{
    {Fault::None, "none"},
    {Fault::Delay, "delay"},
    {Fault::EmptyBody, "empty"},
    {Fault::TruncatedJson, "truncated"},
    {Fault::MalformedJson, "malformed"},
    {Fault::InvalidUtf8, "utf8"},
    {Fault::WrongShape, "shape"},
    {Fault::NoHomeCity, "nohome"},
    {Fault::BrokenTransfer, "broken"},
}};

}  // namespace

std::string_view faultName(Fault f) {
  for (const auto& [fault, name] : kNames)
    if (fault == f) return name;
  return "none";
}

std::optional<Fault> parseFault(std::string_view name) {
  for (const auto& [fault, n] : kNames)
    if (n == name) return fault;
  return std::nullopt;
}

std::vector<Fault> allFaults() {
  std::vector<Fault> out;
  for (const auto& entry : kNames) out.push_back(entry.first);
  return out;
}

std::string applyFault(Fault f, const std::string& normal) {
  switch (f) {
    case Fault::EmptyBody: return {};
    case Fault::TruncatedJson:
      // Always cut something off, also from a two-byte "[]".
      return normal.substr(0, normal.size() / 2);
    case Fault::MalformedJson: return "{\"list\": [{\"ZD\": 1,, ]";
    case Fault::InvalidUtf8: {
      // Inside the first text when there is one, so that a JSON reader meets
      // the bytes within a string rather than as trailing garbage.
      std::string s = normal;
      const auto quote = s.find('"');
      s.insert(quote == std::string::npos ? 0 : quote + 1, "\xff\xfe\xc3\x28");
      return s;
    }
    case Fault::WrongShape: {
      const auto first = normal.find_first_not_of(" \t\r\n");
      if (first != std::string::npos && normal[first] == '[') return "{\"unexpected\":\"object\"}";
      return "[{\"unexpected\":\"array\"}]";
    }
    default: return normal;
  }
}

}  // namespace busdata
