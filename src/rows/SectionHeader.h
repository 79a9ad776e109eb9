#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace rows {

// The section header of the line and station screens: a view of the given
// size holding one label of the same frame, bold 12-point grey text,
// left-aligned, on a sand-coloured background of the given alpha.
std::shared_ptr<platform::ui::View> makeSectionHeader(double width, double height, const std::string& text,
                                                      double backgroundAlpha);

}  // namespace rows
