#pragma once

#include <optional>

#include "data/records/LineBean.h"
#include "platform/ui/TabBarController.h"

namespace lines {

// The line detail container: a tab bar controller pushed by the line search
// ("toLineTable") and by the lines through a station ("toLineTable2") with
// the chosen line in `_selectLine`, set before its view loads. For now it
// only holds the chosen line; its tabs come from the screen definitions as
// they are built, and the stop loading and bus polling come with them.
//
// Main thread; owned by the navigation controller that shows it.
class LineTabBarCtrl : public platform::ui::TabBarController {
 public:
  // The line as chosen on the opening screen, with its direction.
  std::optional<data::LineBean> _selectLine;
};

}  // namespace lines
