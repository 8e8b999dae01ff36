#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "kx/float_to_int.h"
#include "kx/render/prepared_shading.h"
#include "shading_test_support.h"

namespace kx {
namespace {

using namespace shading_test;

std::shared_ptr<const ShadingPaint> gradient(const Result<PreparedShading>& p) {
  EXPECT_TRUE(p.ok());
  if (!p.ok()) return nullptr;
  const auto* g = std::get_if<std::shared_ptr<const ShadingPaint>>(&*p);
  return g ? *g : nullptr;
}

// The mesh's triangles, its patches cut as a band cuts them after them.
std::vector<PreparedTriangle> triangles_of(const PreparedMesh& m) {
  std::vector<PreparedTriangle> out = m.triangles;
  for (const DevicePatch& patch : m.patches) tessellate_patch(patch, out);
  return out;
}

TEST(ShadingPrepare, ColourTableOfAnAxialRamp) {
  Result<Shading> s = parse_dict("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Domain [0.2 0.8] "
                                 "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
  ASSERT_TRUE(s.ok());
  auto g = gradient(prepare_shading(*s, Matrix::scale(2, 2), true));
  ASSERT_TRUE(g);
  ASSERT_EQ(g->colours.size(), 1024u);
  EXPECT_EQ(g->colours[0][0], unit_to_byte(0.2f));
  EXPECT_EQ(g->colours[1023][0], unit_to_byte(0.8f));
  EXPECT_EQ(g->colours[512][0], unit_to_byte(512.0f / 1023.0f * 0.6f + 0.2f));
  EXPECT_EQ(g->inverse, (Matrix{0.5f, 0, 0, 0.5f, 0, 0}));
  EXPECT_FALSE(g->background);

  // Domain [1 0]: entry 0 is the colour at t = 1.
  s = parse_dict("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Domain [1 0] /Function " +
                 std::string(kRamp) + " >>");
  ASSERT_TRUE(s.ok());
  g = gradient(prepare_shading(*s, Matrix::identity(), false));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->colours[0][0], 255);
  EXPECT_EQ(g->colours[1023][0], 0);

  EXPECT_EQ(prepare_shading(*s, Matrix{0, 0, 0, 0, 1, 1}, false).error().message(), "singular shading matrix");
}

TEST(ShadingPrepare, ColourTableBuiltOnceAndSharedByEveryPreparation) {
  // A parsed shading keeps the table of its first preparation; preparations
  // under other matrices, on several threads at once, get the same colours,
  // and copies of the shading share them.
  Result<Shading> s = parse_dict("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 50] /Function "
                                 "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 2 >> >>");
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s->table_cell);
  const ColourTable fresh =
      build_shading_lut(*s->colour_space, *std::get<Shading::Radial>(s->geometry).function, 0, 1);
  const Shading copy = *s;
  std::vector<ColourTable> seen(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      auto g = gradient(prepare_shading(i % 2 ? copy : *s, Matrix::scale(float(i + 1), 1), false));
      if (g) seen[i] = g->colours;
    });
  }
  for (auto& t : threads) t.join();
  for (const ColourTable& table : seen) EXPECT_EQ(table, fresh);
  EXPECT_EQ(s->table_cell->table, fresh);

  // A shading made without from_object has no cell and still gets its table.
  Shading bare = *s;
  bare.table_cell = nullptr;
  auto g = gradient(prepare_shading(bare, Matrix::identity(), false));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->colours, fresh);
}

