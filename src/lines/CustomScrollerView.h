#pragma once

#include "platform/ui/ScrollView.h"

namespace lines {

// The scroll view that carries the stop diagrams (the line diagram tab and the
// ride diagram). It scrolls like any scroll view and, while it is not being
// dragged, first passes each touch that begins, moves or ends on to its next
// responder, so that the screen holding it hears taps on the diagram. Only
// image views among its content get touches of their own, and a drag never
// takes a touch back from its content.
//
// Main thread; owned like any view by its superview. It changes none of the
// scroll view's settings: its creator sets frame, delegate and content size.
class CustomScrollerView : public platform::ui::ScrollView {
 public:
  using ScrollView::ScrollView;

  void touchesBegan_withEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesMoved_withEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesEnded_withEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;

  bool touchesShouldBegin_withEvent_inContentView(const platform::ui::TouchSet& touches,
                                                  const platform::ui::Event* event, platform::ui::View& view) override;
  bool touchesShouldCancelInContentView(platform::ui::View& view) override;
};

}  // namespace lines
