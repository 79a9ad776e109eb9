/*
 * Hands out row cells reused under one identifier and resets their accessory, selection style,
 * alignment, colour and text on every call, since a reused cell still carries what its last row
 * set; the font, wrapping and line count set by styleLineRow are left as they were.
 */
#include "rows/RowCell.h"

namespace rows {

using namespace platform::ui;

namespace {

constexpr const char* kCellId = "cellid";

}  // namespace

std::shared_ptr<TableViewCell> makeRowCell(TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellId);
  cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  auto label = cell->textLabel();
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setTextColor(platform::Color::blackColor());
  label->setText("");
  return cell;
}

void styleLineRow(TableViewCell& cell, double fontSize) {
  auto label = cell.textLabel();
  label->setFont(platform::Font::fontWithName("Helvetica", fontSize));
  label->setLineBreakMode(platform::LineBreakMode::WordWrapping);
  label->setNumberOfLines(2);
}

}  // namespace rows
