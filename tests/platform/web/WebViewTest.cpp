/*
 * Checks the small HTML reader and the web view built on it. HtmlDocument::parse turns page text
 * and its address into an optional title and an ordered list of heading, paragraph and link
 * blocks, and HtmlDocument::resolve joins an href to the page address. In the fixture, the WebView
 * reports to a WebViewProgress tracker, which passes load events and progress values on to a
 * Screen that records them. Tests load pages from a StubServer and run the app's loop until
 * isLoading turns false; the last test drives the progress bar view on its own.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "StubServer.h"
#include "platform/ui/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"

using namespace platform;
using namespace platform::web;
using Kind = HtmlDocument::Block::Kind;

namespace {

// The script holds markup inside a string and still gives no block, nor do the style and the
// comment. Entities are decoded and the title is trimmed.
TEST(HtmlDocumentTest, TitleParagraphsHeadingsAndLinksInPageOrder) {
  const auto doc = HtmlDocument::parse(
      "<!DOCTYPE html><html><head><title> 公交 &amp; 出行 </title><style>p{color:red}</style>"
      "<script>var a = '<p>not text</p>';</script></head><body><h1>Live buses</h1>"
      "<p>Line S40 &lt;every 10 min&gt;&nbsp;now<!-- hidden --></p>"
      "<a href='plan.html#top'>Plan a trip</a><br><a href=\"/pages/help.html\">Help &#x4E2D;&#25991;</a>"
      "<a href=\"https://other.example/x\"></a><a>no address</a><a href=\"mailto:x@y\">mail</a></body></html>",
      "http://127.0.0.1:8080/pages/live.html");
  ASSERT_TRUE(doc.title);
  EXPECT_EQ(*doc.title, "公交 & 出行");
  // Seven blocks from the body: the h1, the paragraph and the five anchors; the br adds none.
  ASSERT_EQ(doc.blocks.size(), 7u);
  EXPECT_EQ(doc.blocks[0].kind, Kind::Heading);
  EXPECT_EQ(doc.blocks[0].text, "Live buses");
  EXPECT_EQ(doc.blocks[1].text, "Line S40 <every 10 min>\u00A0now");
  EXPECT_EQ(doc.blocks[2].kind, Kind::Link);
  // The fragment "#top" is dropped, and "plan.html" resolves against the page's folder /pages/.
  EXPECT_EQ(doc.blocks[2].href, "http://127.0.0.1:8080/pages/plan.html");
  EXPECT_EQ(doc.blocks[3].text, "Help 中文");
  EXPECT_EQ(doc.blocks[3].href, "http://127.0.0.1:8080/pages/help.html");
  // An empty anchor falls back to its resolved href as text.
  EXPECT_EQ(doc.blocks[4].text, "https://other.example/x") << "a link without text shows its address";
  EXPECT_EQ(doc.blocks[5].text, "no address");
  EXPECT_EQ(doc.blocks[6].href, "mailto:x@y");
}

// Invalid UTF-8 never reaches the text: each bad byte becomes one U+FFFD, so 0xff and 0xfe give
// two and a lone 0xc3 with nothing after it gives one.
TEST(HtmlDocumentTest, BrokenPagesGiveWhatCanBeReadAndNeverInvalidText) {
  EXPECT_FALSE(HtmlDocument::parse("<p>no title", "http://h/").title);
  const auto bad = HtmlDocument::parse(
      std::string("<title>a\xff\xfe b</title><p>x\xc3</p><p>&#0;&#xD800;&#99999999;</p><a href=x>"), "http://h/");
  ASSERT_TRUE(bad.title);
  EXPECT_EQ(*bad.title, "a\uFFFD\uFFFD b");
  ASSERT_GE(bad.blocks.size(), 2u);
  EXPECT_EQ(bad.blocks[0].text, "x\uFFFD");
  // The code point zero and the surrogate D800 each decode to U+FFFD, while a reference past the
  // Unicode range is kept as literal text.
  EXPECT_EQ(bad.blocks[1].text, "\uFFFD\uFFFD&#99999999;");
  EXPECT_TRUE(HtmlDocument::parse("", "http://h/").blocks.empty());
  // Only a bound is checked: the page of stray brackets may give one block or none.
  EXPECT_TRUE(HtmlDocument::parse("<<<>>><script>", "http://h/").blocks.size() <= 1);
}

// A page of megabytes of "&" and of references that never end is read in
// one pass (it once took a search to the end of the page for each "&"),
// and every character of it is kept.
TEST(HtmlDocumentTest, MegabytesOfAmpersandsReadAsText) {
  // Sixty-four bytes under the limit leave room for the closing "&amp;", "&lt;" and paragraph
  // tags, so neither page is cut.
  const size_t n = HtmlDocument::kMaxBytes - 64;  // a page as large as is read
  struct Case {
    const char* name;
    std::string page;
    std::string text;
  } cases[] = {
      {"ampersands", std::string(n, '&') + "&amp;", std::string(n, '&') + "&"},
      {"references never ended",
       "<p>" +
           [&] {
             // Repeats "&amp" with no semicolon until the page text is at least n bytes long.
             std::string s;
             while (s.size() < n) s += "&amp";
             return s;
           }() +
           "&lt;</p>",
       [&] {
         // The unended "&amp" pieces stay literal and only the final "&lt;" becomes "<".
         std::string s;
         while (s.size() < n) s += "&amp";
         return s + "<";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = HtmlDocument::parse(c.page, "http://h/");
    ASSERT_EQ(doc.blocks.size(), 1u);
    // Sizes are compared first so that a failure prints two numbers instead of megabytes of text.
    EXPECT_EQ(doc.blocks[0].text.size(), c.text.size());
    EXPECT_TRUE(doc.blocks[0].text == c.text);
  }
}

TEST(HtmlDocumentTest, AddressesResolveAgainstThePage) {
  // The base has a query and a fragment, so the cases can show which parts a relative href keeps.
  const std::string base = "http://h:1/a/b/c.html?q=1#f";
  // Worked cases: "../../../" stops at the root instead of going above it, "//g/d" keeps only the
  // scheme, "?z=2" replaces the query but keeps the path, "#top" keeps the base query and drops
  // every fragment, and a "javascript:" href is returned unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"d.html", "http://h:1/a/b/d.html"},
      {"../d.html", "http://h:1/a/d.html"},
      {"../../../d.html", "http://h:1/d.html"},
      {"./d.html?x", "http://h:1/a/b/d.html?x"},
      {"/d", "http://h:1/d"},
      {"//g/d", "http://g/d"},
      {"?z=2", "http://h:1/a/b/c.html?z=2"},
      {"#top", "http://h:1/a/b/c.html?q=1"},
      {"https://e/x#y", "https://e/x"},
      {"javascript:void(0)", "javascript:void(0)"},
  };
  for (const auto& [href, want] : cases) EXPECT_EQ(HtmlDocument::resolve(base, href), want) << href;
}

// Acts as the view controller that holds the web view and as both delegates; events and progress
// keep each call in the order it came.
class Screen : public platform::ui::ViewController, public WebViewDelegate, public WebViewProgressDelegate {
 public:
  void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebView& w) override { events.push_back("finish " + w.currentURL()); }
  void webView_didFailLoadWithError(WebView&, const WebError& e) override {
    events.push_back("fail " + std::to_string(e.code));
  }
  void webViewProgress_updateProgress(WebViewProgress&, float value) override { progress.push_back(value); }
  std::vector<std::string> events;
  std::vector<float> progress;
};

class WebViewTest : public testsupport::AppTest {
 protected:
  // The order matters: the replies must be registered before any load, and the tracker must hold
  // both of its targets before it becomes the web view's delegate.
  void SetUp() override {
    AppTest::SetUp();
    server_.reply("/one.html", "<title>One</title><p>first</p><a href='two.html'>to two</a>");
    server_.reply("/two.html",
                  "<title>Two</title><a href='/three.html'>to three</a><a href='file:///etc/passwd'>local</a>");
    server_.reply("/three.html", "<p>no title here</p>");
    server_.reply("/image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    screen_ = std::make_shared<Screen>();
    app_ = std::make_unique<platform::ui::App>(screen_);
    web_ = std::make_shared<WebView>(Rect(0, 0, 320, 504));
    tracker_ = std::make_shared<WebViewProgress>();
    // The web view reports only to the tracker, which passes load events on through
    // webViewProxyDelegate and progress through progressDelegate.
    tracker_->webViewProxyDelegate = screen_.get();
    tracker_->progressDelegate = screen_.get();
    web_->setDelegate(tracker_.get());
    screen_->view()->addSubview(web_);
  }
  // Blocks until the load ends; a failed ASSERT here leaves only this helper, not the calling
  // test.
  void load(const std::string& path) {
    web_->loadRequest(server_.url(path));
    ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
  }
  StubServer server_;
  std::shared_ptr<Screen> screen_;
  std::unique_ptr<platform::ui::App> app_;
  std::shared_ptr<WebView> web_;
  std::shared_ptr<WebViewProgress> tracker_;
};

TEST_F(WebViewTest, PagesFollowedThroughLinksGoBackOneByOne) {
  load("/one.html");
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "One");
  EXPECT_TRUE(app_->showsText("first"));
  EXPECT_FALSE(web_->canGoBack());

  // The rider taps the link on the page.
  auto lines = app_->linesContaining("to two");
  ASSERT_EQ(lines.size(), 1u);
  std::shared_ptr<platform::ui::View> link;
  // Finds the link as the rider sees it, as a Button subview titled with the link text.
  for (auto& v : web_->subviews())
    if (auto b = std::dynamic_pointer_cast<platform::ui::Button>(v); b && b->currentTitle() == "to two") link = b;
  ASSERT_TRUE(app_->tapView(link));
  ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "Two");

  ASSERT_TRUE(web_->followLink("to three"));
  ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
  // Page three has no title, so document.title is empty, and any other script also answers empty.
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "");
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("alert(1)"), "");

  ASSERT_TRUE(web_->canGoBack());
  web_->goBack();
  ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "Two");
  web_->goBack();
  ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "One");
  EXPECT_FALSE(web_->canGoBack());
  // One request each for one, two and three; the two steps back fetch nothing.
  EXPECT_EQ(server_.requests().size(), 3u) << "back comes from the history";
  EXPECT_EQ(screen_->events.front(), "start");
  EXPECT_EQ(screen_->events.back(), "finish " + server_.url("/one.html"));
  EXPECT_EQ(screen_->progress.back(), 1.0f);
}

TEST_F(WebViewTest, OnlyWebAddressesLoadAndFailuresKeepThePageShown) {
  load("/two.html");
  screen_->events.clear();
  ASSERT_TRUE(web_->followLink("local"));
  ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
  // A file: address still reports a start, then fails with the code shown, and the page shown
  // stays as it was.
  EXPECT_EQ(screen_->events, std::vector<std::string>({"start", "fail -1000"}));
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "Two") << "the page stays";

  // An absent address, a non-web scheme and a missing path each give exactly a start and one
  // closing event.
  for (const std::optional<std::string>& bad : {std::optional<std::string>(), std::optional<std::string>("ftp://h/x"),
                                                std::optional<std::string>(server_.url("/missing"))}) {
    screen_->events.clear();
    web_->loadRequest(bad);
    ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
    ASSERT_EQ(screen_->events.size(), 2u);
    // A missing page still has a body (the server's 404 page) or none: either way no crash.
  }
  screen_->events.clear();
  load("/image.png");
  // The image reply is not a page, so the load fails with its own code, and the bar still ends at
  // 1.
  EXPECT_EQ(screen_->events.back(), "fail -1016");
  EXPECT_EQ(screen_->progress.back(), 1.0f) << "a failed load completes the bar";
}

TEST_F(WebViewTest, ALaterLoadReplacesOneStillUnderWayAndAGoneViewIsLeftAlone) {
  // The second load replaces the first, so only page two is shown and no history entry is left.
  web_->loadRequest(server_.url("/one.html"));
  web_->loadRequest(server_.url("/two.html"));
  ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); }));
  waitForThreads();
  advance(Seconds(0));
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "Two");
  EXPECT_FALSE(web_->canGoBack()) << "the replaced load left no page behind";

  // A load is started and its view dropped at once; the waits give any pending completion the
  // chance to run with no view left.
  web_->loadRequest(server_.url("/one.html"));
  web_->removeFromSuperview();
  web_.reset();
  waitForThreads();
  advance(Seconds(0));
}

TEST(WebViewProgressViewTest, TheBarShowsTheFractionAndFadesWhenDone) {
  // Checks the progress bar view alone, with no web view behind it.
  WebViewProgressView bar({0, 42, 320, 2});
  bar.setProgress_animated(0.1f, true);
  EXPECT_FLOAT_EQ(bar.progress(), 0.1f);
  EXPECT_EQ(bar.alpha(), 1.0);
  // A value above 1 is clamped to 1, and reaching 1 sets alpha to 0 even when animated.
  bar.setProgress_animated(1.5f, true);
  EXPECT_FLOAT_EQ(bar.progress(), 1.0f);
  EXPECT_EQ(bar.alpha(), 0.0);
}

}  // namespace
