/*
 * Relays each load event of a web view to the proxy delegate first, then moves the tracked
 * fraction and reports it to the progress delegate. A start reports 0.1, a finish reports 0.5 then
 * 1.0, and a failure reports 1.0 alone, so every load that ends reaches 1. The bar view clamps
 * such a fraction, draws it and hides itself at 1.
 */
#include "platform/web/WebViewProgress.h"

#include <algorithm>

namespace platform::web {

void WebViewProgress::setProgress(float value) {
  progress_ = value;
  // Keeps a strong reference to this tracker until the call returns, so a progress delegate that
  // drops the tracker's last owner does not destroy it mid-call.
  auto keep = weak_from_this().lock();
  if (auto d = progressDelegate.lock()) d->webViewProgress_updateProgress(*this, value);
}

void WebViewProgress::webViewDidStartLoad(WebView& webView) {
  if (auto d = webViewProxyDelegate.lock()) d->webViewDidStartLoad(webView);
  setProgress(kInitialProgress);
}

void WebViewProgress::webViewDidFinishLoad(WebView& webView) {
  if (auto d = webViewProxyDelegate.lock()) d->webViewDidFinishLoad(webView);
  setProgress(kInteractiveProgress);
  setProgress(kFinalProgress);
}

void WebViewProgress::webView_didFailLoadWithError(WebView& webView, const WebError& error) {
  if (auto d = webViewProxyDelegate.lock()) d->webView_didFailLoadWithError(webView, error);
  setProgress(kFinalProgress);
}

WebViewProgressView::WebViewProgressView(const platform::Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

void WebViewProgressView::setProgress_animated(float progress, bool) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  // The finished bar fades away; a new load brings it back.
  setAlpha(progress_ >= 1.0f ? 0.0 : 1.0);
}

void WebViewProgressView::drawContent(platform::GraphicsContext& ctx) {
  ctx.setFillColor(barColor);
  ctx.fillRect({0, 0, frame().width() * progress_, frame().height()});
}

}  // namespace platform::web
