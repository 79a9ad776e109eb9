#pragma once

#include "platform/ui/TabBarController.h"

namespace trip {

// The tab container of the search screens, pushed from the home screen with
// "toBusTabBar". It has no behaviour of its own: its tabs, their order,
// titles and icons come from the screen definitions; what it gives them is
// one tab bar and one navigation item, shared by all tabs, under the
// enclosing navigation controller. Main thread; owned by that navigation
// controller, and it owns its tabs.
class BusTabBarCtrl : public platform::ui::TabBarController {};

}  // namespace trip
