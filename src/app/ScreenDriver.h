#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AlertPanel.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/App.h"

namespace platform::ui {
class AlertView;
class Window;
}  // namespace platform::ui

namespace app {

// What both front-ends (the window and the script) do with the app's screen:
// draw the window with the front alert over it; deliver the rider's taps,
// drags and keys, to the alert's buttons while an alert is on show (it is
// modal: the screen under it takes nothing); find the view that shows a text;
// and write the screen as text, the window's outline followed by one line per
// alert on show. Main thread; made over the application's window by main()
// (or a test), which owns it.
class ScreenDriver {
 public:
  explicit ScreenDriver(std::shared_ptr<platform::ui::Window> window);

  platform::ui::App& app() { return app_; }
  std::shared_ptr<platform::ui::Window> window() const { return app_.window(); }
  static platform::Size screenSize();

  // The screen as the rider sees it, at `scale` pixels per point.
  std::shared_ptr<platform::Image> render(double scale = 2);
  // The same, drawn over the whole of a frame buffer the size of the screen
  // (a window's, kept from frame to frame).
  void draw(platform::Bitmap& frame);
  bool writeSnapshot(const std::filesystem::path& path, double scale = 2);
  // The window's outline, then "alert: 提示 / message [YES]" per alert.
  std::string outline();
  std::vector<std::string> alertLines() const;
  bool alertShown() const;

  // A tap at a screen point: an alert button while an alert is on show, else
  // whatever the window's hit test finds. False when nothing took it.
  bool tap(platform::Point p);
  // Taps the front-most view on screen that shows `text` (exactly, else as a
  // part of its text); an alert's buttons come first. False when no view
  // showing it can be touched.
  bool tapText(const std::string& text);
  // The rider's other gestures and keys; false while an alert is on show or
  // when nothing takes them.
  bool drag(platform::Point from, platform::Point translation);
  bool longPress(platform::Point p, double seconds);
  // A long press on the front-most view that shows `text`, found as for a tap.
  bool longPressText(const std::string& text, double seconds);
  bool typeText(const std::string& text);
  bool deleteBackward(int count = 1);
  bool pressReturnKey();
  bool goBack();
  // Selects a tab by index, or by its title.
  bool selectTab(int index);
  bool selectTab(const std::string& title);
  // Presses a button of the front alert by index or title.
  bool pressAlertButton(int index);
  bool pressAlertButton(const std::string& title);
  // The first responder's frame on screen, for placing an input method's
  // candidate window; empty when no text input has the focus.
  platform::Rect textInputRect() const;

 private:
  // Where a tap reaches the front-most view showing `text` (see tapText).
  std::optional<platform::Point> pointShowing(const std::string& text);
  // The panel of the front alert, made anew when that alert changed.
  const AlertPanel* panel();

  platform::ui::App app_;
  std::shared_ptr<platform::ui::AlertView> panelAlert_;
  std::unique_ptr<AlertPanel> panel_;
};

}  // namespace app
