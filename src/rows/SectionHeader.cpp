/*
 * Builds a section header as a container view holding one label of the same frame, with all
 * styling on the label. The background channels 168, 154 and 137 are scaled from 0–255 to 0–1, and
 * the caller supplies the alpha.
 */
#include "rows/SectionHeader.h"

#include "platform/ui/Label.h"

namespace rows {

using platform::ui::Label;
using platform::ui::View;

std::shared_ptr<View> makeSectionHeader(double width, double height, const std::string& text, double backgroundAlpha) {
  const platform::Rect frame(0, 0, width, height);
  auto header = std::make_shared<View>(frame);
  auto label = std::make_shared<Label>(frame);
  label->setBackgroundColor(platform::Color::rgba(168 / 255.0, 154 / 255.0, 137 / 255.0, backgroundAlpha));
  label->setFont(platform::Font::boldSystemFontOfSize(12.0));
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setTextColor(platform::Color::grayColor());
  label->setText(text);
  header->addSubview(label);
  return header;
}

}  // namespace rows
