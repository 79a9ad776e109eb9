#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"

namespace shell {

// One web page inside the app (a menu entry's address, handed over in
// `_strUrl` by the home screen): the page in a text web view, its load
// progress as a thin bar along the bottom of the navigation bar, the page's
// title as the screen's title, "网页加载出错！" over the page for three
// seconds when a load fails, and a back button that walks back through the
// pages opened here before it leaves the screen.
//
// Made by the segue "toWebView"; owned by the navigation controller. Main
// thread.
class WebViewCtrl : public platform::ui::ViewController,
                    public platform::web::WebViewDelegate,
                    public platform::web::WebViewProgressDelegate {
 public:
  static constexpr double kErrorSeconds = 3.0;

  WebViewCtrl();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

  void webViewProgress_updateProgress(platform::web::WebViewProgress& progress, float value) override;
  void webViewDidStartLoad(platform::web::WebView&) override {}
  void webViewDidFinishLoad(platform::web::WebView&) override {}
  void webView_didFailLoadWithError(platform::web::WebView& webView, const platform::web::WebError& error) override;

  void loadWebView();
  void backBtn(platform::ui::Object* sender);

  std::optional<std::string> _strUrl;
  std::shared_ptr<platform::web::WebView> _webView;
  std::shared_ptr<platform::ui::ProgressHUD> _waitHUD;
  std::shared_ptr<platform::web::WebViewProgress> _progressProxy;
  std::shared_ptr<platform::web::WebViewProgressView> _progressView;
  bool _backFlag = false;

 private:
  unsigned _failures = 0;
};

}  // namespace shell
