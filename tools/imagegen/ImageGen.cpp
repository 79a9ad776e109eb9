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

namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb kBlue{0.16, 0.50, 0.87};
constexpr Rgb kGreen{0.18, 0.68, 0.31};
constexpr Rgb kRed{0.86, 0.22, 0.20};
constexpr Rgb kOrange{0.96, 0.58, 0.12};
constexpr Rgb kGray{0.45, 0.45, 0.47};
constexpr Rgb kWhite{1, 1, 1};

void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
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
  roundedRect(cr, x, y, w, h * 0.88, w * 0.16);
  cairo_fill(cr);
  set(cr, kWhite);
  roundedRect(cr, x + w * 0.12, y + h * 0.12, w * 0.76, h * 0.36, w * 0.06);
  cairo_fill(cr);
  cairo_arc(cr, x + w * 0.24, y + h * 0.66, w * 0.08, 0, 2 * M_PI);
  cairo_arc(cr, x + w * 0.76, y + h * 0.66, w * 0.08, 0, 2 * M_PI);
  cairo_fill(cr);
  set(cr, {0.2, 0.2, 0.2});
  cairo_rectangle(cr, x + w * 0.14, y + h * 0.86, w * 0.16, h * 0.14);
  cairo_rectangle(cr, x + w * 0.70, y + h * 0.86, w * 0.16, h * 0.14);
  cairo_fill(cr);
}

// A map pin with a letter-free round head, its point at the bottom centre.
void pin(cairo_t* cr, double w, double h, Rgb c) {
  const double r = w * 0.42, cx = w / 2, cy = r + 1;
  set(cr, c);
  cairo_move_to(cr, cx, h - 1);
  cairo_line_to(cr, cx - r * 0.8, cy + r * 0.55);
  cairo_arc(cr, cx, cy, r, M_PI - 0.6, 0.6);
  cairo_close_path(cr);
  cairo_fill(cr);
  set(cr, kWhite);
  cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
  cairo_fill(cr);
}

void walker(cairo_t* cr, double cx, double top, double s, Rgb c) {
  set(cr, c);
  cairo_arc(cr, cx, top + s * 0.12, s * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx, top + s * 0.25);
  cairo_line_to(cr, cx - s * 0.04, top + s * 0.58);
  cairo_move_to(cr, cx - s * 0.04, top + s * 0.58);
  cairo_line_to(cr, cx - s * 0.2, top + s * 0.9);
  cairo_move_to(cr, cx - s * 0.04, top + s * 0.58);
  cairo_line_to(cr, cx + s * 0.16, top + s * 0.9);
  cairo_move_to(cr, cx - s * 0.2, top + s * 0.45);
  cairo_line_to(cr, cx + s * 0.02, top + s * 0.3);
  cairo_line_to(cr, cx + s * 0.2, top + s * 0.48);
  cairo_stroke(cr);
}

// A white round badge with a coloured ring, filling a w x h box.
void badge(cairo_t* cr, double w, double h, Rgb ring) {
  set(cr, kWhite);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 1.5, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  set(cr, ring);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// A filled disc of colour `c` in a w x h box.
void disc(cairo_t* cr, double w, double h, Rgb c) {
  set(cr, c);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, 0, 2 * M_PI);
  cairo_fill(cr);
}

void magnifier(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.1);
  cairo_arc(cr, s * 0.42, s * 0.42, s * 0.26, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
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
  cairo_move_to(cr, s / 2, s * 0.28);
  cairo_line_to(cr, s / 2, s / 2);
  cairo_line_to(cr, s * 0.66, s * 0.6);
  cairo_stroke(cr);
}

void gear(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  const double cx = s / 2, cy = s / 2;
  for (int i = 0; i < 8; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, i * M_PI / 4);
    cairo_rectangle(cr, -s * 0.07, -s * 0.46, s * 0.14, s * 0.2);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * M_PI);
  cairo_fill(cr);
  set(cr, kWhite);
  cairo_arc(cr, cx, cy, s * 0.12, 0, 2 * M_PI);
  cairo_fill(cr);
}

void stopSign(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.08);
  cairo_move_to(cr, s * 0.3, s * 0.95);
  cairo_line_to(cr, s * 0.3, s * 0.1);
  cairo_stroke(cr);
  roundedRect(cr, s * 0.3, s * 0.08, s * 0.55, s * 0.36, s * 0.05);
  cairo_fill(cr);
}

void diagram(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.07);
  cairo_move_to(cr, s * 0.15, s * 0.3);
  cairo_line_to(cr, s * 0.85, s * 0.3);
  cairo_line_to(cr, s * 0.85, s * 0.7);
  cairo_line_to(cr, s * 0.15, s * 0.7);
  cairo_stroke(cr);
  for (double x : {0.15, 0.5, 0.85}) {
    cairo_arc(cr, s * x, s * 0.3, s * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, s * x, s * 0.7, s * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void list(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, s * 0.15, s * (0.2 + 0.2 * i), s * 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, s * 0.28, s * (0.17 + 0.2 * i), s * 0.6, s * 0.06);
    cairo_fill(cr);
  }
}

