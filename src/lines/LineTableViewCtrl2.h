#pragma once

#include <cstdint>
#include <optional>

#include "data/records/LineBean.h"
#include "platform/ui/ViewController.h"

namespace lines {

// The ride diagram of one chosen bus, opened from the bus list ("toLineTable2")
// with the bus's number, the line of the shown direction and the boarding and
// alighting marks (indices into the line's stops, -1 for none). For now it
// holds what it is handed and shows an empty screen; its diagram, polling and
// reminders come later.
//
// Main thread only; made by the screen registry, owned by the navigation
// controller that shows it.
class LineTableViewCtrl2 : public platform::ui::ViewController {
 public:
  std::optional<data::LineBean> _busLine;
  std::optional<int64_t> _busCode;
  int64_t _onStationIdx = -1;
  int64_t _offStationIdx = -1;
};

}  // namespace lines
