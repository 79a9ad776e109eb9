#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A test's hands on an X display (Xlib with the XTest extension): finds a
// top-level window by its title and sends real pointer and key events to
// where it lies, and reads back what it shows. Kept apart so that Xlib's
// macros stay out of the test files.
class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const { return display_ != nullptr; }
  // Looks for the window once; true when it is there and shown.
  bool findWindow(const std::string& title);
  int width() const { return width_; }
  int height() const { return height_; }
  // A left click at a point of the window.
  void click(int x, int y);
  // A key by its X name ("s", "4", "BackSpace", "Escape", "F12").
  void key(const std::string& name, bool shift = false);
  // Asks the window to close, as its title bar's close button does.
  void close();
  // The window's pixels as 0xRRGGBB, row by row.
  std::vector<uint32_t> pixels();

 private:
  struct _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  int width_ = 0, height_ = 0, rootX_ = 0, rootY_ = 0;
};
