#include "kx/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>
#include <limits>
#include <atomic>
#include <thread>

#include "kx/core/worker_pool.h"
#include "kx/font/program_cache_loads.h"
#include "kx/render/render_statics.h"
#include "kx/render/spare_page_buffer.h"
#include "kx/testing/own_process.h"
#include "page_fixture.h"

namespace kx {
namespace {
namespace renderer_test {

using page_test::page_document;
using page_test::PageText;

RenderOptions at_scale(float scale, ColorKind color = ColorKind::rgb(), bool alpha = false) {
  RenderOptions o;
  o.scale = scale;
  o.color = color;
  o.alpha = alpha;
  return o;
}

bool all_bytes(const Pixmap& pm, uint8_t value) {
  return std::all_of(pm.data.begin(), pm.data.end(), [&](uint8_t b) { return b == value; });
}

// Overlapping half-transparent triangles in a clip, 200 estimated bytes
// each: 16000 of them pass the 2 MiB flush limit of a small page.
std::string busy_content(int triangles) {
  std::string s = "q 10 10 180 80 re W n 0.5 0 0 rg /Half gs\n";
  for (int i = 0; i < triangles; ++i) {
    const int x = (i * 37) % 170, y = (i * 53) % 80;
    s += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 31) + ".5 " +
         std::to_string(y + 7) + " l " + std::to_string(x + 3) + " " + std::to_string(y + 19) + ".25 l f\n";
    if (i % 97 == 0) s += std::to_string(i % 3 * 0.4) + " 0.2 0.7 rg\n";
  }
  return s + "Q 0 0 1 RG 3 w 5 5 m 195 95 l S\n";
}

constexpr const char* kHalf = "<< /ExtGState << /Half << /ca 0.5 >> >> >>";

TEST(RenderPage, RefusesBadScalesAndOutputs) {
  const DocPtr doc = page_document({{"0 0 1 rg 0 0 10 10 re f"}});
  const Renderer renderer(doc);
  struct Case {
    float scale;
    const char* message;
  };
  const Case cases[] = {
      {0.0f, "bad scale 0"},
      {-0.0f, "bad scale -0"},
      {-1.0f, "bad scale -1"},
      {std::numeric_limits<float>::quiet_NaN(), "bad scale NaN"},
      {std::numeric_limits<float>::infinity(), "bad scale inf"},
  };
  for (const Case& c : cases) {
    Result<Pixmap> r = renderer.render_page(0, at_scale(c.scale));
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(r.error().message(), c.message);
    // A matrix makes the scale irrelevant.
    RenderOptions with_matrix = at_scale(c.scale);
    with_matrix.matrix = Matrix{1, 0, 0, -1, 0, 100};
    EXPECT_TRUE(renderer.render_page(0, with_matrix)) << c.message;
  }
  Result<Pixmap> cmyk = renderer.render_page(0, at_scale(1, ColorKind::cmyk()));
  ASSERT_FALSE(cmyk);
  EXPECT_EQ(cmyk.error().message(), "output colour space Cmyk");
  Result<Pixmap> huge = renderer.render_page(0, at_scale(6000));
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "page pixmap 1200000x600000 is too large (more than 1048576 pixels on a side)");
  EXPECT_FALSE(renderer.render_page(1, at_scale(1)));
}

TEST(RenderPage, SizesBackgroundsAndResolutions) {
  const DocPtr doc = page_document({{""}});
  const Renderer renderer(doc);
  const Pixmap white = renderer.render_page(0, at_scale(1)).value();
  EXPECT_EQ(white.width, 200u);
  EXPECT_EQ(white.height, 100u);
  EXPECT_EQ(white.channels, 3);
  EXPECT_TRUE(all_bytes(white, 255));
  const Pixmap clear = renderer.render_page(0, at_scale(1, ColorKind::gray(), true)).value();
  EXPECT_EQ(clear.channels, 2);
  EXPECT_TRUE(all_bytes(clear, 0));
  EXPECT_EQ(renderer.render_page(0, at_scale(2)).value().xres, 144u);
  // A transform that squashes the page to no width still gives a column.
  RenderOptions squash;
  squash.matrix = Matrix{0, 0, 0, -2, 0, 200};
  const Pixmap thin = renderer.render_page(0, squash).value();
  EXPECT_EQ(thin.width, 1u);
  EXPECT_EQ(thin.height, 200u);
  EXPECT_EQ(thin.xres, 1u);
  RenderOptions m;
  m.matrix = Matrix{2, 0, 0, 3, 0, 0};
  const Pixmap scaled = renderer.render_page(0, m).value();
  EXPECT_EQ(scaled.xres, 176u);  // round(72 * sqrt 6)
  EXPECT_EQ(scaled.yres, 176u);
  EXPECT_EQ(scaled.width, 400u);
  EXPECT_EQ(scaled.height, 300u);
  EXPECT_EQ(page_pixel_size(*doc, 0, 1.5f).value(), (std::pair<uint32_t, uint32_t>{300, 150}));
}

TEST(RenderPage, DrawsTheContentTheRightWayUp) {
  const DocPtr doc = page_document({{"1 0 0 rg 0 0 20 10 re f"}, {"1 0 0 rg 0 0 20 10 re f", "0 0 200 100", "<< >>",
                                     "/Rotate 90"}});
  const Renderer renderer(doc);
  const Pixmap pm = renderer.render_page(0, at_scale(1)).value();
  // The bottom-left of the page is the bottom-left of the pixmap.
  EXPECT_EQ(pm.row(99)[0], 255);
  EXPECT_EQ(pm.row(99)[1], 0);
  EXPECT_EQ(pm.row(89)[1], 255);
  EXPECT_EQ(pm.row(99)[20 * 3 + 1], 255);
  const Pixmap turned = renderer.render_page(1, at_scale(1)).value();
  EXPECT_EQ(turned.width, 100u);
  EXPECT_EQ(turned.row(0)[1], 0);  // a quarter turn clockwise puts it top left
}

TEST(RenderPage, FlushedBatchesGiveTheGrayRenderInColour) {
  const DocPtr doc = page_document({{busy_content(16000), "0 0 200 100", kHalf}});
  const Renderer renderer(doc);
  for (bool alpha : {false, true}) {
    // Gray holds all its items to the end; Rgb draws them in batches.
    const Pixmap gray = renderer.render_page(0, at_scale(1, ColorKind::gray(), alpha)).value();
    const Pixmap rgb = renderer.render_page(0, at_scale(1, ColorKind::rgb(), alpha)).value();
    ASSERT_EQ(gray.width * gray.height, rgb.width * rgb.height);
    size_t differing = 0;
    for (uint32_t y = 0; y < rgb.height; ++y) {
      for (uint32_t x = 0; x < rgb.width; ++x) {
        const uint8_t* p = rgb.row(y).data() + size_t{x} * rgb.channels;
        const uint8_t* g = gray.row(y).data() + size_t{x} * gray.channels;
        differing += ((77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8) != g[0];
        if (alpha) differing += p[3] != g[1];
      }
    }
    EXPECT_EQ(differing, 0u) << alpha;
    EXPECT_FALSE(all_bytes(rgb, 255));
  }
}

TEST(RenderPage, BandHeightsAndThreadsGiveTheSamePixels) {
  const DocPtr doc = page_document({{busy_content(3000), "0 0 200 100", kHalf}, {"0 0 50 50 re f"}});
  const Renderer renderer(doc);
  RenderOptions o = at_scale(3);
  const Pixmap reference = renderer.render_page(0, o).value();
  for (uint32_t rows : {1u, 13u, 300u}) {
    o.band_rows = rows;
    EXPECT_EQ(renderer.render_page(0, o).value().data, reference.data) << rows;
  }
  // Eight threads at once on one renderer or their own, while an editor
  // thread rewrites the other page's content.
  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (int i = 0; !done.load(); ++i) {
      const std::string content = std::to_string(i % 50) + " 0 10 10 re f";
      ASSERT_TRUE(doc->set_object(6, 0, Object::new_stream(Dict{}, as_bytes(content), false)));
      (void)renderer.render_page(1, at_scale(1));
    }
  });
  std::vector<std::thread> threads;
  std::vector<Pixmap> results(8);
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      RenderOptions mine = at_scale(3);
      mine.band_rows = static_cast<uint32_t>(5 + 11 * t);
      const Renderer own(doc);
      results[t] = (t % 2 ? renderer : own).render_page(0, mine).value();
    });
  }
  for (std::thread& t : threads) t.join();
  done = true;
  editor.join();
  for (const Pixmap& pm : results) EXPECT_EQ(pm.data, reference.data);
}

