#include "app/SdlFrontEnd.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/ScreenDriver.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace app {

namespace {
constexpr double kTextureScale = 2;  // the screen is drawn at 2x whatever the window's size
constexpr int kTextureWidth = int(platform::ui::Window::kWidth * kTextureScale);
constexpr int kTextureHeight = int(platform::ui::Window::kHeight * kTextureScale);
}  // namespace

SdlFrontEnd::SdlFrontEnd(ScreenDriver& driver, Options options)
    : driver_(driver),
      options_(std::move(options)),
      frame_({platform::ui::Window::kWidth, platform::ui::Window::kHeight}, kTextureScale),
      touches_(driver) {}

SdlFrontEnd::~SdlFrontEnd() {
  platform::RunLoop::main().setWakeHandler({});
  // The window's parts go before the video subsystem does.
  texture_.reset();
  renderer_.reset();
  window_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlFrontEnd::open() {
  // The app ends on SIGINT/SIGTERM through its own lifecycle, not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s\n",
                 platform::Console::shown(std::string("busrider: no display (") + SDL_GetError() + ")").c_str());
    return false;
  }
  videoStarted_ = true;

  double scale = options_.scale;
  if (scale <= 0) {
    // 2x when it fits, else as large as the display's usable height allows.
    scale = kTextureScale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
      scale = std::min(scale, std::max(0.5, (usable.h - 40) / platform::ui::Window::kHeight));
  }
  window_.reset(SDL_CreateWindow("busrider", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 int(std::lround(platform::ui::Window::kWidth * scale)),
                                 int(std::lround(platform::ui::Window::kHeight * scale)), SDL_WINDOW_RESIZABLE));
  if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (renderer_)
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kTextureWidth, kTextureHeight));
  if (!texture_) {
    std::fprintf(
        stderr, "%s\n",
        platform::Console::shown(std::string("busrider: no window on this display (") + SDL_GetError() + ")").c_str());
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_.get(), kTextureWidth, kTextureHeight);
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  wakeEvent_ = SDL_RegisterEvents(1);
  SDL_StartTextInput();
  dirty_ = true;
  return true;
}

platform::Point SdlFrontEnd::toPoint(int x, int y) const { return {x / kTextureScale, y / kTextureScale}; }

void SdlFrontEnd::present() {
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

bool SdlFrontEnd::redraw() {
  dirty_ = false;
  driver_.draw(frame_);
  cairo_surface_t* s = cairo_get_target(frame_.context().cairo());
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const auto changed = frames_.update(data, kTextureWidth, kTextureHeight, stride);
  if (!changed) return false;
  const SDL_Rect r{changed->x, changed->y, changed->w, changed->h};
  SDL_UpdateTexture(texture_.get(), &r, data + size_t(r.y) * size_t(stride) + size_t(r.x) * 4, stride);
  present();

  // The input method's candidate window goes next to the field being typed in.
  const platform::Rect input = driver_.textInputRect();
  if (!input.isEmpty()) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    const double k = std::min(w / platform::ui::Window::kWidth, h / platform::ui::Window::kHeight);
    SDL_Rect rect{int(input.x() * k), int(input.y() * k), int(input.width() * k), int(input.height() * k)};
    SDL_SetTextInputRect(&rect);
  }
  return true;
}

bool SdlFrontEnd::pump() {
  auto& loop = platform::RunLoop::main();
  bool ran = false;
  // Everything due now, including what the first tasks post; bounded. The
  // rider's input comes first, and again after the posted tasks and after
  // each timer: an input event (a tap that opens a line), a task or a
  // timer's action may block for a whole request to a slow server, and
  // what the rider did meanwhile (Escape, F12, closing the window) and the
  // end of the app must act before another request starts, never after it.
  for (int i = 0; i < 100 && !stopped_; ++i) {
    readInput();
    if (stopped_) break;
    if (loop.runPass(platform::Clock::Duration::max(), 0)) {
      ran = true;
      continue;
    }
    if (!loop.runPass(platform::Clock::Duration::max(), 1)) break;
    ran = true;
  }
  if (touches_.tick(TouchTracker::Clock::now())) ran = true;
  if (!ran && !dirty_) return false;
  return redraw();
}

