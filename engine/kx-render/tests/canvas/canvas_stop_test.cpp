// Items that take long on their own (a large mesh, an image fill) look at
// the render's stop as they draw and end part-way, and the canvas draws
// nothing after that.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "canvas_test_util.h"
#include "kx/render/band_stop.h"
#include "kx/render/canvas.h"
#include "kx/render/paint.h"
#include "../../src/canvas/shape_edges.h"

namespace kx {
namespace {

using namespace canvas_test;

class LookCounter final : public RenderMonitor {
 public:
  explicit LookCounter(int stop_at) : stop_at_(stop_at) {}
  bool should_stop() override { return ++looks_ >= stop_at_; }
  int looks() const { return looks_; }

 private:
  int stop_at_;
  int looks_ = 0;
};

constexpr uint32_t kSize = 64;

// A thousand triangles, each over the whole canvas, the last one pure red.
MeshItem covering_mesh() {
  MeshItem mesh;
  mesh.bounds = {0, 0, kSize, kSize};
  for (int i = 0; i < 1000; ++i) {
    const float r = static_cast<float>(i) / 999;
    mesh.triangles.push_back({{-100, -100, 300, -100, -100, 300}, {r, 0, 0, r, 0, 0, r, 0, 0}});
  }
  index_mesh_runs(mesh);
  return mesh;
}

FillRecord image_fill(bool as_path) {
  auto pixels = DecodedImage::create(4, 4, ImageKind::Rgb, std::vector<uint8_t>(48, 200));
  EXPECT_TRUE(pixels);
  // The 4 x 4 image stretched over the canvas.
  const Matrix inverse{4.0f / kSize, 0, 0, 4.0f / kSize, 0, 0};
  FillRecord f;
  if (as_path) {
    f = path_fill(polygon({{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}}), SolidColour{0, 0, 0});
  } else {
    f = rect_fill(0, 0, kSize, kSize, SolidColour{0, 0, 0});
  }
  f.paint = Paint(std::make_shared<ImagePaint>(inverse, pixels, std::array<uint8_t, 3>{0, 0, 0}, false));
  return f;
}

// The canvas's square with a left side of more edges than the rasteriser
// takes between two looks at the stop.
PathShape square_of_many_edges() {
  std::vector<Point> pts{{kSize, 0}, {kSize, kSize}};
  const uint32_t n = 2 * kEdgesPerStopLook;
  for (uint32_t i = 0; i <= n; ++i) {
    pts.push_back({i % 2 ? 0.01f : 0.0f, kSize * static_cast<float>(n - i) / static_cast<float>(n)});
  }
  return polygon(pts);
}

TEST(CanvasStop, LongItemsEndPartWayWhenTheRenderStops) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    enum class Stopped { LaterTriangles, LaterRows, Everything } stopped;  // what a stop leaves undrawn
  };
  using enum Case::Stopped;
  const MeshItem mesh = covering_mesh();
  const FillRecord rect = image_fill(false);
  const FillRecord path = image_fill(true);
  // A fill whose soft mask draws the mesh: the stop comes inside the mask.
  FillRecord masked = rect_fill(0, 0, kSize, kSize, SolidColour{0, 200, 0});
  auto mask = std::make_shared<SoftMask>();
  mask->draw = [&](Canvas& c) { c.draw_mesh(mesh); };
  mask->luminosity = false;
  masked.soft_mask = mask;
  const PathShape many_edges = square_of_many_edges();
  const FillRecord many_edges_fill = path_fill(many_edges, SolidColour{0, 200, 0});
  const FillRecord green = rect_fill(0, 0, kSize, kSize, SolidColour{0, 200, 0});
  const Case cases[] = {
      {"mesh", [&](Canvas& c) { c.draw_mesh(mesh); }, LaterTriangles},
      {"fill under a soft mask drawing the mesh", [&](Canvas& c) { c.fill(masked); }, Everything},
      {"image rectangle", [&](Canvas& c) { c.fill(rect); }, LaterRows},
      {"image path", [&](Canvas& c) { c.fill(path); }, LaterRows},
      {"path of many edges", [&](Canvas& c) { c.fill(many_edges_fill); }, Everything},
      {"clip of many edges",
       [&](Canvas& c) {
         c.push_clip(many_edges, {0, 0, kSize, kSize});
         c.fill(green);
         c.pop_clip();
       },
       Everything},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool stop : {false, true}) {
      LookCounter monitor(stop ? 1 : 1'000'000);
      BandStop band_stop(&monitor);
      auto canvas = Canvas::create(0, 0, kSize, kSize, true);
      canvas.watch_stop(&band_stop);
      c.draw(canvas);
      EXPECT_EQ(canvas.stopped(), stop);
      if (stop) {
        EXPECT_EQ(monitor.looks(), 1);
        // A stopped canvas draws nothing more.
        canvas.fill(rect_fill(0, 0, kSize, kSize, SolidColour{0, 0, 255}));
      }
      const auto px = std::move(canvas).into_pixels();
      const Pixel first = pixel_at(px, kSize, 0, 0);
      const Pixel last = pixel_at(px, kSize, kSize - 1, kSize - 1);
      EXPECT_NE(first[2], 255) << "nothing drawn after the stop";
      if (!stop) {
        EXPECT_EQ(last[3], 255);
        continue;
      }
      switch (c.stopped) {
        case LaterTriangles:
          EXPECT_EQ(first[3], 255) << "drawn before the stop";
          EXPECT_LT(first[0], 255) << "the last triangles are not drawn";
          break;
        case LaterRows:
          EXPECT_EQ(first[3], 255) << "drawn before the stop";
          EXPECT_EQ(last[3], 0) << "the last rows are not drawn";
          break;
        case Everything:
          EXPECT_EQ(first[3], 0);
          EXPECT_EQ(last[3], 0);
          break;
      }
    }
  }
}

