#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "platform/web/WebView.h"

namespace platform::web {

class WebViewProgress;

class WebViewProgressDelegate {
 public:
  virtual ~WebViewProgressDelegate() = default;
  virtual void webViewProgress_updateProgress(WebViewProgress& progress, float value) = 0;
};

// The load-progress tracker of a web view: set as the web view's delegate, it
// passes every delegate call on to `webViewProxyDelegate` and reports the
// load progress, a fraction from 0 to 1, to `progressDelegate`: 0.1 when a
// load starts, 0.5 once the page has arrived, and 1.0 when the load
// has ended, successfully or not. Both delegates are held weakly. Main thread;
// owned by the screen that uses it.
class WebViewProgress : public platform::ui::Object, public WebViewDelegate {
 public:
  static constexpr float kInitialProgress = 0.1f;
  static constexpr float kInteractiveProgress = 0.5f;
  static constexpr float kFinalProgress = 1.0f;

  platform::WeakRef<WebViewDelegate> webViewProxyDelegate;
  platform::WeakRef<WebViewProgressDelegate> progressDelegate;
  float progress() const { return progress_; }

  void webViewDidStartLoad(WebView& webView) override;
  void webViewDidFinishLoad(WebView& webView) override;
  void webView_didFailLoadWithError(WebView& webView, const WebError& error) override;

 private:
  void setProgress(float value);
  float progress_ = 0;
};

// A thin bar that shows a fraction as a coloured part of its width; it fades
// once the fraction reaches 1. Main thread; owned by the view it is added to.
class WebViewProgressView : public platform::ui::View {
 public:
  explicit WebViewProgressView(const platform::Rect& frame);
  float progress() const { return progress_; }
  void setProgress_animated(float progress, bool animated);
  platform::Color barColor = platform::Color::rgb255(22, 126, 251);

  void drawContent(platform::GraphicsContext& ctx) override;

 private:
  float progress_ = 0;
};

}  // namespace platform::web
