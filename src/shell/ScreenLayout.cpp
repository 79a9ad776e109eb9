/*
 * Shared layout helpers for the shell's screens: a root view sized to the navigation content frame
 * or to the full window, and captions of a fixed width.
 */
#include "shell/ScreenLayout.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace shell {
namespace ui = platform::ui;

std::shared_ptr<ui::View> ScreenLayout::rootView(ui::ViewController& screen, const platform::Color& background) {
  ui::Rect frame(0, 0, ui::Window::kWidth, ui::Window::kHeight);
  // Without a navigation controller the view covers the whole window size.
  if (auto nav = screen.navigationController()) frame = nav->contentFrameFor(screen);
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(background);
  return v;
}

std::shared_ptr<ui::Label> ScreenLayout::caption(const std::string& text, double y, double size,
                                                 const platform::Color& color) {
  // Every caption is 280 by 24 at x = 20, the same width as the controls below it.
  auto label = std::make_shared<ui::Label>(ui::Rect(20, y, 280, 24));
  label->setText(text);
  label->setFont(platform::Font::systemFontOfSize(size));
  label->setTextColor(color);
  return label;
}

}  // namespace shell