// A large page on the pool takes a spare buffer holding an older page and
// writes its background beside the recording: the pixels are those drawn
// into a fresh buffer, in colour, gray and with alpha, and with a batch
// flushed before the end.
TEST(RenderPage, ASpareBufferOfAnOlderPageGivesTheFreshPixels) {
  const std::string light = "0.2 0.6 0.1 rg 40 40 300 200 re f 0 0 1 RG 5 w 10 10 m 490 490 l S";
  struct Case {
    std::string content;
    ColorKind color;
    bool alpha;
  };
  const Case cases[] = {
      {light, ColorKind::rgb(), false},
      {light, ColorKind::gray(), false},
      {light, ColorKind::rgb(), true},
      {busy_content(17000), ColorKind::rgb(), false},
  };
  for (const Case& c : cases) {
    const DocPtr doc = page_document({{c.content, "0 0 500 500", kHalf}});
    const Renderer renderer(doc);
    const RenderOptions o = at_scale(3, c.color, c.alpha);
    drop_spare_page_buffer();
    const Pixmap fresh = renderer.render_page(0, o).value();
    keep_spare_page_buffer(std::vector<uint8_t>(fresh.data.size(), 7), fresh.data.size());
    const Pixmap again = renderer.render_page(0, o).value();
    EXPECT_FALSE(take_spare_page_buffer(fresh.data.size())) << "the render took the spare buffer";
    EXPECT_EQ(again.data, fresh.data) << c.color.name() << " alpha " << c.alpha;
  }
}