void transfer(cairo_t* cr, double s, Rgb c) {
  set(cr, c);
  cairo_set_line_width(cr, s * 0.08);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, s * 0.15, s * 0.35);
  cairo_line_to(cr, s * 0.8, s * 0.35);
  cairo_move_to(cr, s * 0.65, s * 0.2);
  cairo_line_to(cr, s * 0.82, s * 0.35);
  cairo_line_to(cr, s * 0.65, s * 0.5);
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
  roundedRect(cr, s * 0.32, s * 0.08, s * 0.36, s * 0.84, s * 0.1);
  cairo_fill(cr);
  const Rgb lights[] = {kRed, kOrange, kGreen};
  for (int i = 0; i < 3; ++i) {
    set(cr, lights[i]);
    cairo_arc(cr, s * 0.5, s * (0.22 + 0.28 * i), s * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void banner(cairo_t* cr, double w, double h) {
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(grad, 0, 0.20, 0.55, 0.90);
  cairo_pattern_add_color_stop_rgb(grad, 1, 0.08, 0.30, 0.60);
  cairo_set_source(cr, grad);
  cairo_paint(cr);
  cairo_pattern_destroy(grad);
  set(cr, kWhite, 0.25);
  cairo_rectangle(cr, 0, h * 0.78, w, h * 0.04);
  cairo_fill(cr);
  bus(cr, w * 0.36, h * 0.22, w * 0.28, h * 0.56, kOrange);
}

struct Job {
  std::string name;
  int w, h;
  std::function<void(cairo_t*, double, double)> draw;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: imagegen <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const std::vector<Job> jobs = {
      {"icon_bus", 60, 60, [](cairo_t* cr, double w, double h) { bus(cr, w * 0.15, h * 0.1, w * 0.7, h * 0.8, kBlue); }},
      {"icon_setting", 60, 60, [](cairo_t* cr, double w, double) { gear(cr, w, kGray); }},
      {"icon_search", 20, 20, [](cairo_t* cr, double w, double) { magnifier(cr, w, kGray); }},
      {"icon_history", 20, 20, [](cairo_t* cr, double w, double) { clock(cr, w, kGray); }},
      {"bustransfer_start", 26, 36, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kGreen); }},
      {"bustransfer_finish", 26, 36, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kRed); }},
      {"sketch_busicon", 24, 28, [](cairo_t* cr, double w, double h) { bus(cr, 1, 1, w - 2, h - 2, kOrange); }},
      // The step icons of a plan's steps (40 wide: the line below them hangs at x 30).
      {"bustransfer_busway", 40, 40,
       [](cairo_t* cr, double w, double h) {
         badge(cr, w, h, kBlue);
         bus(cr, w * 0.3, h * 0.24, w * 0.4, h * 0.5, kBlue);
       }},
      {"bustransfer_walkway", 40, 40,
       [](cairo_t* cr, double w, double h) {
         badge(cr, w, h, kGreen);
         walker(cr, w / 2, h * 0.2, h * 0.62, kGreen);
       }},
      {"stationlist_start_bubble", 40, 40,
       [](cairo_t* cr, double w, double h) {
         disc(cr, w, h, kGreen);
         set(cr, kWhite);
         cairo_move_to(cr, w * 0.4, h * 0.3);
         cairo_line_to(cr, w * 0.68, h * 0.5);
         cairo_line_to(cr, w * 0.4, h * 0.7);
         cairo_close_path(cr);
         cairo_fill(cr);
       }},
      {"stationlist_finishi_bubble", 40, 40,
       [](cairo_t* cr, double w, double h) {
         disc(cr, w, h, kRed);
         set(cr, kWhite);
         cairo_rectangle(cr, w * 0.34, h * 0.34, w * 0.32, h * 0.32);
         cairo_fill(cr);
       }},
      {"staitonlist_stationline", 4, 20,
       [](cairo_t* cr, double w, double h) {
         set(cr, kGray, 0.6);
         cairo_rectangle(cr, 0, 0, w, h);
         cairo_fill(cr);
       }},
      {"bustransfer_arrow", 26, 12,
       [](cairo_t* cr, double w, double h) {
         set(cr, kGray);
         cairo_set_line_width(cr, 2);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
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
         transfer(cr, w, kGray);
         cairo_arc(cr, w * 0.5, w * 0.52, w * 0.06, 0, 2 * M_PI);
         cairo_fill(cr);
       }},
      {"tab_diagram", 30, 30, [](cairo_t* cr, double w, double) { diagram(cr, w, kGray); }},
      {"tab_stations", 30, 30, [](cairo_t* cr, double w, double) { list(cr, w, kGray); }},
      {"tab_buses", 30, 30, [](cairo_t* cr, double w, double h) { bus(cr, w * 0.2, h * 0.1, w * 0.6, h * 0.8, kGray); }},
      {"bk_white", 64, 64,
       [](cairo_t* cr, double w, double h) {
         set(cr, kWhite, 0.9);
         roundedRect(cr, 2, 2, w - 4, h - 4, w * 0.18);
         cairo_fill(cr);
       }},
      {"ic_bookmark", 60, 60, [](cairo_t* cr, double w, double) { bookmark(cr, w, kOrange); }},
      {"icon_traffic", 60, 60, [](cairo_t* cr, double w, double) { trafficLight(cr, w); }},
      {"qlmain", 320, 232, [](cairo_t* cr, double w, double h) { banner(cr, w, h); }},
  };
  int failures = 0;
  for (const auto& job : jobs) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.w, job.h);
    cairo_t* cr = cairo_create(s);
    job.draw(cr, job.w, job.h);
    cairo_destroy(cr);
    const auto path = out / (job.name + ".png");
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
    cairo_surface_destroy(s);
  }
  return failures == 0 ? 0 : 1;
}
