#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <SDL_render.h>
#include <SDL_video.h>

#include "app/FrameDiff.h"
#include "app/TouchTracker.h"
#include "platform/core/Handle.h"
#include "platform/graphics/GraphicsContext.h"

union SDL_Event;

namespace app {

class ScreenDriver;

// The desktop front-end: a window the size of the phone's screen (320 x 568
// points drawn at 2x, scaled to fit the display or by --scale, resizable)
// showing the app's screen. The mouse becomes touches, typed text (input
// methods included) goes to the first responder, Backspace and Return are
// the keyboard's keys, Escape goes back, and F12 writes a screenshot with the
// screen's outline beside it. The loop waits for input no longer than the
// next timer of the run loop (or a post from a work thread), runs the run
// loop, and redraws only when something happened, uploading only the pixels
// that changed. Main thread; made and owned by main().
class SdlFrontEnd {
 public:
  struct Options {
    double scale = 0;  // window pixels per point; 0: 2, or less to fit the display
    std::filesystem::path screenshotDir = ".";
  };

  SdlFrontEnd(ScreenDriver& driver, Options options);
  ~SdlFrontEnd();
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  // Opens the window; false, after one line on standard error, when there is
  // no display.
  bool open();
  // Shows the app until the window is closed or `stop` is called.
  void run();
  // Ends `run` after the current pass (main thread, e.g. from a posted task).
  void stop() { stopped_ = true; }

  // One round without waiting: the input waiting, the run loop's due work
  // (the posted tasks, then one timer at a time) with the input read again
  // before each, then a redraw when the screen may have changed. Answers
  // whether a new frame was presented.
  bool pump();
  // Handles one input event as `run` does (tests and benchmarks feed events).
  void handle(const SDL_Event& event);
  // Renders the screen and presents what changed; false when nothing did.
  bool redraw();
  // Writes a screenshot and the outline; the path of the PNG (empty on failure).
  std::filesystem::path screenshot();

 private:
  platform::Point toPoint(int x, int y) const;
  // Shows the texture as it is (after an expose or a resize).
  void present();
  int waitMillis() const;
  // Handles the input events waiting, without waiting for more.
  void readInput();

  ScreenDriver& driver_;
  Options options_;
  platform::Handle<SDL_Window, SDL_DestroyWindow> window_;
  platform::Handle<SDL_Renderer, SDL_DestroyRenderer> renderer_;
  platform::Handle<SDL_Texture, SDL_DestroyTexture> texture_;
  uint32_t wakeEvent_ = 0;
  bool videoStarted_ = false;
  bool stopped_ = false;
  bool dirty_ = true;
  int screenshots_ = 0;
  // The frame buffer the screen is drawn on, kept from frame to frame.
  platform::Bitmap frame_;
  FrameDiff frames_;
  TouchTracker touches_;
};

}  // namespace app
