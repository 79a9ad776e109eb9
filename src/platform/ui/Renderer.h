#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace platform::ui {

class View;

// Draws a view tree with Cairo and Pango, as the screen shows it: shown
// views only, backgrounds, each view's own content, layers through their
// drawing delegates, subviews in order; and writes the text outline of a
// tree. Main thread.
class Renderer {
 public:
  // The tree of `root` at `scale` pixels per point; its layout pass runs first.
  static std::shared_ptr<platform::Image> render(View& root, double scale = 2);
  static bool writePNG(View& root, const std::filesystem::path& path, double scale = 2);
  // Draws the tree of `root` on a context whose origin is the root's top left
  // corner (a front-end's own frame buffer); its layout pass runs first.
  static void draw(View& root, platform::GraphicsContext& ctx);
  // One line per shown view, indented by depth:
  //   Label (10,0,300,16) "最近搜索"
  static std::string outline(View& root);
};

}  // namespace platform::ui
