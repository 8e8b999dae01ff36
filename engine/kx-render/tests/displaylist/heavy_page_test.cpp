// Pages whose cost comes from counts in the file: text in a clipping mode
// with a great many glyphs, clips nested deep, paths of very many segments.
// They draw within the engine's limits in a heap bounded by what they
// draw, fail with the limit error where a limit is passed (never with a
// panic, out of memory included), and end at the caller's stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "../page/page_fixture.h"
#include "list_fixture.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "kx/render/renderer.h"
#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {

const std::string kHelvetica = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

// `lines` lines of 100 glyphs of 2-point text from the page's top down, in
// rendering mode `mode`: 50 lines fill the 200 x 100 page, the others lie
// below it.
std::string text_lines(int lines, int mode) {
  std::string s = "BT /F1 2 Tf " + std::to_string(mode) + " Tr 2 TL 0 100 Td\n";
  std::string line = "(";
  for (int i = 0; i < 10; ++i) line += "AbCdEfGhIj";
  line += ") '\n";
  for (int i = 0; i < lines; ++i) s += line;
  return s + "ET\n";
}

// `count` line segments zigzagging between x0 and x0 + 100 from y = 20 to
// y = 80, one segment per content operator.
std::string zigzag(int count, float x0) {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %.4f l\n", x0 + (i % 2) * 100, 20 + 60.0 * i / count);
    s += buf;
  }
  return s;
}

// `count` copies of the same triangle clip, each nested in the one before.
// Each clip in a graphics state of its own (q), so that each holds a mask:
// clips of one state are folded into one.
std::string nested_clips(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "q 10 10 m 190 12 l 100 90 l h W n\n";
  return s + "0 0 1 rg 0 0 200 100 re f\n";
}

Result<Pixmap> render(const DocPtr& doc, float scale = 1, std::shared_ptr<RenderMonitor> monitor = nullptr) {
  RenderOptions options;
  options.scale = scale;
  options.monitor = std::move(monitor);
  return render_page_once(doc, 0, options);
}

// The sum over the page of how far each pixel's green lies below white.
uint64_t ink(const Pixmap& p) {
  uint64_t sum = 0;
  for (uint32_t y = 0; y < p.height; ++y) {
    for (uint32_t x = 0; x < p.width; ++x) sum += 255u - p.row(y)[x * p.channels + 1];
  }
  return sum;
}

TEST(HeavyPages, TextInAClippingModeClipsLikeTheTextFilled) {
  // 5,000 glyphs on the page: filled red, or clipped to and the page filled red.
  const DocPtr filled = page_test::page_document({{"1 0 0 rg " + text_lines(50, 0), "0 0 200 100", kHelvetica}});
  const DocPtr clipped =
      page_test::page_document({{text_lines(50, 7) + "1 0 0 rg 0 0 200 100 re f", "0 0 200 100", kHelvetica}});
  const Pixmap a = render(filled, 2).value();
  const Pixmap b = render(clipped, 2).value();
  const double ratio = static_cast<double>(ink(b)) / static_cast<double>(ink(a));
  EXPECT_GT(ink(a), 400u * 200u * 255u / 16) << "the text covers much of the page";
  EXPECT_NEAR(ratio, 1.0, 0.03);
}

TEST(HeavyPages, ManyGlyphsInAClippingModeTakeAHeapOfTheDrawnPage) {
  // 50,000 glyphs, 45,000 of them below the page: only those on it are kept.
  const DocPtr doc =
      page_test::page_document({{text_lines(500, 7) + "1 0 0 rg 0 0 200 100 re f", "0 0 200 100", kHelvetica}});
  ASSERT_TRUE(render(doc).ok());  // fonts and glyph outlines loaded once
  testing::reset_heap_peak();
  const int64_t before = testing::heap_live_bytes();
  const Result<Pixmap> page = render(doc);
  const int64_t peak = testing::heap_peak_bytes() - before;
  ASSERT_TRUE(page.ok()) << page.error().to_string();
  // The outlines of all 50,000 glyphs would take some 30 MB.
  EXPECT_LT(peak, int64_t{6} << 20) << "peak heap " << peak;
}

