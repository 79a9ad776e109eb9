#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/web/HtmlDocument.h"

namespace platform::web {

class WebView;

// A failed load: a code and what went wrong.
struct WebError {
  int code = 0;
  std::string localizedDescription;
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
  virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
  virtual void webView_didFailLoadWithError(WebView& webView, const WebError& error) {
    (void)webView;
    (void)error;
  }
};

// A web view that shows pages as text: it fetches a page over HTTP on a work
// thread, reads its title, its paragraphs and its links (HtmlDocument), and
// shows them top to bottom in a scroll view: paragraphs as text, headings
// bold, links as blue buttons that the rider taps to follow. It runs no
// scripts and draws no images or styles. Only http and https addresses load;
// any other address, a failed fetch and a body that is no text fail the load.
// Pages opened in it form a page history that `goBack` walks back.
// The delegate (held weakly) hears the start, the end and the failure of
// every load on the main thread. Main thread; owned like any view.
class WebView : public platform::ui::ScrollView {
 public:
  explicit WebView(const platform::Rect& frame = {});

  void setDelegate(platform::WeakRef<WebViewDelegate> d) { webDelegate_ = std::move(d); }
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }

  // Starts loading `url` (absent: an address the parser refused).
  void loadRequest(const std::optional<std::string>& url);
  bool isLoading() const { return loading_; }
  bool canGoBack() const { return index_ > 0; }
  void goBack();
  void stopLoading();
  // The address of the page shown (empty before the first page).
  std::string currentURL() const;
  // Answers "document.title" with the title of the page shown ("" when it has
  // none); no other script runs, and they answer "".
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;

  // The links of the page shown, in page order (drivers and tests).
  std::vector<HtmlDocument::Block> links() const;
  // Follows a link of the page shown by its text, as the rider's tap does.
  bool followLink(const std::string& text);

  void layoutSubviews() override;

 private:
  struct Page {
    std::string url;
    HtmlDocument document;
  };
  void show(const Page& page);
  void fail(const WebError& error);
  void finished(const std::string& url, std::optional<std::string> body, unsigned long long generation);

  platform::WeakRef<WebViewDelegate> webDelegate_;
  bool scalesPageToFit_ = false;
  bool loading_ = false;
  unsigned long long generation_ = 0;
  std::vector<Page> history_;
  int index_ = -1;
  std::vector<std::shared_ptr<platform::ui::View>> content_;
  double laidOutWidth_ = -1;
};

}  // namespace platform::web
