#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace shell {

// What the shell's screen definitions have in common: a root view of the size
// the screen shows at (below the navigation bar when the screen's content
// starts there), and captions over the controls. Main thread.
class ScreenLayout {
 public:
  static std::shared_ptr<platform::ui::View> rootView(platform::ui::ViewController& screen,
                                                      const platform::Color& background);
  static std::shared_ptr<platform::ui::Label> caption(const std::string& text, double y, double size,
                                                      const platform::Color& color);

  ScreenLayout() = delete;
};

}  // namespace shell