TEST(ShadingPrepare, FunctionOutputsToColours) {
  // Out-of-range values clamp; one output in an RGB space is gray; in a
  // one-colourant DeviceN it goes through the tint transform.
  const ColorSpace rgb{DeviceRgbSpace{}};
  EXPECT_EQ(shading_colour(rgb, std::vector<float>{0.25f}), (Rgb{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(shading_colour(rgb, std::vector<float>{1.2f}), (Rgb{1, 1, 1}));
  Result<Shading> s = parse_dict("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
                                 "/Function << /FunctionType 2 /Domain [0 1] /C0 [-0.3] /C1 [1.2] /N 1 >> >>");
  ASSERT_TRUE(s.ok());
  const ColourTable table =
      build_shading_lut(*s->colour_space, *std::get<Shading::Axial>(s->geometry).function, 0, 1);
  EXPECT_EQ(table[0][0], 0);
  EXPECT_EQ(table[1023][0], 255);
  Result<Shading> half = parse_dict("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
                                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.5] /N 1 >> >>");
  ASSERT_TRUE(half.ok());
  EXPECT_EQ(build_shading_lut(*half->colour_space, *std::get<Shading::Axial>(half->geometry).function, 0, 1)[7][0],
            128);  // 0.5 becomes 128

  Result<Shading> devicen = parse_dict(
      "<< /ShadingType 2 /ColorSpace [/DeviceN [/Spot] /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] "
      "/C1 [0 1 0] /N 1 >>] /Coords [0 0 1 0] /Function " + std::string(kRamp) + " >>");
  ASSERT_TRUE(devicen.ok()) << devicen.error().to_string();
  const ColourTable spot = build_shading_lut(*devicen->colour_space,
                                             *std::get<Shading::Axial>(devicen->geometry).function, 0, 1);
  EXPECT_EQ(spot[1023], (std::array<uint8_t, 3>{0, 255, 0}));
}

TEST(ShadingPrepare, FunctionBasedGrid) {
  const std::string calc =
      testing::hex_stream_object(4, "{ pop }", "/FunctionType 4 /Domain [0 10 0 3] /Range [0 10]");
  struct Case {
    const char* domain;
    Matrix matrix;
    uint32_t columns, rows;
  } cases[] = {
      {"[0 10 0 3]", Matrix::identity(), 5, 2},
      {"[0 10 0 3]", Matrix::scale(400, 1), 1024, 2},
      {"[0 1 0 1]", Matrix::scale(7, 9), 4, 5},
  };
  for (const Case& c : cases) {
    Result<Shading> s = parse3(plain_object(3, std::string("<< /ShadingType 1 /ColorSpace /DeviceGray /Domain ") +
                                                   c.domain + " /Function 4 0 R >>") +
                               calc);
    ASSERT_TRUE(s.ok()) << s.error().to_string();
    auto g = gradient(prepare_shading(*s, c.matrix, false));
    ASSERT_TRUE(g);
    const auto& r = std::get<ShadingPaint::Raster>(g->geometry);
    EXPECT_EQ(r.width, c.columns) << c.domain;
    EXPECT_EQ(r.height, c.rows) << c.domain;
    EXPECT_EQ(r.pixels.size(), size_t{c.columns} * c.rows);
  }
  // The grid samples x at cell centres: column 0 of [0 10] over 5 columns is x = 1.
  Result<Shading> s = parse3(plain_object(3, "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 10 0 3] "
                                             "/Function 4 0 R >>") + calc);
  auto g = gradient(prepare_shading(*s, Matrix::identity(), false));
  const auto& r = std::get<ShadingPaint::Raster>(g->geometry);
  EXPECT_EQ(r.pixels[0][0], 255);  // x = 1 is above the range top of gray 1
  EXPECT_EQ(r.matrix, (Matrix{0.5f, 0, 0, 2.0f / 3.0f, 0, 0}));

  // A zero-width domain gives sx = 0.
  s = parse3(plain_object(3, "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 0 0 1] /Function 4 0 R >>") +
             calc);
  g = gradient(prepare_shading(*s, Matrix::identity(), false));
  EXPECT_EQ(std::get<ShadingPaint::Raster>(g->geometry).matrix.a, 0);

  s = parse3(plain_object(3, "<< /ShadingType 1 /ColorSpace /DeviceGray /Matrix [0 0 0 0 0 0] /Function 4 0 R >>") +
             calc);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(prepare_shading(*s, Matrix::identity(), false).error().message(), "singular shading Matrix");
}

// A Coons patch spanning w x h in shading space.
std::string patch_bytes(uint32_t w, uint32_t h) {
  BitWriter out;
  out.put(0, 8);
  const uint32_t pts[12][2] = {{0, 0}, {0, h / 3}, {0, 2 * h / 3}, {0, h},     {w / 3, h}, {2 * w / 3, h},
                               {w, h}, {w, 2 * h / 3}, {w, h / 3}, {w, 0}, {2 * w / 3, 0}, {w / 3, 0}};
  for (auto& p : pts) {
    out.put(p[0], 16);
    out.put(p[1], 16);
  }
  for (uint32_t c : {0u, 100u, 200u, 255u}) out.put(c, 8);
  out.align();
  return out.bytes();
}

constexpr std::string_view kPatchGray =
    "/ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8 /Decode [0 65535 0 65535 0 1]";

TEST(ShadingPrepare, PatchTessellationFollowsDeviceSize) {
  struct Case {
    uint32_t w, h;
    size_t triangles;
  } cases[] = {{10, 4, 8}, {300, 30, 4608}, {100, 50, 17 * 17 * 2}};
  for (const Case& c : cases) {
    Result<Shading> s = parse_mesh(kPatchGray, patch_bytes(c.w, c.h));
    ASSERT_TRUE(s.ok()) << s.error().to_string();
    Result<PreparedShading> p = prepare_shading(*s, Matrix::identity(), true);
    ASSERT_TRUE(p.ok());
    const PreparedMesh& m = std::get<PreparedMesh>(*p);
    EXPECT_EQ(triangles_of(m).size(), c.triangles) << c.w;
    EXPECT_FALSE(m.colour_table);
  }
  // Corner colours land on the corners: p00 gray 0, p33 gray 200.
  Result<Shading> s = parse_mesh(kPatchGray, patch_bytes(12, 12) + patch_bytes(60, 60));
  const std::vector<PreparedTriangle> t = triangles_of(std::get<PreparedMesh>(*prepare_shading(*s, Matrix::identity(), true)));
  ASSERT_EQ(t.size(), 8u + 200u);
  EXPECT_EQ(t[0].xy[0], 0);
  EXPECT_EQ(t[0].rgb[0], 0);
  EXPECT_EQ(t[0].xy[2], 6);
  EXPECT_NEAR(t[0].rgb[3], 0.5f, 1e-6);  // (i, k + 1): halfway to p30, whose gray is 255
  // The last cell's far corner is p33.
  EXPECT_EQ(t[7].xy[2], 12);
  EXPECT_EQ(t[7].xy[3], 12);
  EXPECT_NEAR(t[7].rgb[3], 200.0f / 255, 1e-6);
}

TEST(ShadingPrepare, PatchWithInfiniteDevicePointIsDropped) {
  Result<Shading> s = parse_mesh(kPatchGray, patch_bytes(12, 12) + patch_bytes(12, 12));
  ASSERT_TRUE(s.ok());
  Result<PreparedShading> p = prepare_shading(*s, Matrix::scale(3e38f, 1), true);
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(triangles_of(std::get<PreparedMesh>(*p)).empty());
}

TEST(ShadingPrepare, MeshColoursThroughAFunction) {
  BitWriter w;
  for (auto [x, y, t] : {std::array<uint32_t, 3>{0, 0, 0}, {100, 0, 5}, {0, 100, 10}}) {
    w.put(0, 8);
    w.put(x, 8);
    w.put(y, 8);
    w.put(t, 8);
    w.align();
  }
  Result<Shading> s = parse_mesh("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/Decode [0 255 0 255 0 255] /Function " + std::string(kRgbRamp),
                                 w.bytes());
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  // Decode gives t in 0..255 here: t range [0, 255].
  Result<PreparedShading> p = prepare_shading(*s, Matrix::identity(), true);
  const PreparedMesh& m = std::get<PreparedMesh>(*p);
  ASSERT_EQ(m.triangles.size(), 1u);
  ASSERT_TRUE(m.colour_table);
  EXPECT_EQ((*m.colour_table)[0], (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_NEAR(m.triangles[0].rgb[3], 5.0f / 255, 1e-6);
  EXPECT_NEAR(m.triangles[0].rgb[6], 10.0f / 255, 1e-6);
  EXPECT_EQ(m.triangles[0].rgb[7], 0);

  s = parse_mesh("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                 "/Decode [0 255 0 255 3 3] /Function " + std::string(kRgbRamp),
                 w.bytes());
  const PreparedMesh flat = std::get<PreparedMesh>(*prepare_shading(*s, Matrix::identity(), true));
  ASSERT_EQ(flat.triangles.size(), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(flat.triangles[0].rgb[3 * i], 0);
}

// An axial shading (object 3) whose calculator (object 4) rolls 98 values
// (as many as leave room for roll's operands) `rolls` times a sample.
Result<Shading> rolling_axial(int rolls) {
  std::string program = "{";
  for (int i = 0; i < 97; ++i) program += " 1";
  for (int i = 0; i < rolls; ++i) program += " 98 1 roll";
  for (int i = 0; i < 97; ++i) program += " pop";
  return parse3(plain_object(3, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Function 4 0 R >>") +
                testing::hex_stream_object(4, program + " }", "/FunctionType 4 /Domain [0 1] /Range [0 1]"));
}

TEST(ShadingPrepare, FunctionSamplesStopOnTheBudgetOrTheCaller) {
  // 97 pushes, 10 rolls of 98 values (30 instructions, 980 values moved)
  // and 97 pops: 1,204 operations a sample, 1,232,896 for the table.
  Result<Shading> s = rolling_axial(10);
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const Function& f = *std::get<Shading::Axial>(s->geometry).function;
  struct Case {
    uint64_t operations;
    int stop_after;  // polls answered "go on"; -1: never stops
    bool whole;
    bool stopped;
    uint64_t left;
  } cases[] = {
      {1'232'896 + 8, -1, true, false, 8},
      {1'232'896 - 8, -1, false, false, 0},
      {uint64_t{1} << 40, 3, false, true, (uint64_t{1} << 40) - 3 * 1204},
  };
  for (const Case& c : cases) {
    int polls = 0;
    EvalBudget budget(c.operations, [&] { return c.stop_after >= 0 && polls++ >= c.stop_after; });
    const ColourTable table = build_shading_lut(*s->colour_space, f, 0, 1, &budget);
    EXPECT_EQ(table.size(), c.whole ? kShadingTableSize : 0) << c.operations;
    EXPECT_EQ(budget.stopped(), c.stopped) << c.operations;
    EXPECT_EQ(*budget.operations(), c.left) << c.operations;
  }

  // A preparation the budget ends fails with the limit error and leaves no
  // table in the shading; a later one with room builds it.
  EvalBudget short_budget(1000, nullptr);
  ShadingWork work;
  work.budget = &short_budget;
  Result<PreparedShading> cut = prepare_shading(*s, Matrix::identity(), false, work);
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_TRUE(s->table_cell->table.empty());
  EvalBudget room(uint64_t{1} << 30, nullptr);
  work.budget = &room;
  auto g = gradient(prepare_shading(*s, Matrix::identity(), false, work));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->colours, build_shading_lut(*s->colour_space, f, 0, 1));
}

TEST(ShadingPrepare, PatchesAreCulledAndMeasuredNearTheArea) {
  // One patch of 60 x 60 units under each matrix, drawn into `area`.
  Result<Shading> s = parse_mesh(kPatchGray, patch_bytes(60, 60));
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  struct Case {
    Matrix matrix;
    IRect area;
    size_t patches;
    uint32_t steps;
    uint64_t painted;
    const char* why;
  } cases[] = {
      {Matrix::identity(), {0, 0, 100, 100}, 1, 10, 60 * 60, "inside: a step per six pixels"},
      {Matrix::identity(), {200, 200, 300, 300}, 0, 0, 0, "outside the area: left out"},
      {Matrix::translate(-50, 0), {0, 0, 100, 100}, 1, 10, 11 * 60, "partly outside: measured whole"},
      {Matrix::scale(1e7f, 1e7f), {0, 0, 100, 100}, 1, 48, 101 * 101, "huge: measured near the area"},
  };
  for (const Case& c : cases) {
    Result<PreparedShading> p = prepare_shading(*s, c.matrix, true, {.area = c.area});
    ASSERT_TRUE(p.ok()) << c.why;
    const PreparedMesh& m = std::get<PreparedMesh>(*p);
    ASSERT_EQ(m.patches.size(), c.patches) << c.why;
    EXPECT_TRUE(m.triangles.empty()) << c.why;
    EXPECT_EQ(m.painted, c.painted) << c.why;
    if (c.patches == 1) {
      EXPECT_EQ(m.patches[0].steps, c.steps) << c.why;
    }
  }

  // The paint allowance keeps the patches that fit it (and the one that
  // passes it), and says the mesh was cut.
  Result<Shading> three = parse_mesh(kPatchGray, patch_bytes(60, 60) + patch_bytes(60, 60) + patch_bytes(60, 60));
  ASSERT_TRUE(three.ok());
  Result<PreparedShading> p = prepare_shading(*three, Matrix::identity(), true, {.area = IRect{0, 0, 100, 100}, .max_paint = 5000});
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(std::get<PreparedMesh>(*p).patches.size(), 2u);
  EXPECT_TRUE(std::get<PreparedMesh>(*p).cut_short);
}


TEST(ShadingPrepare, StreamedMeshesGiveEachAreaEveryPartThatReachesIt) {
  // A grid of 64 x 64 Coons patches over 256 x 256 units, row by row: too
  // large to keep, so each area reads the parts again from the marks of
  // the chunks it meets, and only as far into a chunk as it needs. Every
  // area gets, in the mesh's order, just the parts whose points' box
  // reaches it (a pixel wider), however its edges fall on the chunks.
  constexpr int kSide = 64;
  BitWriter w;
  auto coordinate = [&](int g) { w.put(static_cast<uint64_t>(g) * 65535 / (3 * kSide), 16); };
  for (int row = 0; row < kSide; ++row) {
    for (int col = 0; col < kSide; ++col) {
      w.put(0, 8);
      const int pts[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
      for (const auto& q : pts) coordinate(3 * col + q[0]), coordinate(3 * row + q[1]);
      for (int k = 0; k < 4; ++k) w.put(static_cast<uint64_t>((row + col) % 256), 8);
    }
  }
  Result<Shading> s = parse_mesh("/ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8 "
                                 "/BitsPerFlag 8 /Decode [0 256 0 256 0 1]",
                                 w.bytes());
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  const PreparedMesh m = prepare_mesh(*s, std::get<Shading::Mesh>(s->geometry), Matrix::identity(),
                                      {.area = IRect{0, 0, 256, 256}, .keep_bytes = 0});
  ASSERT_TRUE(m.streamed);
  auto walk = [&](const IRect& area) {
    std::vector<DevicePatch> out;
    m.streamed->walk(area, [&](const PreparedTriangle*, const DevicePatch* patch) {
      if (patch) out.push_back(*patch);
      return true;
    });
    return out;
  };
  const std::vector<DevicePatch> all = walk(IRect{-10, -10, 300, 300});
  ASSERT_EQ(all.size(), size_t{kSide * kSide});
  auto reaches = [](const DevicePatch& patch, const IRect& area) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Point& p : patch.points) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return std::max(x0, area.x0 - 1.0f) < std::min(x1, area.x1 + 1.0f) &&
           std::max(y0, area.y0 - 1.0f) < std::min(y1, area.y1 + 1.0f);
  };
  const IRect areas[] = {
      {0, 0, 256, 37},     // the first chunk's top rows
      {0, 37, 256, 101},   // from inside the first chunk to inside the second
      {0, 101, 256, 256},  // inside the second chunk to the end
      {10, 150, 20, 155},  // a few rows and columns inside the third chunk
      {0, 63, 256, 66},    // across the first chunks' meeting
      {0, 300, 256, 400},  // beyond the mesh
  };
  for (const IRect& area : areas) {
    std::vector<Point> expected, got;
    for (const DevicePatch& patch : all) {
      if (reaches(patch, area)) expected.push_back(patch.points[0]);
    }
    for (const DevicePatch& patch : walk(area)) got.push_back(patch.points[0]);
    EXPECT_EQ(got, expected) << "rows " << area.y0 << " to " << area.y1;
  }
}

}  // namespace
}  // namespace kx