TEST(HeavyPages, NestedClipsPastTheClipMaskLimitFailWithTheLimitError) {
  struct Case {
    const char* why;
    int nested;
    uint64_t clip_mask_bytes;
    bool fails;
  };
  const Case cases[] = {
      {"40 masks of at most 20,000 bytes within 1 MiB", 40, uint64_t{1} << 20, false},
      {"300 of them past it", 300, uint64_t{1} << 20, true},
      {"3,000 of them within the default limit", 3000, Limits::defaults().clip_mask_bytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Limits limits;
    limits.clip_mask_bytes = c.clip_mask_bytes;
    const DocPtr doc = page_test::page_document({{nested_clips(c.nested)}}, limits);
    testing::reset_heap_peak();
    const int64_t before = testing::heap_live_bytes();
    const Result<Pixmap> direct = render(doc);
    const int64_t peak = testing::heap_peak_bytes() - before;
    const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
    const Result<Pixmap> listed = render_display_list(list, Matrix::identity(), std::nullopt, RenderFlags{});
    for (const Result<Pixmap>* r : {&direct, &listed}) {
      if (c.fails) {
        ASSERT_FALSE(r->ok());
        EXPECT_EQ(r->error().kind(), ErrorKind::LimitExceeded) << r->error().to_string();
      } else {
        ASSERT_TRUE(r->ok()) << r->error().to_string();
        EXPECT_EQ((*r)->row(40)[100 * 3], 0) << "blue inside the triangle";
        EXPECT_EQ((*r)->row(95)[100 * 3 + 2], 255) << "white outside it";
      }
    }
    EXPECT_LT(peak, static_cast<int64_t>(std::min<uint64_t>(c.clip_mask_bytes, uint64_t{3000} * 20000)) + (8 << 20))
        << "peak heap " << peak;
  }
}

// A limit passed inside a canvas the page draws for itself, a pattern's
// tile or a Type 3 glyph's mask, fails the render as it does on the page,
// on the direct road and the display list's.
TEST(HeavyPages, NestedClipsPastTheLimitInATileOrAGlyphFailTheRender) {
  std::string clips;
  // Each clip in a state of its own and smaller than the one before, so
  // that each holds a mask of its own.
  for (int i = 0; i < 15; ++i) clips += "q 10 10 m 190 12 l 100 " + std::to_string(90 - 2 * i) + " l h W n\n";
  struct Case {
    const char* why;
    std::string content;
    std::string resources;
    std::map<int, std::string> objects;
    int x, y;                  // a pixel inside the triangle
    uint64_t clip_mask_bytes;  // less than the 15 masks take
  };
  const Case cases[] = {
      // 50 cells of 20 x 20 pixels: drawn from a tile, not replayed.
      {"a pattern tile", "/Pattern cs /P scn 0 0 200 100 re f", "<< /Pattern << /P 5 0 R >> >>",
       {{5, "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 200 100] /XStep 200 /YStep 100 "
            "/Matrix [0.1 0 0 0.2 0 0] >> stream\n" + clips + "0 0 1 rg 0 0 200 100 re f\nendstream"}},
       110, 70, uint64_t{2} << 10},
      {"a Type 3 glyph", "0 0 1 rg BT /T3 100 Tf 0 0 Td (a) Tj ET", "<< /Font << /T3 5 0 R >> >>",
       {{5, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 200 100] /FontMatrix [0.005 0 0 0.005 0 0] "
            "/CharProcs << /a 6 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
            "/LastChar 97 /Widths [200] >>"},
        {6, "<< >> stream\n200 0 0 0 200 100 d1 " + clips + "0 0 200 100 re f\nendstream"}},
       50, 80, uint64_t{16} << 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (bool fails : {false, true}) {
      Limits limits;
      if (fails) limits.clip_mask_bytes = c.clip_mask_bytes;
      const DocPtr doc = list_test::one_page(c.content, c.resources, "", "0 0 200 100", c.objects, limits);
      const Result<Pixmap> direct = render(doc);
      const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
      const Result<Pixmap> listed = render_display_list(list, Matrix::identity(), std::nullopt, RenderFlags{});
      for (const Result<Pixmap>* r : {&direct, &listed}) {
        if (fails) {
          ASSERT_FALSE(r->ok());
          EXPECT_EQ(r->error().kind(), ErrorKind::LimitExceeded) << r->error().to_string();
        } else {
          ASSERT_TRUE(r->ok()) << r->error().to_string();
          EXPECT_EQ((*r)->row(c.y)[c.x * 3], 0) << "blue inside the triangle";
        }
      }
    }
  }
}

TEST(HeavyPages, APathOfManySegmentsOffThePageDrawsWhatThePageShows) {
  struct Case {
    const char* why;
    std::string path;
    std::string same;  // the rectangle it shows on the page
  };
  const Case cases[] = {
      {"right of the page", "20 20 m 5000 20 l " + zigzag(200000, 5000) + "5000 80 l 20 80 l h f",
       "20 20 180 60 re f"},
      {"left of the page", "180 20 m -5000 20 l " + zigzag(200000, -5100) + "-5000 80 l 180 80 l h f",
       "0 20 180 60 re f"},
  };
  for (const Case& c : cases) {
    const Pixmap drawn = render(page_test::page_document({{"0 0 1 rg " + c.path}})).value();
    const Pixmap expected = render(page_test::page_document({{"0 0 1 rg " + c.same}})).value();
    ASSERT_EQ(drawn.data.size(), expected.data.size());
    int worst = 0;
    size_t where = 0;
    for (size_t i = 0; i < drawn.data.size(); ++i) {
      const int d = std::abs(int{drawn.data[i]} - int{expected.data[i]});
      if (d > worst) worst = d, where = i;
    }
    // The zigzag's ends leave the page's edge a shade off the rectangle's.
    EXPECT_LE(worst, 2) << c.why << ": byte " << where << " of row " << where / drawn.stride << ": "
                        << int{drawn.data[where]} << " for " << int{expected.data[where]};
  }
}

// Says stop at its `at`-th question, counting them.
class StopAt final : public RenderMonitor {
 public:
  explicit StopAt(int at) : at_(at) {}
  bool should_stop() override { return ++asked_ >= at_; }
  int asked() const { return asked_.load(); }

 private:
  int at_;
  std::atomic<int> asked_{0};
};

TEST(HeavyPages, TheStopEndsEachHeavyPage) {
  std::string one_string = "BT /F1 2 Tf 7 Tr 0 50 Td (";
  for (int i = 0; i < 2000; ++i) one_string += "AbCdEfGhIj";
  one_string += ") Tj ET 1 0 0 rg 0 0 200 100 re f";
  struct Case {
    const char* why;
    std::string content;
    std::string resources;
  };
  const Case cases[] = {
      {"20,000 glyphs of one string in a clipping mode", one_string, kHelvetica},
      {"a path of 200,000 segments", "0 0 1 rg 20 20 m " + zigzag(200000, 50) + "h f", "<< >>"},
      {"3,000 nested clips", nested_clips(3000), "<< >>"},
      {"a fine dash of 19,000 round-capped pieces on two lines",
       "0 0 1 RG 6 w 1 J [0.01 0.01] 0 d 10 10 m 190 90 l 10 90 l S", "<< >>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const DocPtr doc = page_test::page_document({{c.content, "0 0 200 100", c.resources}});
    for (int at : {1, 3}) {
      auto monitor = std::make_shared<StopAt>(at);
      const Result<Pixmap> r = render(doc, 1, monitor);
      ASSERT_FALSE(r.ok()) << "asked at " << at;
      EXPECT_EQ(r.error().message(), "render aborted by the caller");
      EXPECT_GE(monitor->asked(), at);
    }
  }
}

// Every allocation of a render refused in turn: each ends as a drawn page
// or an error of its own kind (the limit error when memory ran out), never
// as a panic.
std::atomic<int64_t> g_allocations_left{-1};

bool refuse_when_counted_out(size_t) {
  if (g_allocations_left.load(std::memory_order_relaxed) < 0) return true;
  return g_allocations_left.fetch_sub(1, std::memory_order_relaxed) > 0;
}

TEST(HeavyPages, RunningOutOfMemoryIsTheLimitErrorNeverAPanic) {
  const DocPtr doc = page_test::page_document({{nested_clips(20) + "q 1 0 0 RG 4 w 10 10 m 190 90 l S Q " +
                                                    "20 20 m " + zigzag(500, 30) + "h f"}});
  ASSERT_TRUE(render(doc).ok());
  int limit_errors = 0;
  testing::set_allocation_gate(refuse_when_counted_out);
  for (int64_t n = 0; n < 400; n += 3) {
    // The renderer and the list are made first: the render calls are the edge under test.
    const Renderer renderer(doc);
    const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
    g_allocations_left = n;
    const Result<Pixmap> r = renderer.render_page(0, RenderOptions{});
    const Result<Pixmap> listed = render_display_list(list, Matrix::identity(), std::nullopt, RenderFlags{});
    g_allocations_left = -1;
    for (const Result<Pixmap>* one : {&r, &listed}) {
      if (one->ok()) continue;
      EXPECT_NE(one->error().kind(), ErrorKind::Internal) << "refused from allocation " << n << ": "
                                                          << one->error().to_string();
      limit_errors += one->error().kind() == ErrorKind::LimitExceeded;
    }
  }
  testing::set_allocation_gate(nullptr);
  EXPECT_GT(limit_errors, 0);
}

}  // namespace
}  // namespace kx
