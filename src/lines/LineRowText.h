#pragma once

#include <optional>
#include <string>

namespace lines {

// The text of a line row in the search and station screens: "name first-last",
// or "name first-second-last" when the line has a second stop. A missing name
// or stop shows as empty text rather than leaving the row blank.
inline std::string lineRowText(const std::optional<std::string>& lineName,
                               const std::optional<std::string>& beginStation,
                               const std::optional<std::string>& secondStation,
                               const std::optional<std::string>& endStation) {
  std::string text = lineName.value_or("") + " " + beginStation.value_or("") + "-";
  if (secondStation) text += *secondStation + "-";
  return text + endStation.value_or("");
}

// The same for a record that has the four fields (a LineBean, a LineHistory).
template <class LineRecord>
std::string lineRowText(const LineRecord& line) {
  return lineRowText(line.lineName, line.beginStation, line.secondStation, line.endStation);
}

}  // namespace lines
