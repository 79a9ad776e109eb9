/*
 * Renders a whole tabbed screen to a PNG at scale 2, then checks its pixel size, how many colours
 * appear, its dark pixels, one pixel of a line drawn by a layer delegate, and the text outline.
 * SearchTab supplies the search bar, the table rows and header, an icon, and a layer it draws
 * itself, counting how many times it draws. A second test checks that a hidden subview is neither
 * drawn nor outlined and that alpha blends it with what lies below.
 */
#include <gtest/gtest.h>

#include <set>

#include "AppTest.h"
#include "platform/graphics/Image.h"
#include "platform/ui/App.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;

namespace {

// A line search tab as a rider sees it: search bar, a header, history rows,
// a drawn layer and a bus icon.
class SearchTab : public ViewController, public TableViewDataSource, public TableViewDelegate, public LayerDelegate {
 public:
  // The last row is the clear-history action and is styled apart from the others.
  std::vector<std::string> rows{"1路 火车站-汽车南站", "游1路 苏州乐园-虎丘", "快线2号 独墅湖-北广场", "清空历史记录"};
  std::shared_ptr<TableView> table;
  std::shared_ptr<Layer> drawing;
  int draws = 0;
  // The bar sits at y 64 and the table at 108 = 64 + 44, directly below it; the icon and the layer
  // share the row at y 380.
  void viewDidLoad() override {
    auto bar = std::make_shared<SearchBar>(Rect(0, 64, 320, 44));
    bar->setPlaceholder("请输入公交线路");
    bar->barTintColor = Color::blueColor();
    view()->addSubview(bar);
    table = std::make_shared<TableView>(Rect(0, 108, 320, 250));
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    auto icon = std::make_shared<ImageView>(platform::Image::named("icon_bus"));
    icon->setFrame({20, 380, 60, 60});
    view()->addSubview(icon);
    drawing = std::make_shared<Layer>(Rect(100, 380, 200, 60));
    drawing->setDelegate(this);
    view()->layer()->addSublayer(drawing);
  }
  // A red line is stroked from (10, 30) to (190, 30) in layer coordinates, and the test samples
  // it. draws lets the test require exactly one draw.
  void drawLayer_inContext(Layer&, GraphicsContext& ctx) override {
    ++draws;
    ctx.setLineWidth(3);
    ctx.setStrokeColor(Color::redColor());
    ctx.moveToPoint(10, 30);
    ctx.addLineToPoint(190, 30);
    ctx.strokePath();
    ctx.drawTextAtPoint("下一站：观前街", {10, 36}, Font::systemFontOfSize(14), Color::blackColor());
  }
  int tableView_numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
  // Reuses a cell with the "cellid" identifier when one is available. The last row is centred and
  // grey with no accessory; the others are left-aligned black with a disclosure indicator.
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifier("cellid");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellid");
    const bool clear = ip.row == static_cast<int>(rows.size()) - 1;
    cell->setAccessoryType(clear ? TableViewCellAccessoryType::None : TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(Font::fontWithName("Helvetica", 15));
    cell->textLabel()->setTextAlignment(clear ? TextAlignment::Center : TextAlignment::Left);
    cell->textLabel()->setTextColor(clear ? Color::grayColor() : Color::blackColor());
    cell->textLabel()->setText(rows[static_cast<size_t>(ip.row)]);
    return cell;
  }
  std::optional<double> tableView_heightForHeaderInSection(TableView&, int) override { return 16.0; }
  std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& tv, int) override {
    auto label = std::make_shared<Label>(Rect(0, 0, tv.frame().width(), 16));
    label->setBackgroundColor(Color::rgb255(168, 154, 137, 0.5));
    label->setFont(Font::boldSystemFontOfSize(12));
    label->setTextColor(Color::grayColor());
    label->setText("最近搜索");
    return label;
  }
};

class RendererTest : public testsupport::AppTest {};

TEST_F(RendererTest, AScreenWithChineseTextRendersToAPngAtTwiceItsSize) {
  auto tabs = std::make_shared<TabBarController>();
  auto search = std::make_shared<SearchTab>();
  auto other = std::make_shared<ViewController>();
  tabs->setViewControllers({search, other});
  search->tabBarItem()->title = "线路";
  search->tabBarItem()->image = platform::Image::named("tab_line");
  other->tabBarItem()->title = "站点";
  other->tabBarItem()->image = platform::Image::named("tab_station");
  tabs->navigationItem()->title = "公交查询";
  tabs->navigationItem()->rightBarButtonItem = std::make_shared<BarButtonItem>("搜索", BarButtonItemStyle::Done);
  App app(NavigationController::withRoot(tabs));

  const auto path = testsupport::screenshotPath("ui-line-search.png");
  ASSERT_TRUE(app.writeSnapshot(path)) << path;
  auto image = platform::Image::fromFile(path);
  ASSERT_TRUE(image);
  // The screen is 320 × 568 points, so scale 2 gives 640 × 1136 pixels.
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 1136);
  std::set<int> colours;
  int dark = 0;
  // Samples every third pixel on both axes.
  for (int y = 0; y < 1136; y += 3)
    for (int x = 0; x < 640; x += 3) {
      auto p = image->pixelAt(x, y);
      // Packs each sample as a 24-bit RGB value, so the set counts distinct colours.
      colours.insert(p.r << 16 | p.g << 8 | p.b);
      // A sample counts as dark when its three channels sum to less than 200.
      if (p.r + p.g + p.b < 200) ++dark;
    }
  EXPECT_GT(colours.size(), 50u) << "text, icons and bars in many shades";
  EXPECT_GT(dark, 300) << "dark text drawn";
  EXPECT_EQ(search->draws, 1) << "the layer drawn through its delegate";
  // The red line of the layer: window (100+10+90, 380+30) at 2x.
  auto red = image->pixelAt(400, 820);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 80);

  const std::string outline = app.outline();
  EXPECT_NE(outline.find("Label (15,0,257,44) \"1路 火车站-汽车南站\""), std::string::npos) << outline;
  // The tab bar sits at 568 − 49 = 519 and brackets the selected tab's title.
  EXPECT_NE(outline.find("TabBar (0,519,320,49) \"[线路] | 站点\""), std::string::npos) << outline;
  EXPECT_NE(outline.find("SearchBar (0,64,320,44) \"请输入公交线路\""), std::string::npos) << outline;
}

TEST_F(RendererTest, HiddenViewsAreNeitherDrawnNorOutlined) {
  auto root = std::make_shared<View>(Rect(0, 0, 20, 20));
  root->setBackgroundColor(Color::whiteColor());
  auto cover = std::make_shared<View>(Rect(0, 0, 20, 20));
  cover->setBackgroundColor(Color::blackColor());
  root->addSubview(cover);
  cover->setHidden(true);
  auto image = Renderer::render(*root, 1);
  // The hidden black cover leaves the white root pixel at 255.
  EXPECT_EQ(image->pixelAt(10, 10).r, 255);
  // The outline lists only the root, without the hidden cover.
  EXPECT_EQ(Renderer::outline(*root), "View (0,0,20,20)\n");
  cover->setHidden(false);
  cover->setAlpha(0.5);
  // Black at alpha 0.5 over white gives 255 × 0.5 ≈ 128.
  EXPECT_NEAR(Renderer::render(*root, 1)->pixelAt(10, 10).r, 128, 2);
}

}  // namespace
