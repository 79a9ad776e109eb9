#pragma once

#include <memory>

#include "platform/ui/TableView.h"

namespace rows {

// A row cell of the line and station screens, reused from `tableView` under
// "cellid" or made anew in the default style, and set up afresh whatever it
// showed before: disclosure indicator, no selection highlight, left-aligned
// black empty text.
std::shared_ptr<platform::ui::TableViewCell> makeRowCell(platform::ui::TableView& tableView);

// The look of a row that shows a line: "Helvetica" of `fontSize`, wrapped at
// words onto at most two lines.
void styleLineRow(platform::ui::TableViewCell& cell, double fontSize);

}  // namespace rows
