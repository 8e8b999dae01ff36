// Decoded pixels recorded by the interpreter: which road an image takes
// (resampled now to its device pixels, or sampled through its matrix), the
// copies it asks for, stencil colours, and what is not recorded at all.
#include <gtest/gtest.h>

#include <algorithm>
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

// Noise in every channel, so that a misplaced, mirrored or swapped sample shows.
DecodedImagePtr noise_image(uint32_t w, uint32_t h, ImageKind kind) {
  std::vector<uint8_t> px(size_t{w} * h * image_kind_bytes(kind));
  uint32_t state = 12345;
  for (uint8_t& v : px) {
    state = state * 1103515245 + 12345;
    v = static_cast<uint8_t>(state >> 16);
  }
  return DecodedImage::create(w, h, kind, std::move(px));
}

// Smooth gradients, on which any two fair resamplings agree closely.
DecodedImagePtr gradient_image(uint32_t w, uint32_t h) {
  std::vector<uint8_t> px;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      px.push_back(static_cast<uint8_t>(x * 200 / w + 20));
      px.push_back(static_cast<uint8_t>(y * 200 / h + 20));
      px.push_back(static_cast<uint8_t>((x + y) * 100 / (w + h) + 60));
    }
  }
  return DecodedImage::create(w, h, ImageKind::Rgb, std::move(px));
}

// Pixel (x, y) of the result is pixel (y, x) of `image`.
DecodedImagePtr transposed(const DecodedImage& image) {
  const size_t ch = image.pixel_bytes();
  std::vector<uint8_t> px(image.byte_size());
  for (uint32_t y = 0; y < image.width(); ++y)
    for (uint32_t x = 0; x < image.height(); ++x)
      std::copy_n(image.row(x) + size_t{y} * ch, ch, px.data() + (size_t{y} * image.height() + x) * ch);
  return DecodedImage::create(image.height(), image.width(), image.kind(), std::move(px));
}

std::string cm_text(std::array<double, 6> m) {
  std::string s;
  for (double v : m) s += std::to_string(v) + " ";
  return s + "cm";
}

// The 311 x 157 images of the quarter-turn tests drawn at about half size
// (fractional sizes and offsets) in each of the eight orientations:
// [a b c d] as signs and whether the image's x runs along device y.
struct Orientation {
  const char* name;
  int sx, sy;
  bool quarter;
};
constexpr Orientation kOrientations[] = {
    {"upright", 1, 1, false},   {"mirrored", -1, 1, false},  {"upside down", 1, -1, false},
    {"half turn", -1, -1, false}, {"turned 90", 1, -1, true},   {"turned 270", -1, 1, true},
    {"transposed", 1, 1, true}, {"anti-transposed", -1, -1, true},
};

std::array<double, 6> orientation_cm(const Orientation& o) {
  const double along_x = 150.5, along_y = 75.25;  // device lengths of the image's x and y sides
  if (!o.quarter) return {o.sx * along_x, 0, 0, o.sy * along_y, 500.25, 300.5};
  return {0, o.sx * along_x, o.sy * along_y, 0, 500.25, 300.5};
}

