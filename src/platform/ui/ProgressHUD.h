#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform::ui {

enum class ProgressHUDMode { Indeterminate, Text };

// The progress overlay: covers a view (optionally dimmed) with a box that
// shows a spinning indicator and/or a text. It can be shown while a block
// runs on a work thread, with a completion on the main thread afterwards;
// or hidden after a delay on the run loop's clock. A delayed hide and the
// hide at a block's end belong to the showing they were asked for: an
// overlay shown again meanwhile stays. Every overlay is known to the
// Presentation registry, which tells which are on show. Main thread (only the
// block runs elsewhere); owned by the view it is added to.
class ProgressHUD : public View {
 public:
  // An overlay with the bounds of `view`; it still has to be added to it.
  explicit ProgressHUD(const std::shared_ptr<View>& view);
  // Makes one, adds it to `view` and shows it.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo_animated(const std::shared_ptr<View>& view, bool animated);
  // Hides the front overlay on `view`; false when there is none.
  static bool hideHUDForView_animated(const std::shared_ptr<View>& view, bool animated);

  ProgressHUDMode mode = ProgressHUDMode::Indeterminate;
  std::string labelText;
  std::string detailsLabelText;
  bool dimBackground = false;
  bool removeFromSuperViewOnHide = false;

  void show(bool animated);
  void hide(bool animated);
  // Hides after `delay` seconds on the run loop's clock (nothing if the
  // overlay is gone or shown again by then).
  void hide_afterDelay(bool animated, double delay);
  // Shows, runs `block` on the work thread "ProgressHUD", then on the main
  // thread runs `completion` and hides (unless shown again meanwhile).
  void showAnimated_whileExecutingBlock_completionBlock(bool animated, std::function<void()> block,
                                                        std::function<void()> completion);
  bool isShowing() const { return showing_; }
  // Whether a block started by the call above is still running.
  bool isExecuting() const { return executing_; }

  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override { return labelText; }

 private:
  void registerOverlay();
  bool showing_ = false;
  bool executing_ = false;
  // Counts the showings; a pending hide carries the count of its own.
  uint64_t shows_ = 0;
};

}  // namespace platform::ui
