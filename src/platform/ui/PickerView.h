#pragma once

#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
  virtual int pickerView_numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::string pickerView_titleForRow_forComponent(PickerView& picker, int row, int component) {
    (void)picker;
    (void)row;
    (void)component;
    return {};
  }
  virtual void pickerView_didSelectRow_inComponent(PickerView& picker, int row, int component) {
    (void)picker;
    (void)row;
    (void)component;
  }
};

// Spinning wheels of rows, one per component; the selected row of each
// shows in the middle. `pickRow_inComponent` turns a wheel as the rider
// does (the delegate hears it); selectRow_inComponent_animated is code's.
class PickerView : public View {
 public:
  explicit PickerView(const Rect& frame = {0, 0, 320, 216}) : View(frame) {}

  void setDataSource(WeakRef<PickerViewDataSource> ds) { dataSource_ = std::move(ds); }
  void setDelegate(WeakRef<PickerViewDelegate> d) { delegate_ = std::move(d); }
  int numberOfComponents() const;
  int numberOfRowsInComponent(int component) const;
  int selectedRowInComponent(int component) const;
  void selectRow_inComponent_animated(int row, int component, bool animated);
  void reloadAllComponents();
  // Driver: the rider turns a wheel to a row.
  bool pickRow_inComponent(int row, int component);

  void drawContent(GraphicsContext& ctx) override;
  std::string outlineText() const override;

 private:
  std::string titleFor(int row, int component) const;
  WeakRef<PickerViewDataSource> dataSource_;
  WeakRef<PickerViewDelegate> delegate_;
  mutable std::vector<int> selected_;
};

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A spinner; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
  ActivityIndicatorViewStyle style;
  std::optional<Color> color;
  bool hidesWhenStopped = true;
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  void drawContent(GraphicsContext& ctx) override;

 private:
  bool animating_ = false;
};

}  // namespace platform::ui