// Fonts loaded on pool threads while the recording runs draw as fonts the
// renderer had loaded before: a page of ten fonts (one a bad entry, one
// never used) from fresh renderers on several threads at once.
TEST(RenderPage, FontsLoadedBesideTheRecordingDrawLikeFontsLoadedBefore) {
  const char* const names[] = {"Helvetica", "Times-Roman", "Courier", "Helvetica-Bold", "Times-Italic",
                               "Courier-Bold", "Symbol", "Helvetica-Oblique"};
  std::string resources = "<< /Font << ";
  std::string content = "BT 9 TL 1 0 0 1 4 90 Tm\n";
  for (size_t i = 0; i < std::size(names); ++i) {
    resources += "/F" + std::to_string(i) + " << /Type /Font /Subtype /Type1 /BaseFont /" + names[i] + " >> ";
    content += "/F" + std::to_string(i) + " 8 Tf (Fonts 0123 beside the recording) ' ";
    if (i % 3 == 0) content += "2 Tr ";
  }
  resources += "/Bad 99 0 R /Unused << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >> >> >>";
  content += "/Bad 8 Tf (not a font) ' ET";
  const DocPtr doc = page_document({{content, "0 0 200 100", resources}});
  const RenderOptions o = at_scale(8);  // 1600 x 800: drawn in bands when the pool has threads
  const Renderer first(doc);
  ASSERT_TRUE(first.render_page(0, o));
  const Pixmap reference = first.render_page(0, o).value();
  EXPECT_FALSE(all_bytes(reference, 255));
  std::vector<std::thread> threads;
  std::vector<Result<Pixmap>> results(6, Error::other("not run"));
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] { results[t] = Renderer(doc).render_page(0, o); });
  }
  for (std::thread& t : threads) t.join();
  for (const Result<Pixmap>& pm : results) {
    ASSERT_TRUE(pm) << pm.error().to_string();
    EXPECT_EQ(pm->data, reference.data);
  }
}

TEST(RenderPage, ABudgetStopsTheDrawingButNotTheRender) {
  Limits limits;
  limits.operator_limit = 50;
  const DocPtr doc = page_document({{busy_content(100), "0 0 200 100", kHalf}}, limits);
  const Result<Pixmap> pm = Renderer(doc).render_page(0, at_scale(1));
  ASSERT_TRUE(pm);
  EXPECT_FALSE(all_bytes(*pm, 255));
  const std::vector<std::string> warnings = doc->warnings();
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "page 1: operator budget exhausted (51 operators); the rest of the page is not drawn"),
            warnings.end());
}

TEST(RenderPage, TheCallerCanStopIt) {
  const DocPtr doc = page_document({{busy_content(1000)}});
  RenderOptions o = at_scale(1);
  int polls = 0;
  o.monitor = monitor_from([&] { return ++polls > 2; });
  const Result<Pixmap> pm = render_page_once(doc, 0, o);
  ASSERT_FALSE(pm);
  EXPECT_EQ(pm.error().kind(), ErrorKind::Other);
  EXPECT_EQ(pm.error().message(), "render aborted by the caller");
}

TEST(RenderStatics, ThePoolSizeIsKnownBeforeItStarts) {
  // The pool starts once a process, at the first render of the cases before this one.
  if (!testing::in_own_process()) return;
  EXPECT_EQ(expected_pool_threads(), worker_thread_count());
  EXPECT_GE(expected_pool_threads(), 1u);
}

// The installed font standing in for a font a document does not embed is
// read and parsed once per process, not once per document.
TEST(RenderPage, ASubstituteFontIsLoadedOnceAcrossDocuments) {
  const std::string resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
  const DocPtr first = page_document({{"BT /F1 24 Tf 10 40 Td (First) Tj ET", "0 0 200 100", resources}});
  const DocPtr second = page_document({{"BT /F1 30 Tf 20 30 Td (Second) Tj ET", "0 0 200 100", resources}});
  const Result<Pixmap> a = Renderer(first).render_page(0, at_scale(1));
  ASSERT_TRUE(a) << a.error().to_string();
  ASSERT_FALSE(all_bytes(*a, 255)) << "the substitute draws";
  const size_t loads = font_program_file_loads();
  const Result<Pixmap> b = Renderer(second).render_page(0, at_scale(1));
  ASSERT_TRUE(b) << b.error().to_string();
  EXPECT_FALSE(all_bytes(*b, 255));
  EXPECT_EQ(font_program_file_loads(), loads);
}

}  // namespace renderer_test
}  // namespace
}  // namespace kx
