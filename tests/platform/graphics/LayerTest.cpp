/*
 * Tests Layer drawing through a LayerDelegate. setNeedsDisplay only marks the layer, and the main
 * run loop's next pass calls the delegate once. render() paints the background, the delegate's
 * drawing and the sublayers into a bitmap context. A layer whose delegate has been destroyed draws
 * nothing. LineDrawer counts its draws so each test can tell whether a draw happened.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Layer.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Layer;
using platform::LayerDelegate;

namespace {

// Draws a blue line across the layer and counts its draws.
class LineDrawer : public LayerDelegate, public std::enable_shared_from_this<LineDrawer> {
 public:
  int draws = 0;
  void drawLayer_inContext(Layer& layer, GraphicsContext& ctx) override {
    ++draws;
    ctx.setLineWidth(4);
    ctx.setStrokeColor(Color::blueColor());
    ctx.moveToPoint(0, layer.frame().height() / 2);
    ctx.addLineToPoint(layer.frame().width(), layer.frame().height() / 2);
    ctx.strokePath();
  }
};

class LayerTest : public testsupport::AppTest {};

TEST_F(LayerTest, SetNeedsDisplayDrawsOnceAtTheNextDisplayPass) {
  auto drawer = std::make_shared<LineDrawer>();
  auto layer = std::make_shared<Layer>(platform::Rect(0, 0, 100, 20));
  layer->setDelegate(drawer);
  layer->setNeedsDisplay();
  // Two marks before one pass still give a single draw.
  layer->setNeedsDisplay();
  EXPECT_EQ(drawer->draws, 0);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(drawer->draws, 1);
  EXPECT_EQ(layer->displayCount(), 1);
  // The first pass cleared the mark, so a second pass draws nothing.
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(drawer->draws, 1);
}

TEST_F(LayerTest, RenderingPaintsTheDelegatesDrawingAndSublayers) {
  auto drawer = std::make_shared<LineDrawer>();
  auto root = std::make_shared<Layer>(platform::Rect(0, 0, 100, 40));
  root->setBackgroundColor(Color::whiteColor());
  auto line = std::make_shared<Layer>(platform::Rect(0, 20, 100, 20));
  line->setDelegate(drawer);
  root->addSublayer(line);
  // At scale 2 the bitmap is 200 x 80 pixels. The line layer starts 20 points down and strokes at
  // its mid-height, 30 points or pixel row 60, with a 4-point width. Pixel row 10 is therefore
  // white background.
  platform::Bitmap bitmap({100, 40}, 2);
  root->render(bitmap.context());
  auto image = bitmap.image();
  EXPECT_EQ(drawer->draws, 1) << "drawn when first rendered";
  auto mid = image->pixelAt(100, 60);
  EXPECT_EQ(mid.b, 255);
  EXPECT_EQ(mid.r, 0);
  EXPECT_EQ(image->pixelAt(100, 10).r, 255) << "white above the line";
  line->removeFromSuperlayer();
  EXPECT_TRUE(root->sublayers().empty());
}

TEST_F(LayerTest, AGoneDelegateDrawsNothing) {
  auto layer = std::make_shared<Layer>(platform::Rect(0, 0, 10, 10));
  {
    auto drawer = std::make_shared<LineDrawer>();
    layer->setDelegate(drawer);
  }
  // The delegate was destroyed with its scope, so display() draws nothing and displayCount stays
  // 0.
  layer->display();
  EXPECT_EQ(layer->displayCount(), 0);
}

}  // namespace