void SdlFrontEnd::readInput() {
  if (!videoStarted_) return;
  // A pump of our own, then what it queued: SDL_PollEvent stops at the mark
  // its last pump left in the queue, and after an event whose handling
  // blocked (a request) that mark hides what the rider did meanwhile.
  SDL_PumpEvents();
  SDL_Event e;
  while (!stopped_ && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

int SdlFrontEnd::waitMillis() const {
  std::optional<long long> ms;
  if (auto t = platform::RunLoop::main().timeToNextTimer()) ms = std::llround(std::ceil(t->count() * 1000));
  if (auto lp = touches_.timeToLongPress(TouchTracker::Clock::now()))
    ms = std::min(ms.value_or(lp->count()), static_cast<long long>(lp->count()));
  if (!ms) return -1;  // nothing is due: sleep until input or a post wakes us
  return int(std::clamp<long long>(*ms, 0, 24LL * 3600 * 1000));
}

void SdlFrontEnd::run() {
  auto& loop = platform::RunLoop::main();
  const uint32_t wake = wakeEvent_;
  // A work thread's post wakes the wait below (SDL_PushEvent is thread-safe).
  loop.setWakeHandler([wake] {
    SDL_Event e{};
    e.type = wake;
    SDL_PushEvent(&e);
  });
  stopped_ = false;
  while (!stopped_) {
    pump();
    if (stopped_) break;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, waitMillis())) {
      handle(e);
      readInput();
    }
  }
  loop.setWakeHandler({});
}

void SdlFrontEnd::handle(const SDL_Event& e) {
  const auto now = TouchTracker::Clock::now();
  bool changed = false;
  switch (e.type) {
    case SDL_QUIT: stopped_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) present();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) changed = touches_.press(toPoint(e.button.x, e.button.y), now);
      break;
    case SDL_MOUSEMOTION:
      if (touches_.isPressed()) changed = touches_.move(toPoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) changed = touches_.release(toPoint(e.button.x, e.button.y), now);
      break;
    case SDL_MOUSEWHEEL: {
      // Wheel events carry window coordinates; the touch needs the screen's.
      int wx = 0, wy = 0;
      SDL_GetMouseState(&wx, &wy);
      float lx = 0, ly = 0;
      SDL_RenderWindowToLogical(renderer_.get(), wx, wy, &lx, &ly);
      const double steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
      changed = touches_.wheel({lx / kTextureScale, ly / kTextureScale}, steps);
      break;
    }
    case SDL_TEXTINPUT: changed = driver_.typeText(e.text.text); break;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: changed = driver_.deleteBackward(); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: changed = driver_.pressReturnKey(); break;
        case SDLK_ESCAPE: changed = driver_.goBack(); break;
        case SDLK_F12:
        case SDLK_PRINTSCREEN: screenshot(); break;
        default: break;
      }
      break;
    default: break;
  }
  if (changed) dirty_ = true;
}

std::filesystem::path SdlFrontEnd::screenshot() {
  std::error_code ec;
  std::filesystem::create_directories(options_.screenshotDir, ec);
  std::filesystem::path png;
  do {
    png = options_.screenshotDir / ("busrider-" + std::to_string(++screenshots_) + ".png");
  } while (std::filesystem::exists(png, ec));
  if (!driver_.writeSnapshot(png, kTextureScale)) {
    std::fprintf(stderr, "%s\n", platform::Console::shown("busrider: cannot write " + png.string()).c_str());
    return {};
  }
  auto text = png;
  text.replace_extension(".txt");
  std::ofstream(text) << driver_.outline();
  platform::Console::print("screenshot: " + png.string() + " (outline in " + text.string() + ")");
  return png;
}

}  // namespace app
