/*
 * An RGBA value type with factory helpers and a fixed palette of named colours, compared member by
 * member.
 */
#pragma once

#include <string>

namespace platform {

// An RGBA colour with components in 0..1, plus the platform's named colours.
// A plain value; any thread.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  // Components are stored as given, without clamping; only hex() clamps, and only when it formats.
  static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  // Components given in 0..255, alpha in 0..1.
  static Color rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
  // The same grey level goes into every channel; grayColor is white(0.5).
  static Color white(double w, double a = 1) { return {w, w, w, a}; }

  static Color blackColor() { return {0, 0, 0, 1}; }
  // Dark and light grey split the grey scale into thirds, at 1/3 and 2/3.
  static Color darkGrayColor() { return white(1.0 / 3); }
  static Color lightGrayColor() { return white(2.0 / 3); }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color grayColor() { return white(0.5); }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color greenColor() { return {0, 1, 0, 1}; }
  static Color blueColor() { return {0, 0, 1, 1}; }
  static Color cyanColor() { return {0, 1, 1, 1}; }
  static Color yellowColor() { return {1, 1, 0, 1}; }
  static Color magentaColor() { return {1, 0, 1, 1}; }
  static Color orangeColor() { return {1, 0.5, 0, 1}; }
  static Color purpleColor() { return {0.5, 0, 0.5, 1}; }
  static Color brownColor() { return {0.6, 0.4, 0.2, 1}; }
  // Clear is transparent black, but isClear looks at alpha alone, so any colour with alpha at or
  // below 0 counts as clear.
  static Color clearColor() { return {0, 0, 0, 0}; }

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool isClear() const { return alpha <= 0; }
  // "#RRGGBBAA", for outlines and test messages.
  std::string hex() const;
  // Comparison is exact on doubles, so rgb255(128, 0, 0) and rgba(0.5, 0, 0) differ, because
  // 128/255 is not 0.5.
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