TEST(ImageDrawingTest, QuarterTurnedImagesAreResampledExactlyLikeTheirTransposeUpright) {
  // cm [0 B C 0 E F] puts pixel (i, j) of a w x h image where cm
  // [-C 0 0 -B C+E F+B] puts pixel (j, i) of its transpose: the quarter-turned
  // road must give the bytes the upright road gives for the transpose.
  for (const Orientation& o : kOrientations) {
    if (!o.quarter) continue;
    for (ImageKind kind : {ImageKind::Gray, ImageKind::Rgb, ImageKind::Rgba}) {
      const std::string what = std::string(o.name) + " kind " + std::to_string(static_cast<int>(kind));
      const auto m = orientation_cm(o);
      auto image = noise_image(311, 157, kind);
      ImageRun turned_run, upright_run;
      const DisplayItems& turned = turned_run.draw(cm_text(m), image);
      const DisplayItems& upright =
          upright_run.draw(cm_text({-m[2], 0, 0, -m[1], m[2] + m[4], m[5] + m[1]}), transposed(*image));
      ASSERT_EQ(item_kinds(turned), "F") << what;
      ASSERT_EQ(item_kinds(upright), "F") << what;
      const auto* turned_rect = std::get_if<RectShape>(&fill_of(turned[0]).shape);
      ASSERT_NE(turned_rect, nullptr) << what << ": not the exact road";
      EXPECT_EQ(corners(*turned_rect), corners(std::get<RectShape>(fill_of(upright[0]).shape))) << what;
      const ImagePaint& a = image_paint_of(turned[0]);
      const ImagePaint& b = image_paint_of(upright[0]);
      EXPECT_FALSE(a.smooth()) << what;
      EXPECT_EQ(a.inverse(), b.inverse()) << what;
      ASSERT_EQ(a.pixels().width(), b.pixels().width()) << what;
      ASSERT_EQ(a.pixels().height(), b.pixels().height()) << what;
      EXPECT_EQ(a.pixels().width(), static_cast<uint32_t>(turned_rect->x1 - turned_rect->x0)) << what;
      // The two passes run in the other order (along the source's rows
      // first, as they lie in memory), so a sum may round the other way.
      int worst = 0;
      for (uint64_t i = 0; i < a.pixels().byte_size(); ++i)
        worst = std::max(worst, std::abs(a.pixels().data()[i] - b.pixels().data()[i]));
      EXPECT_LE(worst, 1) << what;
      // Drawn again the same way: the copy kept, not an upright one of the same key.
      EXPECT_EQ(&image_paint_of(turned_run.draw("", image)[1]).pixels(), &a.pixels()) << what;
      EXPECT_EQ(image->copy_count(), 1u) << what;
    }
  }
}

TEST(ImageDrawingTest, ExactRoadAgreesWithTheGeneralRoadInEveryOrientation) {
  // The same draws nudged a hair off the axes take the general road
  // (reduced, then sampled smoothly through the inverse matrix); inside the
  // image both give the same colours within a few levels.
  auto image = gradient_image(311, 157);
  for (const Orientation& o : kOrientations) {
    auto exact_m = orientation_cm(o);
    auto general_m = exact_m;
    for (int i : {0, 1, 2, 3})
      if (general_m[i] == 0) general_m[i] = 1e-4;
    ImageRun exact_run, general_run;
    const DisplayItems& exact = exact_run.draw(cm_text(exact_m), image);
    const DisplayItems& general = general_run.draw(cm_text(general_m), image);
    ASSERT_EQ(item_kinds(exact), "F") << o.name;
    ASSERT_EQ(item_kinds(general), "F") << o.name;
    const auto* rect = std::get_if<RectShape>(&fill_of(exact[0]).shape);
    ASSERT_NE(rect, nullptr) << o.name;
    EXPECT_TRUE(std::holds_alternative<PathShape>(fill_of(general[0]).shape)) << o.name;
    const ImagePaint& e = image_paint_of(exact[0]);
    const ImagePaint& g = image_paint_of(general[0]);
    int worst = 0;
    const auto x0 = static_cast<int32_t>(rect->x0) + 2, x1 = static_cast<int32_t>(rect->x1) - 2;
    std::vector<uint8_t> pe(4 * static_cast<size_t>(x1 - x0)), pg(pe.size());
    for (auto y = static_cast<int32_t>(rect->y0) + 2; y < static_cast<int32_t>(rect->y1) - 2; ++y) {
      e.sample_span(x0, y, pe);
      g.sample_span(x0, y, pg);
      for (size_t i = 0; i < pe.size(); ++i) worst = std::max(worst, std::abs(pe[i] - pg[i]));
    }
    EXPECT_LE(worst, 3) << o.name;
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
