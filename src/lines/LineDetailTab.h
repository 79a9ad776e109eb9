#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/records/LineBean.h"

namespace lines {

// What the line detail container (LineTabBarCtrl) tells the tab on show: the
// three tabs (line diagram, station list, bus list) implement it, so that the
// container talks to whichever is selected without knowing its class.
// Main thread only.
class LineDetailTab {
 public:
  virtual ~LineDetailTab() = default;
  // The container now shows `line`, a direction of the chosen line
  // `selectLine`; `switches` is its count of direction switches so far.
  virtual void showDirection(const data::LineBean& selectLine, const data::LineBean& line, uint64_t switches) = 0;
  // The container's poll brought buses; `busTimes` are the departure times it holds.
  virtual void busesChanged(const std::optional<std::string>& busTimes) = 0;
};

}  // namespace lines
