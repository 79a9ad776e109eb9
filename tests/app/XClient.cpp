/*
 * Drives a real X display through Xlib and the XTest extension. The constructor opens the
 * connection and swaps in an error handler that ignores errors. findWindow walks the window tree
 * from the root for an exact title, then records the window's size and its origin in root
 * coordinates. click and key fake device events at root coordinates offset by that origin, close
 * sends the window-manager close message, and pixels reads the window back. A successful
 * findWindow must come first, since the other calls use the window and origin it stores.
 */
#include "XClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {
// Windows come and go while the test looks (a window being mapped, one
// gone): an error answers that one request, it must not end the test.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Depth first: a window's own name is checked before its children, the first match wins, and 0
// means not found.
Window search(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  // A window that vanished mid-walk fails the query, and its subtree is skipped.
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = search(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}
}  // namespace

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // The handler is set for the whole process, not just this connection.
  XSetErrorHandler(ignoreErrors);
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

bool XClient::findWindow(const std::string& title) {
  if (!display_) return false;
  window_ = search(display_, DefaultRootWindow(display_), title);
  if (!window_) return false;
  // Keys reach the window under the pointer only once it is mapped.
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display_, window_, &attrs) || attrs.map_state != IsViewable) return false;
  width_ = attrs.width;
  height_ = attrs.height;
  Window child;
  // Events go to root coordinates: a window at (100,50) clicked at (10,20) gets the pointer at
  // (110,70).
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &rootX_, &rootY_, &child);
  return true;
}

void XClient::click(int x, int y) {
  // Screen -1 moves the pointer on the current screen.
  XTestFakeMotionEvent(display_, -1, rootX_ + x, rootY_ + y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

void XClient::key(const std::string& name, bool shift) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
  const KeyCode shiftCode = XKeysymToKeycode(display_, XStringToKeysym("Shift_L"));
  if (shift) XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
  XFlush(display_);
}

void XClient::close() {
  // What a window manager sends for the close button of the title bar.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window_, False, NoEventMask, &e);
  XFlush(display_);
}

std::vector<uint32_t> XClient::pixels() {
  std::vector<uint32_t> out;
  // Each pixel is masked to its low 24 bits, row by row, as the header promises.
  XImage* image = XGetImage(display_, window_, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(size_t(width_) * size_t(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(uint32_t(XGetPixel(image, x, y) & 0xffffff));
  XDestroyImage(image);
  return out;
}
