// Decoded pixels recorded by the interpreter: which road an image takes
// (resampled now to its device pixels, or sampled through its matrix), the
// copies it asks for, stencil colours, and what is not recorded at all.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "interp_fixture.h"
#include "kx/render/canvas.h"

namespace kx {
namespace {

using interp_test::fill_of;
using interp_test::item_kinds;

DecodedImagePtr gray_image(uint32_t w, uint32_t h) {
  std::vector<uint8_t> px(size_t{w} * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
  return DecodedImage::create(w, h, ImageKind::Gray, std::move(px));
}

// An interpreter over a 1000 x 1000 device area with the given resources.
struct ImageRun {
  DocPtr doc;
  std::shared_ptr<RenderCaches> caches;
  std::unique_ptr<RenderInterpreter> interp;

  explicit ImageRun(std::string_view objects = "{{object 3 0}} << >> endobj\n") {
    doc = testing::object_document(objects);
    caches = std::make_shared<RenderCaches>(*doc);
    interp = std::make_unique<RenderInterpreter>(doc, caches, Matrix::identity(), IRect{0, 0, 1000, 1000}, 0);
  }
  // Runs `content` (which sets up the state), then draws the image.
  const DisplayItems& draw(std::string_view content, const DecodedImagePtr& image, bool stencil = false,
                           bool interpolate = false) {
    Result<Object> resources = doc->resolve(Object::from_ref(3, 0));
    interp->run_stream(as_bytes(content), resources ? *resources : Object::null());
    interp->draw_image(image, stencil, interpolate);
    return interp->items();
  }
};

std::array<float, 4> corners(const RectShape& r) { return {r.x0, r.y0, r.x1, r.y1}; }

const ImagePaint& image_paint_of(const DisplayItem& item) {
  const ImagePaint* p = fill_of(item).paint.image();
  EXPECT_NE(p, nullptr);
  return *p;
}

TEST(ImageDrawingTest, AxisAlignedAndSmallerIsResampledToItsDevicePixels) {
  ImageRun run;
  auto image = gray_image(2000, 1000);
  const DisplayItems& items = run.draw("500 0 0 250 10 20 cm", image);
  ASSERT_EQ(item_kinds(items), "F");
  const FillRecord& fill = fill_of(items[0]);
  const auto* rect = std::get_if<RectShape>(&fill.shape);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(corners(*rect), (std::array<float, 4>{10, 20, 510, 270}));
  const ImagePaint& paint = image_paint_of(items[0]);
  EXPECT_EQ(paint.pixels().width(), 500u);
  EXPECT_EQ(paint.pixels().height(), 250u);
  EXPECT_EQ(paint.inverse(), Matrix::translate(-10, -20));
  EXPECT_FALSE(paint.smooth());
  EXPECT_EQ(image->copy_count(), 1u);

  // Drawn again at the same scale and sub-pixel place: the same copy.
  const DisplayItems& again = run.draw("", image);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(&image_paint_of(again[1]).pixels(), &paint.pixels());
  EXPECT_EQ(image->copy_count(), 1u);
}

TEST(ImageDrawingTest, ResampledPixelsAverageTheAreaTheyCover) {
  // 4 x 2 gray drawn into 2 x 1 device pixels: each the mean of a 2 x 2 block.
  ImageRun run;
  auto image = DecodedImage::create(4, 2, ImageKind::Gray, std::vector<uint8_t>{0, 100, 200, 40, 20, 60, 0, 0});
  // The image's top row lands at the top: a flipped CTM (d < 0).
  const DisplayItems& items = run.draw("2 0 0 -1 0 1 cm", image);
  ASSERT_EQ(item_kinds(items), "F");
  const DecodedImage& px = image_paint_of(items[0]).pixels();
  ASSERT_EQ(px.width(), 2u);
  ASSERT_EQ(px.height(), 1u);
  EXPECT_EQ(px.data()[0], 45);
  EXPECT_EQ(px.data()[1], 60);
}

TEST(ImageDrawingTest, ResampledImageEdgesSnapOutToWholePixels) {
  // Partly covered device pixels are covered whole, so images meeting at a
  // fractional edge leave no seam; an edge a rounding error past a pixel
  // boundary claims nothing more.
  struct Case {
    const char* cm;
    std::array<float, 4> corners;
  };
  const Case cases[] = {
      {"100.5 0 0 50.25 10.25 20 cm", {10, 20, 111, 71}},
      {"100.5 0 0 50.25 110.75 20 cm", {110, 20, 212, 71}},  // the right-hand neighbour
      {"-100.5 0 0 50.25 110.75 20 cm", {10, 20, 111, 71}},  // mirrored
      {"100.001 0 0 50 10 20 cm", {10, 20, 110, 70}},
  };
  for (const Case& c : cases) {
    ImageRun run;
    auto image = gray_image(200, 100);
    const DisplayItems& items = run.draw(c.cm, image);
    ASSERT_EQ(item_kinds(items), "F") << c.cm;
    EXPECT_EQ(corners(std::get<RectShape>(fill_of(items[0]).shape)), c.corners) << c.cm;
    const ImagePaint& paint = image_paint_of(items[0]);
    EXPECT_EQ(paint.pixels().width(), static_cast<uint32_t>(c.corners[2] - c.corners[0])) << c.cm;
    EXPECT_EQ(paint.pixels().height(), static_cast<uint32_t>(c.corners[3] - c.corners[1])) << c.cm;
  }
}

TEST(ImageDrawingTest, ClippedImageIsResampledOnlyOverTheVisibleStrip) {
  ImageRun run;
  auto image = gray_image(2000, 1000);
  const DisplayItems& items = run.draw("0 100 1000 10 re W n 500 0 0 250 10 20 cm", image);
  ASSERT_FALSE(items.empty());
  const ImagePaint& paint = image_paint_of(items.back());
  EXPECT_EQ(paint.pixels().width(), 500u);
  EXPECT_EQ(paint.pixels().height(), 10u);
  EXPECT_EQ(paint.inverse(), Matrix::translate(-10, -100));
  // The shape stays the whole image: the fill is clipped when drawn.
  EXPECT_EQ(corners(std::get<RectShape>(fill_of(items.back()).shape)), (std::array<float, 4>{10, 20, 510, 270}));
}

TEST(ImageDrawingTest, ImageBeyondThePageOrClipRecordsNothing) {
  ImageRun run;
  EXPECT_EQ(item_kinds(run.draw("100 0 0 100 2000 0 cm", gray_image(400, 400))), "");
  ImageRun clipped;
  EXPECT_EQ(item_kinds(clipped.draw("0 0 10 10 re W n 100 0 0 100 50 50 cm", gray_image(400, 400))), "C");
}

TEST(ImageDrawingTest, RotatedImageIsReducedAndSampledSmoothly) {
  ImageRun run;
  auto image = gray_image(2000, 1000);
  const double t = 10 * std::numbers::pi / 180;
  const std::string cm = std::to_string(500 * std::cos(t)) + " " + std::to_string(500 * std::sin(t)) + " " +
                         std::to_string(-250 * std::sin(t)) + " " + std::to_string(250 * std::cos(t)) + " 300 300 cm";
  const DisplayItems& items = run.draw(cm, image);
  ASSERT_EQ(item_kinds(items), "F");
  const ImagePaint& paint = image_paint_of(items[0]);
  EXPECT_EQ(paint.pixels().width(), 500u);  // factors (4, 4)
  EXPECT_EQ(paint.pixels().height(), 250u);
  EXPECT_TRUE(paint.smooth());
  EXPECT_TRUE(std::holds_alternative<PathShape>(fill_of(items[0]).shape));
  // The paint maps a device point back into the reduced image: the unit
  // square's corner (0, 1) is the top-left pixel corner.
  const Point top_left = paint.inverse().transform_point(Matrix{500 * float(std::cos(t)), 500 * float(std::sin(t)),
                                                                -250 * float(std::sin(t)), 250 * float(std::cos(t)),
                                                                300, 300}
                                                             .transform_point({0, 1}));
  EXPECT_NEAR(top_left.x, 0, 1e-3);
  EXPECT_NEAR(top_left.y, 0, 1e-3);
}

TEST(ImageDrawingTest, SamplingFollowsTheScale) {
  struct Case {
    const char* name;
    const char* cm;  // for a 10 x 10 image
    bool interpolate;
    bool smooth;
  };
  const Case cases[] = {
      {"pixel for pixel", "10 0 0 10 5 5 cm", true, false},
      {"pixel for pixel, rotated 90", "0 10 -10 0 50 5 cm", true, false},
      {"1.5 times", "15 0 0 15 5 5 cm", false, true},
      {"3 times, no Interpolate", "30 0 0 30 5 5 cm", false, false},
      {"3 times, Interpolate", "30 0 0 30 5 5 cm", true, true},
      {"3 times on one axis only", "30 0 0 10 5 5 cm", false, false},
  };
  for (const Case& c : cases) {
    ImageRun run;
    const DisplayItems& items = run.draw(c.cm, gray_image(10, 10), false, c.interpolate);
    ASSERT_EQ(item_kinds(items), "F") << c.name;
    const ImagePaint& paint = image_paint_of(items[0]);
    EXPECT_EQ(paint.smooth(), c.smooth) << c.name;
    EXPECT_EQ(paint.pixels().width(), 10u) << c.name;
  }
}

TEST(ImageDrawingTest, DegenerateMatricesRecordNothing) {
  for (const char* cm : {"0 0 0 100 5 5 cm", "100 0 0 0 5 5 cm", "0 0 0 0 5 5 cm"}) {
    ImageRun run;
    EXPECT_EQ(item_kinds(run.draw(cm, gray_image(10, 10))), "") << cm;
  }
  ImageRun none;
  none.interp->draw_image(nullptr, false, false);
  EXPECT_EQ(item_kinds(none.interp->items()), "");
}

TEST(ImageDrawingTest, StencilMasksPaintTheFillColour) {
  auto mask = DecodedImage::create(2, 2, ImageKind::Mask, std::vector<uint8_t>{0, 255, 255, 0});
  ImageRun run;
  const DisplayItems& items = run.draw("1 0 0 rg 20 0 0 20 5 5 cm", mask, true);
  ASSERT_EQ(item_kinds(items), "F");
  const ImagePaint& paint = image_paint_of(items[0]);
  EXPECT_EQ(paint.pixels().kind(), ImageKind::Mask);
  std::vector<uint8_t> px(4 * 20);
  paint.sample_span(5, 5, px);
  // Row 0 of the image is at the top (device y 24): this device row is image row 1.
  EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ((std::vector<uint8_t>(px.end() - 4, px.end())), (std::vector<uint8_t>{0, 0, 0, 0}));
  // Not a stencil: the colour is black whatever the fill.
  ImageRun plain;
  const DisplayItems& gray = plain.draw("1 0 0 rg 20 0 0 20 5 5 cm", gray_image(2, 2));
  std::vector<uint8_t> g(4);
  image_paint_of(gray[0]).sample_span(5, 5, g);
  EXPECT_EQ(g[3], 255);
}

TEST(ImageDrawingTest, StencilInANoneInkRecordsNothing) {
  ImageRun run(
      "{{object 3 0}} << /ColorSpace << /N [/Separation /None /DeviceGray 4 0 R] "
      "/A [/Separation /All /DeviceGray 4 0 R] >> >> endobj\n"
      "{{object 4 0}} << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> endobj\n");
  auto mask = DecodedImage::create(1, 1, ImageKind::Mask, std::vector<uint8_t>{255});
  EXPECT_EQ(item_kinds(run.draw("/N cs 1 scn 20 0 0 20 5 5 cm", mask, true)), "");
  // The same ink space paints an image that is not a stencil.
  EXPECT_EQ(item_kinds(run.draw("", gray_image(1, 1))), "F");
  ImageRun all(
      "{{object 3 0}} << /ColorSpace << /A [/Separation /All /DeviceGray 4 0 R] >> >> endobj\n"
      "{{object 4 0}} << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> endobj\n");
  EXPECT_EQ(item_kinds(all.draw("/A cs 1 scn 20 0 0 20 5 5 cm", mask, true)), "F");
}

TEST(ImageDrawingTest, FillAlphaAppliesToImages) {
  ImageRun run("{{object 3 0}} << /ExtGState << /H << /ca 0.5 >> >> >> endobj\n");
  const DisplayItems& items = run.draw("/H gs 20 0 0 20 5 5 cm", gray_image(40, 40));
  ASSERT_EQ(item_kinds(items), "F");
  EXPECT_EQ(fill_of(items[0]).opacity, 128);
}

}  // namespace
}  // namespace kx
