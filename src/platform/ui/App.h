#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

namespace platform::ui {

class CollectionView;
class Control;
class NavigationController;
class TableView;
class ViewController;
class Window;

// Drives and looks at the app's screens as a rider would (tests, and the
// demo): the window holding the root controller, taps through hit testing
// (gesture recognisers, then controls, else the responder chain), drags,
// typing into the first responder, alerts answered, going back, tabs; and
// the screen as a text outline or a PNG. Makes its window the key window and
// empties the Presentation registry when made. Main thread.
class App {
 public:
  explicit App(std::shared_ptr<ViewController> root);
  // Drives a window that somebody else made and shows (the application's),
  // leaving its alerts and overlays as they are.
  explicit App(std::shared_ptr<Window> window);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  std::shared_ptr<Window> window() const { return window_; }
  std::shared_ptr<ViewController> rootViewController() const;
  // The root as a navigation controller (nullptr when it is not one).
  std::shared_ptr<NavigationController> navigationController() const;
  // The top screen of the navigation stack (or the root).
  std::shared_ptr<ViewController> topViewController() const;
  // The top screen, or its selected tab when it is a tab container.
  std::shared_ptr<ViewController> visibleViewController() const;

  // The layout pass (tables build their visible cells).
  void layout();

  // Taps at a window point; answers the view that was hit (nullptr: none).
  std::shared_ptr<View> tap(Point windowPoint);
  // Taps the centre of a view; false when the view is not on screen or
  // another view lies over it there.
  bool tapView(const std::shared_ptr<View>& view);
  // Scrolls the row into view when needed and taps it.
  bool tapRow(TableView& table, const IndexPath& indexPath);
  bool tapItem(CollectionView& cv, const IndexPath& indexPath);
  // Presses at a point for `seconds` (long-press recognisers fire).
  std::shared_ptr<View> longPress(Point windowPoint, double seconds = 1.0);
  // Drags from a window point by a translation (finger movement).
  void drag(Point from, Point translation);
  // A touch going down / coming up on a control (inside or outside it).
  void touchDown(Control& control);
  void touchUp(Control& control, bool inside = true);

  // Types into the first responder, one key per character; false when no
  // text input is first responder.
  bool typeText(const std::string& text);
  bool deleteBackward(int count = 1);
  bool pressReturnKey();

  // Presses a button of the front alert.
  bool pressAlertButton(int index);
  bool pressAlertButton(const std::string& title);
  // The navigation bar's back action on a pushed screen: the top item's left
  // button when it has one (as the rider taps it), else a pop. Nothing on a
  // root screen. False when nothing happens.
  bool goBack();
  // Taps a tab of the tab container on top (the delegate is asked and told).
  bool selectTab(int index);

  // The window's tree as text (after a layout pass).
  std::string outline();
  // Lines of the outline holding `text`.
  std::vector<std::string> linesContaining(const std::string& text);
  bool showsText(const std::string& text) { return !linesContaining(text).empty(); }
  // The window drawn at 2x into a PNG file; false when it cannot be written.
  bool writeSnapshot(const std::filesystem::path& path);

 private:
  void deliverTap(const std::shared_ptr<View>& hit, Point p, bool longPress);
  std::shared_ptr<Window> window_;
};

}  // namespace platform::ui