// Nested clips with masks hold a mask each: past the canvas's limit the
// canvas stops with the limit error instead of allocating more, and masks
// popped give their bytes back.
TEST(CanvasStop, ClipMasksPastTheLimitStopTheCanvasWithTheLimitError) {
  const PathShape triangle = polygon({{0, 0}, {kSize, 1}, {1, kSize}});
  const uint64_t mask_bytes = uint64_t{kSize} * kSize;
  struct Case {
    const char* why;
    int nested;
    int repeats;  // of the nesting, popped each time
    bool fails;
  };
  const Case cases[] = {
      {"within the limit", 4, 1, false},
      {"within the limit again and again", 4, 50, false},
      {"one mask past it", 5, 1, true},
  };
  for (const Case& c : cases) {
    auto canvas = Canvas::create(0, 0, kSize, kSize, true);
    canvas.set_clip_mask_limit(4 * mask_bytes);
    for (int r = 0; r < c.repeats && !canvas.stopped(); ++r) {
      for (int i = 0; i < c.nested; ++i) canvas.push_clip(triangle, {0, 0, kSize, kSize});
      canvas.fill(rect_fill(0, 0, kSize, kSize, SolidColour{0, 0, 255}));
      for (int i = 0; i < c.nested; ++i) canvas.pop_clip();
    }
    EXPECT_EQ(canvas.stopped(), c.fails) << c.why;
    ASSERT_EQ(canvas.failure().has_value(), c.fails) << c.why;
    if (c.fails) {
      EXPECT_EQ(canvas.failure()->kind(), ErrorKind::LimitExceeded);
      EXPECT_EQ(canvas.clip_depth(), 1u) << "pushes stay paired with pops";
    }
    const auto px = std::move(canvas).into_pixels();
    EXPECT_EQ(pixel_at(px, kSize, 2, 2)[2], c.fails ? 0 : 255) << c.why;
  }
}

}  // namespace
}  // namespace kx
