// Shadings that would take long or much memory: functions run within the
// render's calculator budget and stop with the caller, meshes hold little
// beside the pixmap whatever their size or coordinates, and scans for text
// leave shadings alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <zlib.h>

#include "kx/core/page.h"
#include "kx/render/render_caches.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/renderer.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/object_document.h"
#include "work_checks.h"

namespace kx {
namespace {
namespace shading_work_test {

// A 200 x 100 page painting shading 5 (given as template objects from 5 on).
DocPtr shading_page(const std::string& objects, const Limits& limits = Limits{}) {
  return page_test::work_page("/S sh", "<< /Shading << /S 5 0 R >> >>", objects, limits);
}

// An axial shading whose calculator rolls 98 values `rolls` times a sample.
std::string rolling_axial(int rolls) {
  return "{{object 5 0}} << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 200 0] /Function 6 0 R >> endobj\n" +
         page_test::rolling_calculator(rolls, "", "/Domain [0 1] /Range [0 1]");
}

// A Coons mesh of `count` patches, each over all of [lo, hi] in both
// directions (the 8-bit coordinates decode to it), a little apart.
std::string patch_mesh(int count, const std::string& lo, const std::string& hi) {
  std::string data;
  for (int i = 0; i < count; ++i) {
    data += '\0';
    const int pts[12][2] = {{0, 0}, {0, 85}, {0, 170}, {0, 255}, {85, 255}, {170, 255},
                            {255, 255}, {255, 170}, {255, 85}, {255, 0}, {170, 0}, {85, 0}};
    for (const auto& p : pts) {
      data += static_cast<char>(std::clamp(p[0] + (i % 7) - 3, 0, 255));
      data += static_cast<char>(std::clamp(p[1] + (i % 5) - 2, 0, 255));
    }
    for (int k = 0; k < 4; ++k) data += {static_cast<char>(i * 40 + k * 60), static_cast<char>(k * 80), '\x80'};
  }
  return testing::hex_stream_object(5, data,
                                    "/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                    "/BitsPerFlag 8 /Decode [" + lo + " " + hi + " " + lo + " " + hi +
                                        " 0 1 0 1 0 1]");
}

RenderOptions at_scale(float scale) {
  RenderOptions o;
  o.scale = scale;
  return o;
}

using page_test::all_white;
using page_test::warned;

TEST(ShadingWork, CalculatorsRunWithinTheRenderBudget) {
  // 97 pushes, 40 rolls (120 instructions, 3,920 values moved), 98 pops
  // and a push: 4,236 operations a sample, 4,337,664 for the shading's
  // 1,024 samples; a budget spent to its end may have cut the last short.
  struct Case {
    uint64_t budget;
    bool drawn;
  } cases[] = {{4'337'665, true}, {4'337'664, false}, {1000, false}};
  for (const Case& c : cases) {
    Limits limits;
    limits.calculator_budget = c.budget;
    const DocPtr doc = shading_page(rolling_axial(40), limits);
    ASSERT_TRUE(doc);
    const Renderer renderer(doc);
    const Result<Pixmap> pm = renderer.render_page(0, at_scale(1));
    ASSERT_TRUE(pm) << pm.error().to_string();
    EXPECT_EQ(all_white(*pm), !c.drawn) << c.budget;
    EXPECT_EQ(warned(renderer.caches()->warnings(),
                     "page 1: shading function budget exhausted; the shading is not drawn"),
              !c.drawn)
        << c.budget;
  }
}

TEST(ShadingWork, ATextScanLeavesShadingsAlone) {
  const DocPtr doc = shading_page(rolling_axial(2000));
  ASSERT_TRUE(doc);
  struct NoText final : RenderContentSink {
    void on_char(const CharReport&) override { ++chars; }
    int chars = 0;
  } sink;
  const Renderer renderer(doc);
  ASSERT_TRUE(renderer.scan_page(0, sink));
  EXPECT_EQ(sink.chars, 0);
  // Not even parsed.
  EXPECT_FALSE(renderer.caches()->find_shading(*RenderCaches::object_key(Object::from_ref(5, 0))));
}

TEST(ShadingWork, AStopEndsTheRenderWhereverItComes) {
  struct Case {
    std::string objects;
    int polls_before_stop;
    const char* why;
  } cases[] = {
      // Without the stop, each sample of the table would run 196,000 values through roll.
      {rolling_axial(2000), 0, "stopped before the table"},
      {rolling_axial(2000), 5, "stopped while the table is built"},
      {patch_mesh(1000, "0", "200"), 0, "stopped before the mesh"},
      {patch_mesh(1000, "0", "200"), 4, "stopped while the mesh is drawn"},
  };
  for (const Case& c : cases) {
    const DocPtr doc = shading_page(c.objects);
    ASSERT_TRUE(doc);
    RenderOptions o = at_scale(1);
    int polls = 0;
    o.monitor = monitor_from([&] { return polls++ >= c.polls_before_stop; });
    const Result<Pixmap> pm = render_page_once(doc, 0, o);
    ASSERT_FALSE(pm) << c.why;
    EXPECT_EQ(pm.error().message(), abort_error().message()) << c.why;
  }
}

TEST(ShadingWork, MeshesHoldLittleBesideThePixmap) {
  struct Case {
    int patches;
    const char* lo;
    const char* hi;
    const char* why;
  } cases[] = {
      {300, "0", "200", "many patches over the whole page"},
      {30, "-1000000000", "1000000000", "patches with huge coordinates"},
  };
  for (const Case& c : cases) {
    const DocPtr doc = shading_page(patch_mesh(c.patches, c.lo, c.hi));
    ASSERT_TRUE(doc);
    const int64_t before = testing::heap_live_bytes();
    testing::reset_heap_peak();
    const Result<Pixmap> pm = render_page_once(doc, 0, at_scale(0.5f));
    const int64_t peak = testing::heap_peak_bytes() - before;
    ASSERT_TRUE(pm) << c.why;
    EXPECT_FALSE(all_white(*pm)) << c.why;
    // The pixmap is 100 x 50 pixels; the mesh read and prepared is a few
    // hundred bytes a patch (its triangles would be megabytes).
    EXPECT_LT(peak, 2 << 20) << c.why;
  }
}

// `patch` (a Coons patch record) `count` times then `tail`, deflated as it
// is made: the raw records would be 109 bytes a patch.
std::string deflated_repeats(const std::string& patch, int count, const std::string& tail = "") {
  std::string block;
  for (int i = 0; i < 1000; ++i) block += patch;
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, 9), Z_OK);
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  const std::string rest = block.substr(0, patch.size() * static_cast<size_t>(count % 1000)) + tail;
  for (int i = 0; i < count / 1000 + 1; ++i) {
    const bool last = i == count / 1000;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(last ? rest.data() : block.data()));
    zs.avail_in = static_cast<uInt>(last ? rest.size() : block.size());
    do {
      zs.next_out = buffer.data();
      zs.avail_out = static_cast<uInt>(buffer.size());
      deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  }
  deflateEnd(&zs);
  return out;
}

// A Coons patch record over the square [x0, x1] x [y0, y1] of the 32-bit
// coordinate range, in one colour.
std::string coons_square(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, std::array<uint8_t, 3> rgb) {
  std::string patch(1, '\0');
  auto coordinate = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) patch += static_cast<char>(v >> shift);
  };
  auto at = [](uint32_t a, uint32_t b, int k) { return a + static_cast<uint32_t>((uint64_t{b - a} * k) / 3); };
  const int pts[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
  for (const auto& p : pts) coordinate(at(x0, x1, p[0])), coordinate(at(y0, y1, p[1]));
  for (int k = 0; k < 4; ++k) patch += {static_cast<char>(rgb[0]), static_cast<char>(rgb[1]), static_cast<char>(rgb[2])};
  return patch;
}

// Object 5: a Coons mesh of `count` copies of `patch` then `tail`, with
// 32-bit coordinates over [lo, hi].
std::string coons_mesh_object(const std::string& patch, int count, const std::string& lo, const std::string& hi,
                              const std::string& tail = "") {
  const std::string data = deflated_repeats(patch, count, tail);
  return "{{object 5 0}} << /ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 32 /BitsPerComponent 8 "
         "/BitsPerFlag 8 /Decode [" + lo + " " + hi + " " + lo + " " + hi + " 0 1 0 1 0 1] /Filter /FlateDecode "
         "/Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

bool pixel_is(const Pixmap& pm, int x, int y, std::array<uint8_t, 3> rgb) {
  const uint8_t* p = pm.data.data() + static_cast<size_t>(y) * pm.stride + static_cast<size_t>(x) * pm.channels;
  return p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2];
}

TEST(ShadingWork, HugeMeshesAreDrawnWholeAsTheyAreRead) {
  // 2,000,000 patches are 218 MB as packed records and 400 MB as device
  // patches; a mark of the stream is about 80 KB, 32 at most. All but the
  // last four are one small patch at the top left; the last four each
  // cover a quarter of the page in their own colour, so a mesh cut short
  // leaves the quarters white. Every patch is drawn within a few
  // megabytes: the prepared parts stop at the mesh byte limit (8 MiB), and
  // the bands read the data again.
  // Decode [0 200] in x and y: the 200 x 100 page is the lower half of y.
  constexpr uint32_t kTop = 0xFFFFFFFFu, kMid = kTop / 2, kQuarter = kTop / 4;
  const std::array<std::array<uint8_t, 3>, 4> quarter = {{{200, 40, 90}, {30, 160, 70}, {20, 60, 210}, {250, 200, 0}}};
  const std::string quarters =
      coons_square(0, 0, kMid, kQuarter, quarter[0]) + coons_square(kMid, 0, kTop, kQuarter, quarter[1]) +
      coons_square(0, kQuarter, kMid, kMid, quarter[2]) + coons_square(kMid, kQuarter, kTop, kMid, quarter[3]);
  // The small patch: 2 x 4 points at the page's top left.
  const std::string small = coons_square(0, kTop / 100 * 48, kTop / 100, kMid, {10, 10, 10});
  const std::string whole = coons_square(0, 0, kTop, kTop, {200, 40, 90});
  struct Case {
    std::string mesh;
    // Pixels (of the 100 x 50 render) and their colours.
    std::vector<std::pair<std::array<int, 2>, std::array<uint8_t, 3>>> pixels;
    const char* why;
  } cases[] = {
      {coons_mesh_object(small, 2'000'000 - 4, "0", "200", quarters),
       {{{25, 37}, quarter[0]}, {{75, 37}, quarter[1]}, {{25, 12}, quarter[2]}, {{75, 12}, quarter[3]}},
       "2,000,000 patches, the last four over the page"},
      {coons_mesh_object(whole, 3, "-1000000000", "1000000000"),
       {{{50, 25}, {200, 40, 90}}, {{2, 47}, {200, 40, 90}}},
       "a patch with corners near 1e9 around the page"},
  };
  for (const Case& c : cases) {
    const DocPtr doc = shading_page(c.mesh);
    ASSERT_TRUE(doc);
    const int64_t before = testing::heap_live_bytes();
    testing::reset_heap_peak();
    const Result<Pixmap> pm = render_page_once(doc, 0, at_scale(0.5f));
    const int64_t peak = testing::heap_peak_bytes() - before;
    ASSERT_TRUE(pm) << c.why << " " << pm.error().to_string();
    for (const auto& [xy, rgb] : c.pixels) EXPECT_TRUE(pixel_is(*pm, xy[0], xy[1], rgb)) << c.why << " at " << xy[0] << ", " << xy[1];
    EXPECT_LT(peak, 16 << 20) << c.why;
  }
}

TEST(ShadingWork, ThePixmapBudgetCountsTheTallerBandsOfMeshes) {
  // A 200 x 100 page: 60,000 bytes of pixmap. Ordinary bands are 81 rows
  // (64,800 bytes of band buffer), bands holding patches 100 rows (80,000),
  // so within 130,000 bytes the patches' band would pass the budget.
  Limits limits;
  limits.alloc_limit = 130'000;
  const std::string patch = coons_square(0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, {200, 40, 90});
  const DocPtr doc = shading_page(coons_mesh_object(patch, 10, "0", "200"), limits);
  ASSERT_TRUE(doc);
  const Result<Pixmap> pm = render_page_once(doc, 0, at_scale(1));
  ASSERT_FALSE(pm);
  EXPECT_EQ(pm.error().message(), "page pixmap 200x100 is too large (0 MiB with render buffers; limit 0 MiB)");
  limits.alloc_limit = 140'000;
  EXPECT_TRUE(render_page_once(shading_page(coons_mesh_object(patch, 10, "0", "200"), limits), 0, at_scale(1)));
}

TEST(ShadingWork, ARecordingCountsTheMarksOfAMeshReadAgain) {
  // 200,000 small patches pass the mesh byte limit, so the recording keeps
  // marks into the stream (each holding an inflater's window) instead of
  // the patches, and none of the patches prepared before the limit; its
  // estimate, which decides when items are flushed and what a display list
  // costs, must cover what it holds.
  const std::string small = coons_square(0, 0, 0xFFFFFFFFu / 100, 0xFFFFFFFFu / 100, {10, 10, 10});
  const DocPtr doc = shading_page(coons_mesh_object(small, 200'000, "0", "200"));
  ASSERT_TRUE(doc);
  const Result<Page> page = doc->page(0);
  ASSERT_TRUE(page);
  const Object resources = Object::from_dict(page->resources);
  auto caches = std::make_shared<RenderCaches>(*doc);
  const std::string_view content = "/S sh";
  auto record = [&] {
    auto interp = std::make_unique<RenderInterpreter>(doc, caches, Matrix::identity(), IRect{0, 0, 200, 100}, 0);
    interp->run_content(ContentSource::from_memory(as_bytes(content)), resources);
    return interp;
  };
  record();  // the shading's parse stays in the caches
  const int64_t before = testing::heap_live_bytes();
  const std::unique_ptr<RenderInterpreter> interp = record();
  const int64_t held = testing::heap_live_bytes() - before;
  ASSERT_GT(held, 256 << 10) << "the marks are what this measures";
  // (The inflaters' own state is zlib's, outside the heap count.)
  EXPECT_GE(static_cast<int64_t>(interp->memory_estimate()), held);
}

}  // namespace shading_work_test
}  // namespace
}  // namespace kx
