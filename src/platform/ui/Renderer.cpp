/*
 * Walks a view tree depth-first. It either draws each shown view with Cairo in that view's own
 * coordinate space or writes one outline line for it. In both cases a hidden view skips its whole
 * subtree.
 */
#include "platform/ui/Renderer.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

void drawView(View& v, platform::GraphicsContext& ctx) {
  if (!v.isShown()) return;
  cairo_t* cr = ctx.cairo();
  cairo_save(cr);
  const Rect f = v.frame();
  cairo_translate(cr, f.x(), f.y());
  // Rotation turns about the frame's centre, not its top left corner.
  if (!v.transform().isIdentity()) {
    cairo_translate(cr, f.width() / 2, f.height() / 2);
    cairo_rotate(cr, v.transform().rotation);
    cairo_translate(cr, -f.width() / 2, -f.height() / 2);
  }
  const bool group = v.alpha() < 1;
  // With alpha below 1, the view and its subtree paint into a group that is composited once, so
  // overlapping subviews do not show through each other.
  if (group) cairo_push_group(cr);
  // A ScrollView always clips to its frame.
  if (v.clipsToBounds() || dynamic_cast<ScrollView*>(&v)) {
    cairo_rectangle(cr, 0, 0, f.width(), f.height());
    cairo_clip(cr);
  }
  if (v.backgroundColor() && !v.backgroundColor()->isClear()) {
    ctx.setFillColor(*v.backgroundColor());
    ctx.fillRect({0, 0, f.width(), f.height()});
  }
  // Changes the content makes to the drawing state do not leak into sublayers and subviews.
  ctx.saveGState();
  v.drawContent(ctx);
  ctx.restoreGState();
  const Point origin = v.bounds().origin;
  // The bounds origin shifts only the sublayers and subviews, after the background and content are
  // drawn, so a scrolled view moves its children and not itself. Layers are drawn beneath the
  // subviews.
  cairo_translate(cr, -origin.x, -origin.y);
  auto layer = v.layer();
  for (auto sub : layer->sublayers()) sub->render(ctx);
  for (auto sub : v.subviews()) drawView(*sub, ctx);
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::max(0.0, v.alpha()));
  }
  cairo_restore(cr);
}

std::string number(double v) {
  char buf[32];
  // Whole values print without decimals and others with one: 10.0 gives "10" and 12.5 gives
  // "12.5".
  if (std::fabs(v - std::round(v)) < 1e-6)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

void outlineView(View& v, int depth, std::ostringstream& out) {
  if (!v.isShown()) return;
  const Rect f = v.frame();
  // Indents two spaces per level of depth.
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << v.className() << " (" << number(f.x()) << ","
      << number(f.y()) << "," << number(f.width()) << "," << number(f.height()) << ")";
  const std::string text = v.outlineText();
  if (!text.empty()) out << " \"" << text << "\"";
  if (v.tag() != 0) out << " tag=" << v.tag();
  out << "\n";
  for (auto sub : v.subviews()) outlineView(*sub, depth + 1, out);
}

}  // namespace

std::shared_ptr<platform::Image> Renderer::render(View& root, double scale) {
  const Rect f = root.frame();
  // At scale pixels per point, a 320 by 480 root gives a 640 by 960 pixel image.
  platform::Bitmap bitmap({f.width(), f.height()}, scale);
  draw(root, bitmap.context());
  return bitmap.image();
}

void Renderer::draw(View& root, platform::GraphicsContext& ctx) {
  root.layoutIfNeeded();
  const Rect f = root.frame();
  ctx.saveGState();
  // The root is drawn at the origin whatever its own frame.
  ctx.translate(-f.x(), -f.y());
  // drawView adds the frame origin back, so the two translations cancel.
  drawView(root, ctx);
  ctx.restoreGState();
}

bool Renderer::writePNG(View& root, const std::filesystem::path& path, double scale) {
  auto image = render(root, scale);
  return image && image->writePNG(path);
}

std::string Renderer::outline(View& root) {
  root.layoutIfNeeded();
  std::ostringstream out;
  outlineView(root, 0, out);
  return out.str();
}

}  // namespace platform::ui
