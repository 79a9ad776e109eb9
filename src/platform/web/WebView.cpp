/*
 * Shows web pages as stacked labels and link buttons in a scroll view. loadRequest fetches the
 * address on a detached thread and posts the body back to the main thread, where finished parses
 * it with HtmlDocument, records it in history_ and calls show; goBack replays a stored page the
 * same way. Every load, back step and stop bumps generation_, and each posted callback compares
 * the generation it captured, so a result that a later call superseded is dropped. The delegate
 * hears a start, then a finish or a failure.
 */
#include "platform/web/WebView.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform::web {
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Label;

namespace {
constexpr int kErrorBadURL = -1000;
constexpr int kErrorCannotLoad = -1004;
constexpr int kErrorNotText = -1016;

// A body with NUL bytes near its start (a picture, an archive) is no page.
bool looksLikeText(const std::string& body) {
  // Only the first 4096 bytes are checked, so a NUL further on does not reject a page.
  return std::string_view(body).substr(0, 4096).find('\0') == std::string_view::npos;
}
}  // namespace

WebView::WebView(const platform::Rect& frame) : ScrollView(frame) {
  setBackgroundColor(platform::Color::whiteColor());
  setShowsHorizontalScrollIndicator(false);
}

void WebView::loadRequest(const std::optional<std::string>& url) {
  auto keep = webDelegate_.lock();
  ++generation_;
  loading_ = true;
  if (auto d = webDelegate_.lock()) d->webViewDidStartLoad(*this);
  // A rejected address also reports its failure from a posted callback, so the delegate hears
  // didStartLoad first and the failure only after loadRequest has returned.
  if (!url || !platform::UrlOpener::isWebAddress(*url)) {
    // Only web pages load here; the failure comes later, as a real one would.
    postToMain(weakThis(this), [generation = generation_](WebView& me) {
      if (me.generation_ == generation) me.fail({kErrorBadURL, "unsupported URL"});
    });
    return;
  }
  auto weak = weakThis(this);
  const auto generation = generation_;
  const std::string address = *url;
  // The thread captures copies of the address and generation and only a weak reference to the
  // view.
  Thread::detachNew("loadRequest:", [weak, generation, address] {
    auto body = HttpClient::get(address);
    postToMain(weak, [generation, address, body = std::move(body)](WebView& me) mutable {
      me.finished(address, std::move(body), generation);
    });
  });
}

void WebView::finished(const std::string& url, std::optional<std::string> body, unsigned long long generation) {
  if (generation != generation_) return;  // a later load or a stop took over
  if (!body) {
    fail({kErrorCannotLoad, "could not load " + url});
    return;
  }
  if (!looksLikeText(*body)) {
    fail({kErrorNotText, "not a web page: " + url});
    return;
  }
  Page page{url, HtmlDocument::parse(*body, url)};
  // A new page drops the pages ahead of the one shown.
  history_.resize(static_cast<size_t>(index_ + 1));
  history_.push_back(std::move(page));
  index_ = static_cast<int>(history_.size()) - 1;
  show(history_.back());
  loading_ = false;
  auto keep = webDelegate_.lock();
  if (keep) keep->webViewDidFinishLoad(*this);
}

// A failure leaves the history and the page on show unchanged.
void WebView::fail(const WebError& error) {
  loading_ = false;
  auto keep = webDelegate_.lock();
  if (keep) keep->webView_didFailLoadWithError(*this, error);
}

void WebView::goBack() {
  if (!canGoBack()) return;
  ++generation_;
  // index_ moves at once, so currentURL already names the earlier page before it is shown.
  --index_;
  loading_ = true;
  auto keep = webDelegate_.lock();
  if (keep) keep->webViewDidStartLoad(*this);
  // The page comes back from the history, through the run loop like a load.
  postToMain(weakThis(this), [generation = generation_](WebView& me) {
    if (me.generation_ != generation) return;
    me.show(me.history_[static_cast<size_t>(me.index_)]);
    me.loading_ = false;
    if (auto d = me.webDelegate_.lock()) d->webViewDidFinishLoad(me);
  });
}

void WebView::stopLoading() {
  // Stopping sends no delegate callback. The running fetch goes on, but its result fails the
  // generation check in finished.
  if (!loading_) return;
  ++generation_;
  loading_ = false;
}

std::string WebView::currentURL() const {
  return index_ >= 0 ? history_[static_cast<size_t>(index_)].url : std::string();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
  // Only the exact script "document.title" gets an answer; any other script, or no current page,
  // gives an empty string.
  if (script != "document.title" || index_ < 0) return {};
  return history_[static_cast<size_t>(index_)].document.title.value_or("");
}

std::vector<HtmlDocument::Block> WebView::links() const {
  std::vector<HtmlDocument::Block> out;
  if (index_ < 0) return out;
  for (const auto& b : history_[static_cast<size_t>(index_)].document.blocks)
    if (b.kind == HtmlDocument::Block::Kind::Link) out.push_back(b);
  return out;
}

bool WebView::followLink(const std::string& text) {
  // The first link whose text matches exactly is followed.
  for (const auto& link : links())
    if (link.text == text) {
      loadRequest(link.href);
      return true;
    }
  return false;
}

void WebView::show(const Page& page) {
  for (auto& v : content_) v->removeFromSuperview();
  content_.clear();
  for (const auto& block : page.document.blocks) {
    if (block.kind == HtmlDocument::Block::Kind::Link) {
      auto button = std::make_shared<Button>(ButtonType::System);
      button->setTitle_forState(block.text, ControlState::Normal);
      button->titleLabel()->setTextAlignment(platform::TextAlignment::Left);
      button->titleLabel()->setFont(platform::Font::systemFontOfSize(15));
      button->addTarget(weakCall(this, [href = block.href](WebView& me) { me.loadRequest(href); }),
                        ControlEvent::TouchUpInside);
      content_.push_back(button);
    } else {
      auto label = std::make_shared<Label>();
      label->setText(block.text);
      label->setNumberOfLines(0);
      label->setLineBreakMode(platform::LineBreakMode::WordWrapping);
      label->setFont(block.kind == HtmlDocument::Block::Kind::Heading ? platform::Font::boldSystemFontOfSize(20)
                                                                      : platform::Font::systemFontOfSize(15));
      content_.push_back(label);
    }
    addSubview(content_.back());
  }
  // Resetting the width makes layoutSubviews place the new views even when the width has not
  // changed.
  laidOutWidth_ = -1;
  setContentOffset({0, 0});
  layoutSubviews();
}

void WebView::layoutSubviews() {
  const double w = frame().width();
  // Layout runs again only when the width changes or show has reset it.
  if (w == laidOutWidth_) return;
  laidOutWidth_ = w;
  const double margin = 10, textWidth = std::max(0.0, w - 2 * margin);
  double y = margin;
  for (auto& v : content_) {
    Size s;
    if (auto label = std::dynamic_pointer_cast<Label>(v)) {
      s = label->sizeThatFits({textWidth, 0});
      s.height += 2;
    } else {
      s = {textWidth, 30};
    }
    v->setFrame({margin, y, textWidth, s.height});
    // Example: at width 320 the text is 300 wide. A label measuring 40 high gets a frame 42 high
    // at y 10, and the next view starts at y 60.
    y += s.height + 8;
  }
  setContentSize({w, y + margin});
}

}  // namespace platform::web
