/*
 * Declares the push button, whose state-dependent look is kept in one map per attribute. The
 * current* helpers resolve that look for the control's current state, and drawing, sizing and the
 * outline text all read through them.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace platform::ui {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A push button: a title, title colour, image and background image per
// state (falling back to the normal state's), a title font, and the
// target/actions of Control.
class Button : public Control {
 public:
  // Custom is the default type, which makes the default title colour white rather than the system
  // blue.
  explicit Button(ButtonType type = ButtonType::Custom);
  Button(ButtonType type, const Rect& frame);
  static std::shared_ptr<Button> buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

  ButtonType buttonType() const { return type_; }
  void setTitle_forState(const std::optional<std::string>& title, ControlState state);
  std::optional<std::string> titleForState(ControlState state) const;
  void setTitleColor_forState(const Color& color, ControlState state);
  Color titleColorForState(ControlState state) const;
  void setImage_forState(std::shared_ptr<Image> image, ControlState state);
  std::shared_ptr<Image> imageForState(ControlState state) const;
  void setBackgroundImage_forState(std::shared_ptr<Image> image, ControlState state);
  std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

  // When neither this state nor normal has a title, it reads as an empty string.
  std::string currentTitle() const { return titleForState(state()).value_or(""); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
  // The label whose font and alignment the title takes.
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }

  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override { return currentTitle(); }

 private:
  // Tries the exact state first, then Normal, and gives nullopt only when neither is set. For the
  // image maps, a found value may itself be a null pointer that was stored explicitly.
  template <class T>
  static std::optional<T> lookup(const std::map<ControlState, T>& m, ControlState s) {
    if (auto it = m.find(s); it != m.end()) return it->second;
    if (auto it = m.find(ControlState::Normal); it != m.end()) return it->second;
    return std::nullopt;
  }
  ButtonType type_;
  std::map<ControlState, std::string> titles_;
  std::map<ControlState, Color> titleColors_;
  std::map<ControlState, std::shared_ptr<Image>> images_;
  std::map<ControlState, std::shared_ptr<Image>> backgrounds_;
  // Made in the constructor and never replaced, so callers may keep it and restyle it.
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace platform::ui
