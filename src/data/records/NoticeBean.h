#pragma once

#include <optional>
#include <string>

namespace data {

// One notice of the notice request. A plain value.
struct NoticeBean {
  std::optional<std::string> title;    // "Title"
  std::optional<std::string> content;  // "Content"
};

}  // namespace data
