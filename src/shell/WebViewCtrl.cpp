/*
 * Shows _strUrl in a web view under the navigation bar, with a thin progress bar attached to the
 * bar while the screen is visible. The progress proxy sits between the web view and this screen,
 * reporting progress, and each report also refreshes the title from the page. Load failures show a
 * text overlay for kErrorSeconds, and the back button walks the web history before it leaves the
 * screen.
 */
#include "shell/WebViewCtrl.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace shell {
namespace ui = platform::ui;
namespace web = platform::web;

WebViewCtrl::WebViewCtrl() = default;

void WebViewCtrl::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::RectEdge::None);
  _progressProxy = std::make_shared<web::WebViewProgress>();
  _progressProxy->webViewProxyDelegate = this;
  _progressProxy->progressDelegate = this;

  ui::Rect barBounds(0, 0, ui::Window::kWidth, ui::NavigationBar::kHeight);
  if (auto nav = navigationController()) barBounds = nav->navigationBar()->bounds();
  // With a 44-point bar this gives a 2-point strip at y = 42 across the bar's full width.
  _progressView =
      std::make_shared<web::WebViewProgressView>(ui::Rect(0, barBounds.height() - 2.0, barBounds.width(), 2.0));
  _progressView->setAutoresizingMask(8);  // flexible top margin: it keeps to the bar's bottom edge

  // The view gets its final size when it is installed below the bar.
  ui::Rect content = view()->bounds();
  if (auto nav = navigationController())
    content = {0, 0, nav->contentFrameFor(*this).width(), nav->contentFrameFor(*this).height()};
  _webView = std::make_shared<web::WebView>(content);
  // The web view's delegate is the proxy, whose two delegate fields were set to this screen above.
  _webView->setDelegate(_progressProxy.get());
  _webView->setScalesPageToFit(true);
  view()->addSubview(_webView);
  loadWebView();

  _waitHUD = std::make_shared<ui::ProgressHUD>(view());
  _waitHUD->mode = ui::ProgressHUDMode::Text;

  navigationItem()->leftBarButtonItem = std::make_shared<ui::BarButtonItem>(
      "返回", ui::BarButtonItemStyle::Done, ui::targetAction(this, &WebViewCtrl::backBtn));
  _backFlag = false;
}

void WebViewCtrl::loadWebView() { _webView->loadRequest(_strUrl); }

void WebViewCtrl::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The bar belongs to the navigation controller, so the strip is added on each appearance and
  // removed on each disappearance.
  if (auto nav = navigationController()) nav->navigationBar()->addSubview(_progressView);
}

void WebViewCtrl::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (_progressView) _progressView->removeFromSuperview();
}

void WebViewCtrl::webViewProgress_updateProgress(web::WebViewProgress&, float value) {
  _progressView->setProgress_animated(value, true);
  setTitle(_webView->stringByEvaluatingJavaScriptFromString("document.title"));
}

void WebViewCtrl::webView_didFailLoadWithError(web::WebView&, const web::WebError&) {
  _waitHUD->labelText = "网页加载出错！";
  view()->addSubview(_waitHUD);
  _waitHUD->show(true);
  // The overlay goes three seconds after the latest failure; the run loop
  // goes on meanwhile.
  const unsigned failure = ++_failures;
  // Each timer compares its own number with the counter; after failures 1 and 2 two timers run,
  // and only the second removes the overlay.
  platform::RunLoop::main().after(platform::Seconds(kErrorSeconds), ui::weakCall(this, [failure](WebViewCtrl& me) {
                                    if (me._failures == failure) me._waitHUD->removeFromSuperview();
                                  }));
}

void WebViewCtrl::backBtn(ui::Object*) {
  // Once a pop has been requested, further taps do nothing.
  if (_backFlag) return;
  if (_webView->canGoBack()) {
    _webView->goBack();
    return;
  }
  _backFlag = true;
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace shell
