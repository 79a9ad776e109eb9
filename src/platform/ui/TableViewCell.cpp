/*
 * Lays out and draws a single table row. The constructor makes the content view, the text label,
 * the image view and, for styles other than Default, a detail label. layoutSubviews adds these to
 * the tree on first layout. It then reserves room on the right for an accessory, places any image
 * at the left, and splits the remaining width between the labels by style. drawContent paints the
 * selection fill, the separator passed in by the table and, when no accessory view is set, the
 * drawn accessory glyph.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace platform::ui {

namespace {
// Room kept for a drawn accessory when no accessory view is set.
constexpr double kAccessoryWidth = 33;
constexpr double kMargin = 15;
}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect(0, 0, 320, 44))),
      textLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
  setBackgroundColor(Color::whiteColor());
  textLabel_->setFont(Font::systemFontOfSize(18));
  if (style != TableViewCellStyle::Default) {
    detailTextLabel_ = std::make_shared<Label>();
    // Subtitle puts a small black detail below the text. Value1 and Value2 use a larger gray
    // detail beside it.
    detailTextLabel_->setFont(Font::systemFontOfSize(style == TableViewCellStyle::Subtitle ? 12 : 17));
    detailTextLabel_->setTextColor(style == TableViewCellStyle::Subtitle ? Color::blackColor() : Color::grayColor());
  }
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(v);
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
}

void TableViewCell::setSelected_animated(bool selected, bool) { selected_ = selected; }

void TableViewCell::layoutSubviews() {
  // The content view and its labels join the tree when first laid out, so
  // that a cell made outside a table has them too.
  if (contentView_->superview().get() != this) insertSubview_atIndex(contentView_, 0);
  if (backgroundView_) {
    if (backgroundView_->superview().get() != this) insertSubview_atIndex(backgroundView_, 0);
    // Fills the cell in its own coordinates, behind the content view.
    backgroundView_->setFrame(bounds().offsetBy(-bounds().x(), -bounds().y()));
  }
  for (auto v : {std::static_pointer_cast<View>(imageView_), std::static_pointer_cast<View>(textLabel_),
                 std::static_pointer_cast<View>(detailTextLabel_)})
    if (v && v->superview() != contentView_) contentView_->addSubview(v);

  const double w = frame().width(), h = frame().height();
  double accessory = 0;
  if (accessoryView_) {
    if (accessoryView_->superview().get() != this) addSubview(accessoryView_);
    const Size s = accessoryView_->frame().size;
    accessory = s.width + kMargin;
    // The accessory view keeps its size, is centred vertically, and ends kMargin from the right
    // edge. For example, a 20-point view reserves 35 points.
    accessoryView_->setFrame({w - kMargin - s.width, (h - s.height) / 2, s.width, s.height});
  } else if (accessoryType_ != TableViewCellAccessoryType::None) {
    accessory = kAccessoryWidth;
  }
  contentView_->setFrame({0, 0, std::max(0.0, w - accessory), h});
  const double cw = contentView_->frame().width();

  double left = kMargin;
  if (imageView_->image()) {
    const Size s = imageView_->image()->size();
    const double side = std::min(s.height, h);
    // The image is scaled to fit the cell's height, keeping its aspect ratio. A 60×40 image in a
    // 44-high cell stays 60×40, and text starts at 15 + 60 + 15 = 90. An 88×88 image is drawn
    // 44×44.
    const double iw = s.height > 0 ? s.width * side / s.height : 0;
    imageView_->setFrame({kMargin, (h - side) / 2, iw, side});
    left = kMargin + iw + kMargin;
  } else {
    imageView_->setFrame({0, 0, 0, 0});
  }
  // Example: a 320-wide cell with no accessory and no image gives left = 15 and textWidth = 290.
  const double textWidth = std::max(0.0, cw - left - kMargin);
  switch (style_) {
    case TableViewCellStyle::Default: textLabel_->setFrame({left, 0, textWidth, h}); break;
    case TableViewCellStyle::Subtitle:
      textLabel_->setFrame({left, 2, textWidth, h * 0.55});
      detailTextLabel_->setFrame({left, h * 0.55, textWidth, h * 0.4});
      break;
    case TableViewCellStyle::Value1:
      // Value1 splits the width evenly; in the example above the detail starts at 160 and is
      // right-aligned.
      textLabel_->setFrame({left, 0, textWidth / 2, h});
      detailTextLabel_->setFrame({left + textWidth / 2, 0, textWidth / 2, h});
      detailTextLabel_->setTextAlignment(TextAlignment::Right);
      break;
    case TableViewCellStyle::Value2:
      textLabel_->setFrame({left, 0, textWidth * 0.3, h});
      textLabel_->setTextAlignment(TextAlignment::Right);
      // Value2 gives 30% to the right-aligned text and the rest to the detail, after a 6-point
      // gap.
      detailTextLabel_->setFrame({left + textWidth * 0.3 + 6, 0, textWidth * 0.7 - 6, h});
      break;
  }
}

void TableViewCell::drawContent(GraphicsContext& ctx) {
  const double w = frame().width(), h = frame().height();
  // Selection is drawn only while selected and with a selection style other than None.
  if (selected_ && selectionStyle_ != TableViewCellSelectionStyle::None) {
    ctx.setFillColor(Color::rgb255(217, 217, 217));
    ctx.fillRect({0, 0, w, h});
  }
  if (separator_) {
    ctx.setFillColor(*separator_);
    // The separator is a half-point line at the bottom, starting at the left margin.
    ctx.fillRect({kMargin, h - 0.5, w - kMargin, 0.5});
  }
  // A custom accessory view replaces the drawn glyph.
  if (accessoryView_) return;
  const double cx = w - kMargin - 4, cy = h / 2;
  switch (accessoryType_) {
    case TableViewCellAccessoryType::DisclosureIndicator:
      ctx.setStrokeColor(Color::rgb255(199, 199, 204));
      ctx.setLineWidth(2);
      ctx.beginPath();
      ctx.moveToPoint(cx - 4, cy - 7);
      ctx.addLineToPoint(cx + 3, cy);
      ctx.addLineToPoint(cx - 4, cy + 7);
      ctx.strokePath();
      break;
    case TableViewCellAccessoryType::Checkmark:
      ctx.setStrokeColor(Color::rgb255(0, 122, 255));
      ctx.setLineWidth(2);
      ctx.beginPath();
      ctx.moveToPoint(cx - 9, cy);
      ctx.addLineToPoint(cx - 4, cy + 5);
      ctx.addLineToPoint(cx + 4, cy - 6);
      ctx.strokePath();
      break;
    case TableViewCellAccessoryType::DetailButton:
    case TableViewCellAccessoryType::DetailDisclosureButton:
      ctx.setStrokeColor(Color::rgb255(0, 122, 255));
      ctx.setLineWidth(1);
      ctx.beginPath();
      ctx.addEllipseInRect({cx - 10, cy - 10, 20, 20});
      ctx.strokePath();
      ctx.drawText("i", {cx - 10, cy - 10, 20, 20},
                   {Font::systemFontOfSize(13), Color::rgb255(0, 122, 255), TextAlignment::Center, 1,
                    LineBreakMode::Clipping, true});
      break;
    case TableViewCellAccessoryType::None: break;
  }
}

}  // namespace platform::ui
