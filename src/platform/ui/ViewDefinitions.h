#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

// View definitions of the bundle (a phone's nib files): `<name>.json` at the
// top of the resources holds a list of top-level views, each with its class
// ("View", "Label", "ImageView"), frame, background colour, tag and
// subviews; labels add text, font size, bold, text colour, alignment and
// lines; image views add a bundle image name.
//
//   { "views": [ { "class": "View", "frame": [0, 0, 320, 568], "backgroundColor": "#1F5FA8",
//                  "subviews": [ { "class": "Label", "text": "...", "frame": [0, 300, 320, 30] } ] } ] }
//
// Main thread.
class ViewDefinitions {
 public:
  // The top-level views of the definition `name`, made anew on every call;
  // empty (and one console line) when it is missing or malformed.
  static std::vector<std::shared_ptr<View>> loadNamed(const std::string& name);
  static std::vector<std::shared_ptr<View>> loadText(const std::string& json);
};

}  // namespace platform::ui
