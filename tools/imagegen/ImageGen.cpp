// Draws the app's bundle images (icons, tab icons, map annotation images)
// with cairo into a folder, normally resources/images. The PNGs are
// committed; run this again after changing a drawing:
//   imagegen <folder>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"

namespace {

// A colour as cairo takes it, each channel from 0 to 1.
struct Rgb {
  double r, g, b;
};
// The palette shared by every drawing below; the bar items use kBlue and most tab icons use kGray.
constexpr Rgb kBlue{0.16, 0.50, 0.87};
constexpr Rgb kGreen{0.18, 0.68, 0.31};
constexpr Rgb kRed{0.86, 0.22, 0.20};
constexpr Rgb kOrange{0.96, 0.58, 0.12};
constexpr Rgb kGray{0.45, 0.45, 0.47};
constexpr Rgb kWhite{1, 1, 1};

// Sets the source for the next fill or stroke; alpha defaults to opaque.
void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Traces the four corner arcs clockwise from the top-right corner, and cairo_arc adds the straight
// edges between them. The radius should not exceed half of w or h, or the corners overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A new sub-path keeps cairo_arc from drawing a line from whatever current point an earlier call
  // left.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A bus seen from the front, in a box of w x h at (x, y).
void bus(cairo_t* cr, double x, double y, double w, double h, Rgb body) {
  set(cr, body);
  // The body takes the top 88% of the box, leaving room for the wheels below it.
  roundedRect(cr, x, y, w, h * 0.88, w * 0.16);
  cairo_fill(cr);
  set(cr, kWhite);
  // Windscreen: inset 12% on each side and covering the upper part of the body.
  roundedRect(cr, x + w * 0.12, y + h * 0.12, w * 0.76, h * 0.36, w * 0.06);
  cairo_fill(cr);
  // Two headlights in one path. The joining segment cairo_arc adds between them runs there and
  // back, so it encloses no area and the fill shows just two discs.
  cairo_arc(cr, x + w * 0.24, y + h * 0.66, w * 0.08, 0, 2 * M_PI);
  cairo_arc(cr, x + w * 0.76, y + h * 0.66, w * 0.08, 0, 2 * M_PI);
  cairo_fill(cr);
  set(cr, {0.2, 0.2, 0.2});
  // Wheels from 0.86h to the box's bottom, overlapping the body by 0.02h so no gap shows between
  // them.
  cairo_rectangle(cr, x + w * 0.14, y + h * 0.86, w * 0.16, h * 0.14);
  cairo_rectangle(cr, x + w * 0.70, y + h * 0.86, w * 0.16, h * 0.14);
  cairo_fill(cr);
}

// A map pin with a letter-free round head, its point at the bottom centre.
void pin(cairo_t* cr, double w, double h, Rgb c) {
  // The head centre sits one pixel below the top so the head's edge is not clipped.
  const double r = w * 0.42, cx = w / 2, cy = r + 1;
  set(cr, c);
  // Start at the point, one pixel above the bottom edge, then draw the left flank up to where the
  // head's arc begins.
  cairo_move_to(cr, cx, h - 1);
  cairo_line_to(cr, cx - r * 0.8, cy + r * 0.55);
  // Because the end angle is below the start, cairo adds 2π to it. The arc therefore sweeps π +
  // 1.2 radians clockwise over the top, from the lower left to the lower right of the head.
  // close_path then draws the right flank back to the point.
  cairo_arc(cr, cx, cy, r, M_PI - 0.6, 0.6);
  cairo_close_path(cr);
  cairo_fill(cr);
  set(cr, kWhite);
  // The white eye is 45% of the head's radius, painted over the fill.
  cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A walking figure: a head disc, then round-capped strokes for the torso, two legs from the hip
// and a bent arm. All sizes scale with `s` from `top`.
void walker(cairo_t* cr, double cx, double top, double s, Rgb c) {
  set(cr, c);
  // The head is filled first; the strokes below begin under it at 0.25s.
  cairo_arc(cr, cx, top + s * 0.12, s * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Each limb starts with its own move_to, so the strokes are separate lines joined only at the
  // hip point.
  cairo_move_to(cr, cx, top + s * 0.25);
  cairo_line_to(cr, cx - s * 0.04, top + s * 0.58);
  cairo_move_to(cr, cx - s * 0.04, top + s * 0.58);
  cairo_line_to(cr, cx - s * 0.2, top + s * 0.9);
  cairo_move_to(cr, cx - s * 0.04, top + s * 0.58);
  cairo_line_to(cr, cx + s * 0.16, top + s * 0.9);
  // The arm is one polyline bending at the shoulder.
  cairo_move_to(cr, cx - s * 0.2, top + s * 0.45);
  cairo_line_to(cr, cx + s * 0.02, top + s * 0.3);
  cairo_line_to(cr, cx + s * 0.2, top + s * 0.48);
  cairo_stroke(cr);
}

// A white round badge with a coloured ring, filling a w x h box.
void badge(cairo_t* cr, double w, double h, Rgb ring) {
  set(cr, kWhite);
  // The radius is min/2 − 1.5 so the 2.5-wide stroke, centred on the path, stays inside the box.
  // For 40 x 40, the radius is 18.5 and the outer edge is 19.75.
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 1.5, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  set(cr, ring);
  // fill_preserve kept the circle, so the ring is stroked on the same path as the white fill.
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// A filled disc of colour `c` in a w x h box.
void disc(cairo_t* cr, double w, double h, Rgb c) {
  set(cr, c);
  // A one-pixel margin keeps the antialiased edge inside the box.
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, 0, 2 * M_PI);
  cairo_fill(cr);
}

void magnifier(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.1);
  // The lens circle is centred up-left at 0.42s so the handle fits toward the bottom-right corner.
  cairo_arc(cr, s * 0.42, s * 0.42, s * 0.26, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The handle starts just outside the lens (radius 0.26s, centre 0.42s) and runs diagonally to
  // 0.86s.
  cairo_move_to(cr, s * 0.62, s * 0.62);
  cairo_line_to(cr, s * 0.86, s * 0.86);
  cairo_stroke(cr);
}

void clock(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.08);
  cairo_arc(cr, s / 2, s / 2, s * 0.38, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The hands run from twelve o'clock to the centre and then toward the lower right, as one
  // round-capped polyline.
  cairo_move_to(cr, s / 2, s * 0.28);
  cairo_line_to(cr, s / 2, s / 2);
  cairo_line_to(cr, s * 0.66, s * 0.6);
  cairo_stroke(cr);
}

void gear(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  const double cx = s / 2, cy = s / 2;
  // Eight teeth, one every π/4 around the centre.
  for (int i = 0; i < 8; ++i) {
    // save/restore undoes this tooth's translate and rotate, so each tooth is rotated from the
    // original frame instead of adding to the previous one.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, i * M_PI / 4);
    // A tooth reaches from 0.46s to 0.26s from the centre, so it overlaps the body disc of radius
    // 0.3s.
    cairo_rectangle(cr, -s * 0.07, -s * 0.46, s * 0.14, s * 0.2);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The body disc is filled after the teeth in the same colour, joining them into one shape.
  cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * M_PI);
  cairo_fill(cr);
  set(cr, kWhite);
  // The hole is painted white, not cleared, so it is opaque in the PNG.
  cairo_arc(cr, cx, cy, s * 0.12, 0, 2 * M_PI);
  cairo_fill(cr);
}

void stopSign(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.08);
  // The pole runs from near the bottom up to 0.1s; the sign is filled over its top.
  cairo_move_to(cr, s * 0.3, s * 0.95);
  cairo_line_to(cr, s * 0.3, s * 0.1);
  cairo_stroke(cr);
  // The sign hangs to the right of the pole, starting at the pole's x.
  roundedRect(cr, s * 0.3, s * 0.08, s * 0.55, s * 0.36, s * 0.05);
  cairo_fill(cr);
}

void diagram(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.07);
  // The route runs along the top, down the right side and back along the bottom, as one open
  // stroke.
  cairo_move_to(cr, s * 0.15, s * 0.3);
  cairo_line_to(cr, s * 0.85, s * 0.3);
  cairo_line_to(cr, s * 0.85, s * 0.7);
  cairo_line_to(cr, s * 0.15, s * 0.7);
  cairo_stroke(cr);
  // Stop dots at three x positions on both the top and bottom runs: six dots in all.
  for (double x : {0.15, 0.5, 0.85}) {
    cairo_arc(cr, s * x, s * 0.3, s * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, s * x, s * 0.7, s * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void list(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  // Four rows 0.2s apart starting at 0.2s.
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, s * 0.15, s * (0.2 + 0.2 * i), s * 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
    // Each bar is 0.06s tall starting 0.03s above its bullet's centre, so it is centred on the
    // bullet.
    cairo_rectangle(cr, s * 0.28, s * (0.17 + 0.2 * i), s * 0.6, s * 0.06);
    cairo_fill(cr);
  }
}

void transfer(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.08);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The upper arrow points right: a shaft and a two-line head.
  cairo_move_to(cr, s * 0.15, s * 0.35);
  cairo_line_to(cr, s * 0.8, s * 0.35);
  cairo_move_to(cr, s * 0.65, s * 0.2);
  cairo_line_to(cr, s * 0.82, s * 0.35);
  cairo_line_to(cr, s * 0.65, s * 0.5);
  // The lower arrow is the mirror image, pointing left, so the pair reads as a swap.
  cairo_move_to(cr, s * 0.85, s * 0.68);
  cairo_line_to(cr, s * 0.2, s * 0.68);
  cairo_move_to(cr, s * 0.35, s * 0.53);
  cairo_line_to(cr, s * 0.18, s * 0.68);
  cairo_line_to(cr, s * 0.35, s * 0.83);
  cairo_stroke(cr);
}

// The home screen's pictures: a white tile (the icon placeholder), a
// bookmark, a traffic light and the banner shown without an advert.
void bookmark(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  // A pentagon: top edge, two sides, and a notch that rises to 0.7s in the middle of the bottom.
  cairo_move_to(cr, s * 0.28, s * 0.12);
  cairo_line_to(cr, s * 0.72, s * 0.12);
  cairo_line_to(cr, s * 0.72, s * 0.88);
  cairo_line_to(cr, s * 0.5, s * 0.7);
  cairo_line_to(cr, s * 0.28, s * 0.88);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void trafficLight(cairo_t* cr, double s) {
  set(cr, {0.25, 0.25, 0.27});
  // The housing is a dark rounded column centred at 0.5s.
  roundedRect(cr, s * 0.32, s * 0.08, s * 0.36, s * 0.84, s * 0.1);
  cairo_fill(cr);
  // Red, orange and green from top to bottom, at 0.22s, 0.50s and 0.78s.
  const Rgb lights[] = {kRed, kOrange, kGreen};
  for (int i = 0; i < 3; ++i) {
    set(cr, lights[i]);
    cairo_arc(cr, s * 0.5, s * (0.22 + 0.28 * i), s * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void banner(cairo_t* cr, double w, double h) {
  {
    // The gradient runs top to bottom over the full height. Its handle lives only inside this
    // block, which ends once the paint is done.
    platform::Handle<cairo_pattern_t, cairo_pattern_destroy> grad(cairo_pattern_create_linear(0, 0, 0, h));
    cairo_pattern_add_color_stop_rgb(grad.get(), 0, 0.20, 0.55, 0.90);
    cairo_pattern_add_color_stop_rgb(grad.get(), 1, 0.08, 0.30, 0.60);
    cairo_set_source(cr, grad.get());
    cairo_paint(cr);
  }
  set(cr, kWhite, 0.25);
  // A translucent white stripe at 78% of the height, across the full width.
  cairo_rectangle(cr, 0, h * 0.78, w, h * 0.04);
  cairo_fill(cr);
  // The bus box is centred horizontally (0.36 + 0.28 / 2 = 0.5). For 320 x 232 it is 89.6 x 129.92
  // at (115.2, 51.04).
  bus(cr, w * 0.36, h * 0.22, w * 0.28, h * 0.56, kOrange);
}

// A disc of diameter d centred in a box of s x s.
void centredDisc(cairo_t* cr, double s, double d, Rgb c, double a = 1) {
  set(cr, c, a);
  cairo_arc(cr, s / 2, s / 2, d / 2, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A ring: a white disc inside a coloured border.
void ring(cairo_t* cr, double s, double border, Rgb c) {
  // The outer disc has a one-pixel margin; the white disc is smaller by the border on each side.
  // For s 28 and border 4, the diameters are 27 and 19.
  centredDisc(cr, s, s - 1, c);
  centredDisc(cr, s, s - 1 - 2 * border, kWhite);
}

// One CJK character centred in a box of w x h at (x, y).
void glyph(cairo_t* cr, const char* text, double x, double y, double w, double h, double size, Rgb c) {
  // The font is fixed by family name; fontconfig picks a fallback if it is not installed, and then
  // the glyph and its centring change.
  cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  set(cr, c);
  // The ink box, not the text origin, is centred. x_bearing and y_bearing are the offsets from the
  // origin to the ink's top-left, so they are subtracted.
  cairo_move_to(cr, x + w / 2 - e.width / 2 - e.x_bearing, y + h / 2 - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text);
}

// A mark of a stop: a coloured disc with a white character.
void markDisc(cairo_t* cr, double s, Rgb c, const char* text) {
  // A white disc one diameter-pixel larger than the coloured one leaves a thin white outline. For
  // s 24, the diameters are 23 and 21 and the glyph size is 14.4.
  centredDisc(cr, s, s - 1, kWhite);
  centredDisc(cr, s, s - 3, c);
  // The glyph is centred in the whole s x s box, over the disc.
  glyph(cr, text, 0, 0, s, s, s * 0.6, kWhite);
}

// A flag on a pole whose foot is the bottom centre of the w x h box.
void flag(cairo_t* cr, double w, double h, Rgb c, bool chequered) {
  // The pole is centred and two pixels wide, from y 1 to the bottom.
  const double pole = w / 2;
  set(cr, {0.3, 0.3, 0.3});
  // The pole starts one pixel down, at the same top as the flag cloth.
  cairo_rectangle(cr, pole - 1, 1, 2, h - 1);
  cairo_fill(cr);
  // The cloth spans from the pole's right edge to the box edge and covers 45% of the height. For
  // 20 x 26, it is 9 x 11.7 starting at x 11.
  const double fw = w / 2 - 1, fh = h * 0.45;
  set(cr, c);
  cairo_rectangle(cr, pole + 1, 1, fw, fh);
  cairo_fill(cr);
  // A 3 x 3 grid in which the cells with an odd i + j (four of nine) are painted white over the
  // cloth.
  if (chequered) {
    set(cr, kWhite);
    // One fill covers all the white cells added in the loop.
    const double cw = fw / 3, ch = fh / 3;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if ((i + j) % 2) cairo_rectangle(cr, pole + 1 + i * cw, 1 + j * ch, cw, ch);
    cairo_fill(cr);
  }
  set(cr, c);
  // A disc at the pole's foot marks the anchor point, two pixels above the bottom.
  cairo_arc(cr, pole, h - 2, 2, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A bus seen from the side, with a wide white window band across the middle
// of the box (where the diagram writes the bus's number).
void sideBus(cairo_t* cr, double w, double h, Rgb body) {
  set(cr, body);
  // The corner radii are fixed in pixels, not scaled, so the shape keeps its look at the 40-pixel
  // size it is used at.
  roundedRect(cr, 1, h * 0.18, w - 2, h * 0.66, 5);
  cairo_fill(cr);
  set(cr, kWhite);
  roundedRect(cr, 3, h * 0.36, w - 6, h * 0.4, 3);
  cairo_fill(cr);
  set(cr, {0.2, 0.2, 0.2});
  // Both wheels are in one path, as in `bus`. They overlap the body's lower edge at 0.84h.
  cairo_arc(cr, w * 0.25, h * 0.86, h * 0.09, 0, 2 * M_PI);
  cairo_arc(cr, w * 0.75, h * 0.86, h * 0.09, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A rounded speech bubble filling the box but for a pointer of `tip` points,
// below it at `tipX` (pointing down) or above it at the centre (pointing up).
void bubble(cairo_t* cr, double w, double h, double tip, bool pointerUp, double tipX) {
  // The body leaves `tip` pixels free for the pointer: at the top when it points up, at the bottom
  // otherwise.
  const double top = pointerUp ? tip : 0, bottom = pointerUp ? h : h - tip;
  // The half-pixel insets keep the edges inside the box. The path is only built here; the caller
  // fills it.
  roundedRect(cr, 0.5, top + 0.5, w - 1, bottom - top - 1, 6);
  // The triangle's base reaches one pixel into the body so no seam shows where the two sub-paths
  // meet, and the fill joins them.
  if (pointerUp) {
    cairo_move_to(cr, w / 2 - tip, top + 1);
    cairo_line_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2 + tip, top + 1);
  } else {
    // The downward pointer is `tip` wide with its point at the box's bottom. For tipX 8 and tip 6,
    // its base runs from x 5 to 11.
    cairo_move_to(cr, tipX - tip / 2, bottom - 1);
    cairo_line_to(cr, tipX, h);
    cairo_line_to(cr, tipX + tip / 2, bottom - 1);
  }
  cairo_close_path(cr);
}

// The bar buttons' system items, drawn as lines in the bar's tint (44 pixels
// square: 22 points at twice the scale).
void strokeStyle(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  // The line width scales with the size: 3.08 for the 44-pixel items.
  cairo_set_line_width(cr, s * 0.07);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void openBook(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // Two pages meeting at the spine, a ribbon hanging from the right one.
  cairo_move_to(cr, s * 0.5, s * 0.26);
  cairo_curve_to(cr, s * 0.38, s * 0.18, s * 0.22, s * 0.18, s * 0.1, s * 0.24);
  cairo_line_to(cr, s * 0.1, s * 0.8);
  cairo_curve_to(cr, s * 0.22, s * 0.74, s * 0.38, s * 0.74, s * 0.5, s * 0.82);
  cairo_curve_to(cr, s * 0.62, s * 0.74, s * 0.78, s * 0.74, s * 0.9, s * 0.8);
  cairo_line_to(cr, s * 0.9, s * 0.24);
  cairo_curve_to(cr, s * 0.78, s * 0.18, s * 0.62, s * 0.18, s * 0.5, s * 0.26);
  cairo_line_to(cr, s * 0.5, s * 0.82);
  cairo_stroke(cr);
  // The ribbon is a separate filled shape with a V notch at its foot; the stroke above has already
  // cleared the path.
  cairo_move_to(cr, s * 0.64, s * 0.21);
  cairo_line_to(cr, s * 0.64, s * 0.5);
  cairo_line_to(cr, s * 0.7, s * 0.44);
  cairo_line_to(cr, s * 0.76, s * 0.5);
  cairo_line_to(cr, s * 0.76, s * 0.2);
  cairo_fill(cr);
}

void shareBox(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // The open-top box leaves a gap between 0.36s and 0.64s for the arrow's shaft.
  cairo_move_to(cr, s * 0.36, s * 0.4);
  cairo_line_to(cr, s * 0.2, s * 0.4);
  cairo_line_to(cr, s * 0.2, s * 0.9);
  cairo_line_to(cr, s * 0.8, s * 0.9);
  cairo_line_to(cr, s * 0.8, s * 0.4);
  cairo_line_to(cr, s * 0.64, s * 0.4);
  // The shaft rises from inside the box to the arrowhead at 0.08s.
  cairo_move_to(cr, s * 0.5, s * 0.62);
  cairo_line_to(cr, s * 0.5, s * 0.08);
  cairo_move_to(cr, s * 0.36, s * 0.22);
  cairo_line_to(cr, s * 0.5, s * 0.08);
  cairo_line_to(cr, s * 0.64, s * 0.22);
  cairo_stroke(cr);
}

void plus(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  cairo_move_to(cr, s * 0.5, s * 0.15);
  cairo_line_to(cr, s * 0.5, s * 0.85);
  cairo_move_to(cr, s * 0.15, s * 0.5);
  cairo_line_to(cr, s * 0.85, s * 0.5);
  cairo_stroke(cr);
}

void cross(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  cairo_move_to(cr, s * 0.2, s * 0.2);
  cairo_line_to(cr, s * 0.8, s * 0.8);
  cairo_move_to(cr, s * 0.8, s * 0.2);
  cairo_line_to(cr, s * 0.2, s * 0.8);
  cairo_stroke(cr);
}

void circularArrow(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // The arc leaves a 0.15π gap between the top (1.5π) and −0.35π, where the arrowhead sits.
  cairo_arc(cr, s * 0.5, s * 0.54, s * 0.32, -M_PI * 0.35, M_PI * 1.5);
  cairo_stroke(cr);
  // The chevron's point at (0.68s, 0.22s) sits just right of where the arc starts.
  cairo_move_to(cr, s * 0.5, s * 0.08);
  cairo_line_to(cr, s * 0.68, s * 0.22);
  cairo_line_to(cr, s * 0.5, s * 0.34);
  cairo_stroke(cr);
}

void bin(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // The lid's top line, then its handle as a trapezoid above it.
  cairo_move_to(cr, s * 0.14, s * 0.24);
  cairo_line_to(cr, s * 0.86, s * 0.24);
  cairo_move_to(cr, s * 0.38, s * 0.24);
  cairo_line_to(cr, s * 0.4, s * 0.12);
  cairo_line_to(cr, s * 0.6, s * 0.12);
  cairo_line_to(cr, s * 0.62, s * 0.24);
  // The can's sides taper from 0.22–0.78 at the top to 0.28–0.72 at the bottom.
  cairo_move_to(cr, s * 0.22, s * 0.24);
  cairo_line_to(cr, s * 0.28, s * 0.9);
  cairo_line_to(cr, s * 0.72, s * 0.9);
  cairo_line_to(cr, s * 0.78, s * 0.24);
  cairo_stroke(cr);
}

void pencilSquare(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // The square is left open at the top right, where the pencil line runs out of it.
  cairo_move_to(cr, s * 0.5, s * 0.16);
  cairo_line_to(cr, s * 0.12, s * 0.16);
  cairo_line_to(cr, s * 0.12, s * 0.88);
  cairo_line_to(cr, s * 0.84, s * 0.88);
  cairo_line_to(cr, s * 0.84, s * 0.5);
  // The pencil is one diagonal stroke from inside the square past its corner.
  cairo_move_to(cr, s * 0.4, s * 0.6);
  cairo_line_to(cr, s * 0.86, s * 0.14);
  cairo_stroke(cr);
}

void replyArrow(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // A left-pointing head, then a curve from its tip down to the lower right.
  cairo_move_to(cr, s * 0.4, s * 0.2);
  cairo_line_to(cr, s * 0.12, s * 0.46);
  cairo_line_to(cr, s * 0.4, s * 0.72);
  cairo_move_to(cr, s * 0.12, s * 0.46);
  // The path restarts at the head's tip so the curve does not continue from the lower chevron end.
  cairo_curve_to(cr, s * 0.6, s * 0.46, s * 0.88, s * 0.52, s * 0.88, s * 0.84);
  cairo_stroke(cr);
}

void folder(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // A closed outline with the tab on the top left.
  cairo_move_to(cr, s * 0.1, s * 0.84);
  cairo_line_to(cr, s * 0.1, s * 0.2);
  cairo_line_to(cr, s * 0.38, s * 0.2);
  cairo_line_to(cr, s * 0.46, s * 0.3);
  cairo_line_to(cr, s * 0.9, s * 0.3);
  cairo_line_to(cr, s * 0.9, s * 0.84);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

void camera(cairo_t* cr, double s, Rgb c) {
  strokeStyle(cr, s, c);
  // The body rectangle, then the viewfinder hump above it and the lens circle.
  roundedRect(cr, s * 0.08, s * 0.3, s * 0.84, s * 0.54, s * 0.08);
  cairo_stroke(cr);
  // The hump starts and ends on the body's top edge at 0.3s.
  cairo_move_to(cr, s * 0.34, s * 0.3);
  cairo_line_to(cr, s * 0.4, s * 0.18);
  cairo_line_to(cr, s * 0.6, s * 0.18);
  cairo_line_to(cr, s * 0.66, s * 0.3);
  cairo_stroke(cr);
  // The lens circle gets its own stroke; cairo_arc starts it without a joining line because the
  // last stroke cleared the path.
  cairo_arc(cr, s * 0.5, s * 0.57, s * 0.15, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void triangles(cairo_t* cr, double s, Rgb c, int count, bool forward) {
  set(cr, c);
  // `count` triangles share the width from 0.15s to 0.85s. For count 2, each is 0.35s wide.
  const double w = 0.7 / count;
  for (int i = 0; i < count; ++i) {
    // Adjacent triangles touch, the tip of one at the base of the next.
    const double x0 = 0.15 + w * i, x1 = x0 + w;
    // Forward triangles point right (base at x0); the others point left (base at x1).
    if (forward) {
      cairo_move_to(cr, s * x0, s * 0.2);
      cairo_line_to(cr, s * x1, s * 0.5);
      cairo_line_to(cr, s * x0, s * 0.8);
    } else {
      cairo_move_to(cr, s * x1, s * 0.2);
      cairo_line_to(cr, s * x0, s * 0.5);
      cairo_line_to(cr, s * x1, s * 0.8);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void pauseBars(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  // Two bars of 0.16s with a 0.16s gap, centred (0.26 + 0.48 / 2 = 0.5).
  cairo_rectangle(cr, s * 0.26, s * 0.18, s * 0.16, s * 0.64);
  cairo_rectangle(cr, s * 0.58, s * 0.18, s * 0.16, s * 0.64);
  cairo_fill(cr);
}

// One output image: the PNG's base name, its size in pixels, and the drawing it gets. The drawing
// takes the context and the size as doubles.
struct Job {
  std::string name;
  int w, h;
  // Gets a fresh context on a transparent surface of exactly w x h.
  std::function<void(cairo_t*, double, double)> draw;
};

}  // namespace

// Writes each job's PNG into the folder given as the only argument. It returns 2 on a wrong
// argument count and 1 if any file could not be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: imagegen <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  // The error code is not checked here; a folder that cannot be made shows up as failed writes
  // below and a non-zero exit.
  std::filesystem::create_directories(out, ec);
  // The jobs run in this order, and a repeated name would overwrite the earlier file.
  const std::vector<Job> jobs = {
      {"icon_bus", 60, 60,
       [](cairo_t* cr, double w, double h) { bus(cr, w * 0.15, h * 0.1, w * 0.7, h * 0.8, kBlue); }},
      {"icon_setting", 60, 60, [](cairo_t* cr, double w, double) { gear(cr, w, kGray); }},
      {"icon_search", 20, 20, [](cairo_t* cr, double w, double) { magnifier(cr, w, kGray); }},
      {"icon_history", 20, 20, [](cairo_t* cr, double w, double) { clock(cr, w, kGray); }},
      {"bustransfer_start", 26, 36, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kGreen); }},
      {"bustransfer_finish", 26, 36, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kRed); }},
      // The step icons of a plan's steps (40 wide: the line below them hangs at x 30).
      {"bustransfer_busway", 40, 40,
       [](cairo_t* cr, double w, double h) {
         // The bus is drawn inside the badge's white centre, 40% of the box wide.
         badge(cr, w, h, kBlue);
         bus(cr, w * 0.3, h * 0.24, w * 0.4, h * 0.5, kBlue);
       }},
      {"bustransfer_walkway", 40, 40,
       [](cairo_t* cr, double w, double h) {
         // The figure is 0.62h tall from 0.2h, centred on the badge.
         badge(cr, w, h, kGreen);
         walker(cr, w / 2, h * 0.2, h * 0.62, kGreen);
       }},
      {"stationlist_start_bubble", 40, 40,
       [](cairo_t* cr, double w, double h) {
         // A white right-pointing triangle over the green disc.
         disc(cr, w, h, kGreen);
         set(cr, kWhite);
         // The triangle's centroid falls left of centre (x ≈ 0.49w), close to the disc's middle.
         cairo_move_to(cr, w * 0.4, h * 0.3);
         cairo_line_to(cr, w * 0.68, h * 0.5);
         cairo_line_to(cr, w * 0.4, h * 0.7);
         cairo_close_path(cr);
         cairo_fill(cr);
       }},
      {"stationlist_finishi_bubble", 40, 40,
       [](cairo_t* cr, double w, double h) {
         // A white square over the red disc.
         disc(cr, w, h, kRed);
         set(cr, kWhite);
         // The square is 0.32w wide and centred, from 0.34 to 0.66.
         cairo_rectangle(cr, w * 0.34, h * 0.34, w * 0.32, h * 0.32);
         cairo_fill(cr);
       }},
      {"staitonlist_stationline", 4, 20,
       [](cairo_t* cr, double w, double h) {
         set(cr, kGray, 0.6);
         // The whole 4 x 20 strip is filled with translucent gray.
         cairo_rectangle(cr, 0, 0, w, h);
         cairo_fill(cr);
       }},
      {"bustransfer_arrow", 26, 12,
       [](cairo_t* cr, double w, double h) {
         set(cr, kGray);
         // The width of 2 and the offsets are in pixels, since this image has a single size.
         cairo_set_line_width(cr, 2);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         // For 26 x 12, the shaft runs from x 2 to 23 at y 6 and the head lines run from (17, 2)
         // and (17, 10) to the tip.
         cairo_move_to(cr, 2, h / 2);
         cairo_line_to(cr, w - 3, h / 2);
         cairo_move_to(cr, w - 9, 2);
         cairo_line_to(cr, w - 3, h / 2);
         cairo_line_to(cr, w - 9, h - 2);
         cairo_stroke(cr);
       }},
      {"tab_line", 30, 30, [](cairo_t* cr, double w, double h) { bus(cr, w * 0.2, h * 0.1, w * 0.6, h * 0.8, kGray); }},
      {"tab_station", 30, 30, [](cairo_t* cr, double w, double) { stopSign(cr, w, kGray); }},
      {"tab_transfer", 30, 30, [](cairo_t* cr, double w, double) { transfer(cr, w, kGray); }},
      {"tab_station_transfer", 30, 30,
       [](cairo_t* cr, double w, double) {
         // transfer leaves its gray source set, so the dot below is gray too.
         transfer(cr, w, kGray);
         // The dot sits between the two arrows, which run at 0.35w and 0.68w.
         cairo_arc(cr, w * 0.5, w * 0.52, w * 0.06, 0, 2 * M_PI);
         cairo_fill(cr);
       }},
      {"tab_diagram", 30, 30, [](cairo_t* cr, double w, double) { diagram(cr, w, kGray); }},
      {"tab_stations", 30, 30, [](cairo_t* cr, double w, double) { list(cr, w, kGray); }},
      {"tab_buses", 30, 30,
       [](cairo_t* cr, double w, double h) { bus(cr, w * 0.2, h * 0.1, w * 0.6, h * 0.8, kGray); }},
      {"bk_white", 64, 64,
       [](cairo_t* cr, double w, double h) {
         set(cr, kWhite, 0.9);
         // A two-pixel inset and a radius of 0.18w (11.52 at 64).
         roundedRect(cr, 2, 2, w - 4, h - 4, w * 0.18);
         cairo_fill(cr);
       }},
      {"ic_bookmark", 60, 60, [](cairo_t* cr, double w, double) { bookmark(cr, w, kOrange); }},
      {"icon_traffic", 60, 60, [](cairo_t* cr, double w, double) { trafficLight(cr, w); }},
      {"qlmain", 320, 232, [](cairo_t* cr, double w, double h) { banner(cr, w, h); }},
      // The line diagram: the bus (its number is written over the window band),
      // the start and end flags, the stop and the ring around a stop a bus is
      // heading to (larger than the stop, which is drawn over it), the marks.
      {"sketch_busicon", 40, 40, [](cairo_t* cr, double w, double h) { sideBus(cr, w, h, kOrange); }},
      {"sketch_start", 20, 26, [](cairo_t* cr, double w, double h) { flag(cr, w, h, kGreen, false); }},
      {"sketch_finish", 20, 26, [](cairo_t* cr, double w, double h) { flag(cr, w, h, kRed, true); }},
      {"staitonlist_station_noline", 20, 20, [](cairo_t* cr, double w, double) { ring(cr, w, 3, kRed); }},
      {"staitonlist_station_coming_solid", 30, 30,
       [](cairo_t* cr, double w, double) {
         // A translucent halo of diameter 29, then a solid core of 23, both centred.
         centredDisc(cr, w, w - 1, kOrange, 0.35);
         centredDisc(cr, w, w - 7, kOrange);
       }},
      {"stationlist_on", 24, 24, [](cairo_t* cr, double w, double) { markDisc(cr, w, kGreen, "上"); }},
      {"stationlist_off", 24, 24, [](cairo_t* cr, double w, double) { markDisc(cr, w, kRed, "下"); }},
      // The pop-up over a touched stop: its pointer at the bottom left, over
      // the stop's image; the two marks lie at (10, 5) and (58, 5).
      {"pop_layout_bg.6", 100, 50,
       [](cairo_t* cr, double w, double h) {
         // The pointer is at x 8, the bottom left. The body spans y 0 to 44, and the pointer
         // reaches y 50.
         bubble(cr, w, h, 6, false, 8);
         set(cr, {0.2, 0.22, 0.26}, 0.92);
         cairo_fill(cr);
         set(cr, kWhite, 0.5);
         // The divider runs down the middle from y 8 to 36, between the two marks.
         cairo_rectangle(cr, w / 2 - 0.5, 8, 1, h - 22);
         cairo_fill(cr);
       }},
      // The direction chooser, shown from the navigation bar's lower half down:
      // clear at the top so that the title stays readable, then a pointer up
      // at the title, a white heading part and a dark part that carries the
      // two buttons' white titles (one in each lower quarter).
      {"pop_layout_bg.9", 300, 150,
       [](cairo_t* cr, double w, double h) {
         // The top 12 pixels stay clear: everything below is drawn shifted down by 12, and this
         // context is not reused by another job.
         cairo_translate(cr, 0, 12);
         // In the shifted frame, the body spans y 8 to 138 and the pointer reaches y 0, which is
         // image y 12.
         bubble(cr, w, h - 12, 8, true, w / 2);
         set(cr, {0.2, 0.22, 0.26}, 0.95);
         // The fill keeps the bubble path so it can become the clip next.
         cairo_fill_preserve(cr);
         cairo_save(cr);
         // The clip limits the white heading band to the bubble's shape, pointer included; restore
         // removes it.
         cairo_clip(cr);
         set(cr, kWhite);
         // The heading band covers shifted y 0 to 58, which is image y 12 to 70.
         cairo_rectangle(cr, 0, 0, w, 58);
         cairo_fill(cr);
         set(cr, kWhite, 0.35);
         // The −12 cancels the shift, so the line sits at image y 3h/4 − 5.5. For h 150, that is
         // 107 to 108, spanning x 12 to 288.
         cairo_rectangle(cr, 12, 3 * h / 4 - 5 - 12 - 0.5, w - 24, 1);
         cairo_fill(cr);
         cairo_restore(cr);
       }},
      // The station list: the stop, the first and the last stop, the line
      // that joins a stop to the next row, and the mark of a stop that buses
      // are coming to (under the stop's own mark).
      {"staitonlist_station", 28, 28, [](cairo_t* cr, double w, double) { ring(cr, w, 4, kBlue); }},
      // The bar buttons' system items.
      {"bar_bookmarks", 44, 44, [](cairo_t* cr, double w, double) { openBook(cr, w, kBlue); }},
      {"bar_action", 44, 44, [](cairo_t* cr, double w, double) { shareBox(cr, w, kBlue); }},
      {"bar_add", 44, 44, [](cairo_t* cr, double w, double) { plus(cr, w, kBlue); }},
      {"bar_search", 44, 44, [](cairo_t* cr, double w, double) { magnifier(cr, w, kBlue); }},
      {"bar_refresh", 44, 44, [](cairo_t* cr, double w, double) { circularArrow(cr, w, kBlue); }},
      {"bar_stop", 44, 44, [](cairo_t* cr, double w, double) { cross(cr, w, kBlue); }},
      {"bar_trash", 44, 44, [](cairo_t* cr, double w, double) { bin(cr, w, kBlue); }},
      {"bar_compose", 44, 44, [](cairo_t* cr, double w, double) { pencilSquare(cr, w, kBlue); }},
      {"bar_reply", 44, 44, [](cairo_t* cr, double w, double) { replyArrow(cr, w, kBlue); }},
      {"bar_organize", 44, 44, [](cairo_t* cr, double w, double) { folder(cr, w, kBlue); }},
      {"bar_camera", 44, 44, [](cairo_t* cr, double w, double) { camera(cr, w, kBlue); }},
      {"bar_play", 44, 44, [](cairo_t* cr, double w, double) { triangles(cr, w, kBlue, 1, true); }},
      {"bar_pause", 44, 44, [](cairo_t* cr, double w, double) { pauseBars(cr, w, kBlue); }},
      {"bar_rewind", 44, 44, [](cairo_t* cr, double w, double) { triangles(cr, w, kBlue, 2, false); }},
      {"bar_fastforward", 44, 44, [](cairo_t* cr, double w, double) { triangles(cr, w, kBlue, 2, true); }},
  };
  // Counts the PNGs that could not be written, so one failure does not stop the remaining jobs.
  int failures = 0;
  for (const auto& job : jobs) {
    // Cairo creates an image surface fully transparent, so anything a drawing does not paint stays
    // clear.
    platform::Handle<cairo_surface_t, cairo_surface_destroy> s(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.w, job.h));
    // The context handle is a temporary that lasts only for this call. Each job therefore gets its
    // own context, and transforms or clips set by one drawing never reach the next.
    job.draw(platform::Handle<cairo_t, cairo_destroy>(cairo_create(s.get())).get(), job.w, job.h);
    const auto path = out / (job.name + ".png");
    // The write uses the surface's pixels as left by the drawing; any cairo error status is
    // counted as a failure here.
    if (cairo_surface_write_to_png(s.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  // Exits 1 if any PNG failed, even when the others were written.
  return failures == 0 ? 0 : 1;
}
