/*
 * Builds the picture of an alert: a dimmed cover the size of the screen holding one box, laid out
 * top to bottom with the optional title, the optional message and then the buttons. The
 * constructor carries a running y down the box, then sizes and centres it. Each button's tag is
 * its alert index plus kTagBase, and buttonAt reads that tag back from the view under a point.
 */
#include "app/AlertPanel.h"

#include <algorithm>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace app {

using platform::Color;
using platform::Font;
using platform::Rect;
namespace ui = platform::ui;

namespace {
constexpr double kBoxWidth = 270;
constexpr double kMargin = 16;
constexpr double kButtonHeight = 44;
// Button tags are the alert button's index plus this, so that 0 stays "none".
constexpr int kTagBase = 100;

// The label starts at zero height, then takes the height sizeThatFits reports for the inner width
// with a practically unbounded height, so long text wraps onto as many lines as it needs.
std::shared_ptr<ui::Label> textLabel(const std::string& text, const Font& font, double y) {
  auto label = std::make_shared<ui::Label>(Rect(kMargin, y, kBoxWidth - 2 * kMargin, 0));
  label->setText(text);
  label->setFont(font);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setLineBreakMode(platform::LineBreakMode::WordWrapping);
  const auto fits = label->sizeThatFits({kBoxWidth - 2 * kMargin, 10000});
  label->setFrame(Rect(kMargin, y, kBoxWidth - 2 * kMargin, fits.height));
  return label;
}

std::shared_ptr<ui::View> hairline(const Rect& frame) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(Color::white(0.8));
  line->setUserInteractionEnabled(false);
  return line;
}
}  // namespace

AlertPanel::AlertPanel(const ui::AlertView& alert, platform::Size screen)
    : alert_(&alert), cover_(std::make_shared<ui::View>(Rect(0, 0, screen.width, screen.height))) {
  cover_->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
  auto box = std::make_shared<ui::View>(Rect(0, 0, kBoxWidth, 0));
  box->setBackgroundColor(Color::white(0.97));

  double y = 20;
  if (!alert.title().empty()) {
    auto title = textLabel(alert.title(), Font::boldSystemFontOfSize(17), y);
    box->addSubview(title);
    y = title->frame().maxY() + 6;
  }
  if (!alert.message().empty()) {
    auto message = textLabel(alert.message(), Font::systemFontOfSize(13), y);
    box->addSubview(message);
    y = message->frame().maxY();
  }
  y += 20;

  const int n = alert.numberOfButtons();
  // Exactly two buttons share one row in half-width frames; any other count stacks full-width
  // rows, e.g. three buttons at y = 100 start at 100, 144 and 188.
  const bool sideBySide = n == 2;
  for (int i = 0; i < n; ++i) {
    Rect frame = sideBySide ? Rect(i * kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight)
                            : Rect(0, y + i * kButtonHeight, kBoxWidth, kButtonHeight);
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System, frame);
    button->setTitle_forState(alert.buttonTitleAtIndex(i), ui::ControlState::Normal);
    button->setTitleColor_forState(Color::rgb255(0, 122, 255), ui::ControlState::Normal);
    // The phone sets the cancel button in bold.
    button->titleLabel()->setFont(i == alert.cancelButtonIndex() ? Font::boldSystemFontOfSize(17)
                                                                 : Font::systemFontOfSize(17));
    button->setTag(kTagBase + i);
    // A half-point rule runs along each button's top edge; the second of a pair also gets a
    // vertical one on its left edge between the two.
    box->addSubview(hairline(Rect(frame.x(), frame.y(), frame.width(), 0.5)));
    box->addSubview(button);
    if (sideBySide && i == 1) box->addSubview(hairline(Rect(frame.x(), frame.y(), 0.5, frame.height())));
  }
  // For y = 100: no buttons gives 100, two side by side give 144, three stacked give 232.
  const double height = y + (n == 0 ? 0 : sideBySide ? kButtonHeight : n * kButtonHeight);
  // The box stays at least 20 points from the top when it is taller than the screen.
  box->setFrame(Rect((screen.width - kBoxWidth) / 2, std::max(20.0, (screen.height - height) / 2), kBoxWidth, height));
  cover_->addSubview(box);
}

int AlertPanel::buttonAt(platform::Point p) const {
  // The hit may land on a button's title label, so the walk climbs superviews until it finds a tag
  // of at least kTagBase.
  for (auto v = cover_->hitTest(p); v; v = v->superview())
    if (v->tag() >= kTagBase) return v->tag() - kTagBase;
  return -1;
}

}  // namespace app
