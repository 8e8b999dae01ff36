// Pages that would take long to draw: a stop asked from another thread ends
// every stage of a render (recording, drawing a kept recording in bands,
// the page renderer's bands) promptly, and without a stop the operator
// budget ends the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <zlib.h>

#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/hostile_jbig2.h"
#include "kx/testing/nested_forms.h"
#include "kx/testing/time_scale.h"
#include "list_fixture.h"

namespace kx {
namespace {

using Clock = std::chrono::steady_clock;

DocPtr nested_forms_page() {
  const std::string bytes = testing::nested_forms_pdf();
  auto source = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// One free-form mesh shading of `triangles` triangles over the page, each
// covering half of it, in a few kilobytes of compressed data: the whole
// mesh is one display item, and a large one draws for minutes.
DocPtr enormous_mesh_page(int triangles) {
  std::string raw;
  auto vertex = [&](uint8_t flag, uint8_t x, uint8_t y, uint8_t red) {
    raw += {static_cast<char>(flag), static_cast<char>(x), static_cast<char>(y), static_cast<char>(red), 0, 0};
  };
  vertex(0, 0, 0, 255);
  vertex(0, 255, 0, 0);
  vertex(0, 0, 255, 0);
  // Flag 2 keeps the first corner and the last vertex: the triangles
  // alternate between (A, C, B) and (A, B, C).
  for (int i = 1; i < triangles; ++i) vertex(2, i % 2 ? 255 : 0, i % 2 ? 0 : 255, static_cast<uint8_t>(i));
  std::string packed(compressBound(raw.size()), '\0');
  uLongf packed_size = packed.size();
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                      reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9),
            Z_OK);
  packed.resize(packed_size);
  return list_test::one_page("/M sh", "<< /Shading << /M 5 0 R >> >>", "", "0 0 612 792",
                             {{5, "<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                                  "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 612 0 792 0 1 0 1 0 1] "
                                  "/Filter /FlateDecode >> stream\n" + packed + "\nendstream"}});
}

class CountingMonitor final : public RenderMonitor {
 public:
  explicit CountingMonitor(const std::atomic<bool>& flag) : flag_(flag) {}
  bool should_stop() override { return flag_.load(std::memory_order_relaxed); }
  void mark_aborted() override { ++aborted_; }
  int aborted() const { return aborted_.load(); }

 private:
  const std::atomic<bool>& flag_;
  std::atomic<int> aborted_{0};
};

Status status_of(const Result<Pixmap>& r) {
  if (!r) return r.error();
  return ok_status();
}

struct Stopped {
  Status status;
  std::chrono::duration<double> after_stop{};  // from the stop request to the return
};

// Runs `render` while another thread asks it to stop after `delay`.
Stopped stop_after(std::chrono::milliseconds delay, std::atomic<bool>& flag, const std::function<Status()>& render) {
  Clock::time_point asked{};
  std::atomic<bool> done{false};
  std::thread stopper([&] {
    const Clock::time_point until = Clock::now() + delay;
    while (!done.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    asked = Clock::now();
    flag.store(true, std::memory_order_relaxed);
  });
  Stopped out;
  out.status = render();
  const Clock::time_point returned = Clock::now();
  done = true;
  stopper.join();
  out.after_stop = returned - asked;
  return out;
}

// Far longer than a prompt stop takes even under the sanitizers, far
// shorter than the page takes to draw without one (scaled by the machine).
constexpr std::chrono::seconds kPrompt{5};

// The render ended at the caller's stop, within kPrompt of the request.
void expect_prompt_stop(const Stopped& s) {
  ASSERT_FALSE(s.status.ok());
  EXPECT_EQ(s.status.error().message(), "render aborted by the caller");
  EXPECT_LT(s.after_stop, kx::testing::scaled(kPrompt));
}

// The page renderer drawing page 1 at `scale`, asked to stop after 100 ms.
Stopped stop_page_renderer(const DocPtr& doc, float scale) {
  std::atomic<bool> flag{false};
  RenderOptions options;
  options.scale = scale;
  options.monitor = std::make_shared<CountingMonitor>(flag);
  return stop_after(std::chrono::milliseconds(100), flag,
                    [&] { return status_of(render_page_once(doc, 0, options)); });
}

TEST(LongRender, AStopFromAnotherThreadEndsEveryStagePromptly) {
  const DocPtr doc = nested_forms_page();
  // The page at a thumbnail's size is one band (118 rows) of a great many
  // items; at larger sizes the paint budget ends it sooner, in many bands.
  const Matrix small{0.15f, 0, 0, 0.15f, 0, 0};

  {
    SCOPED_TRACE("recording the page");
    const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
    std::atomic<bool> flag{false};
    auto monitor = std::make_shared<CountingMonitor>(flag);
    const Stopped s = stop_after(std::chrono::milliseconds(100), flag, [&] {
      return status_of(render_display_list(list, small, std::nullopt, RenderFlags{}, monitor));
    });
    ASSERT_NO_FATAL_FAILURE(expect_prompt_stop(s));
    EXPECT_EQ(list->recording_count(), 0u) << "a stopped recording is not kept";
  }
  {
    SCOPED_TRACE("drawing a kept recording in bands");
    const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
    // Recording the page costs seconds; drawing one pixel of it does not.
    ASSERT_TRUE(render_display_list(list, small, IRect{0, 0, 1, 1}, RenderFlags{}).ok());
    ASSERT_EQ(list->recording_count(), 1u);
    std::atomic<bool> flag{false};
    auto monitor = std::make_shared<CountingMonitor>(flag);
    const Stopped s = stop_after(std::chrono::milliseconds(100), flag, [&] {
      return status_of(render_display_list(list, small, std::nullopt, RenderFlags{}, monitor));
    });
    ASSERT_NO_FATAL_FAILURE(expect_prompt_stop(s));
    EXPECT_EQ(monitor->aborted(), 1);
    EXPECT_EQ(list->recording_count(), 1u) << "a stop while drawing keeps the recording";
  }
  {
    SCOPED_TRACE("the page renderer");
    ASSERT_NO_FATAL_FAILURE(expect_prompt_stop(stop_page_renderer(doc, 0.15f)));
  }
}

TEST(LongRender, AStopInsideABandLeavesItsRowsAlone) {
  // One band of many items: the stop comes while the band is drawn, after
  // its first look, and the target keeps its pixels.
  std::string content;
  for (int i = 0; i < 200; ++i) content += "0 0 1 rg 0 0 40 20 re f ";
  const DocPtr doc = list_test::one_page(content, "<< >>", "", "0 0 40 20");
  const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
  ASSERT_TRUE(render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}).ok());
  int looks = 0;
  auto monitor = monitor_from([&] { return ++looks > 1; });
  Pixmap target = Pixmap::create(40, 20, ColorKind::rgb(), false).value();
  std::fill(target.data.begin(), target.data.end(), uint8_t{7});
  const Status s = render_display_list_over(list, Matrix{}, target, RenderFlags{}, monitor);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(), "render aborted by the caller");
  EXPECT_EQ(looks, 2) << "asked before the band and once inside it";
  EXPECT_TRUE(std::all_of(target.data.begin(), target.data.end(), [](uint8_t v) { return v == 7; }));
}

TEST(LongRender, AStopEndsOneEnormousMeshWhileItDraws) {
  const DocPtr doc = enormous_mesh_page(200'000);
  ASSERT_TRUE(doc);
  {
    SCOPED_TRACE("drawing a kept recording in bands");
    const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
    // Recorded once by drawing one pixel: the stop below comes while the
    // mesh item itself is drawn.
    ASSERT_TRUE(render_display_list(list, Matrix{}, IRect{0, 0, 1, 1}, RenderFlags{}).ok());
    std::atomic<bool> flag{false};
    auto monitor = std::make_shared<CountingMonitor>(flag);
    const Stopped s = stop_after(std::chrono::milliseconds(100), flag, [&] {
      return status_of(render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}, monitor));
    });
    ASSERT_NO_FATAL_FAILURE(expect_prompt_stop(s));
  }
  {
    SCOPED_TRACE("the page renderer");
    ASSERT_NO_FATAL_FAILURE(expect_prompt_stop(stop_page_renderer(doc, 1)));
  }
}

TEST(LongRender, AStopInsideAMeshLeavesTheBandsRowsAlone) {
  // One band holding one mesh item: the band's own look passes, the mesh
  // looks again part-way through and stops, and the target keeps its pixels.
  const DocPtr doc = enormous_mesh_page(5'000);
  ASSERT_TRUE(doc);
  const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
  const Matrix small{0.1f, 0, 0, 0.1f, 0, 0};
  ASSERT_TRUE(render_display_list(list, small, IRect{0, 0, 1, 1}, RenderFlags{}).ok());
  int looks = 0;
  auto monitor = monitor_from([&] { return ++looks > 1; });
  Pixmap target = Pixmap::create(61, 79, ColorKind::rgb(), false).value();
  std::fill(target.data.begin(), target.data.end(), uint8_t{7});
  const Status s = render_display_list_over(list, small, target, RenderFlags{}, monitor);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(), "render aborted by the caller");
  EXPECT_EQ(looks, 2) << "asked before the band and once inside the mesh";
  EXPECT_TRUE(std::all_of(target.data.begin(), target.data.end(), [](uint8_t v) { return v == 7; }));
}

TEST(LongRender, WithoutAStopTheOperatorBudgetEndsThePage) {
  const DocPtr doc = nested_forms_page();
  const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
  // One pixel drawn: the whole page is recorded all the same.
  ASSERT_TRUE(render_display_list(list, Matrix{0.15f, 0, 0, 0.15f, 0, 0}, IRect{0, 0, 1, 1}, RenderFlags{}).ok());
  EXPECT_EQ(list->recording_count(), 1u);
  const std::vector<std::string> warnings = list->caches()->warnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.starts_with("page 1: operator budget exhausted (");
  })) << "warnings: " << warnings.size();
}

TEST(LongRender, APatternCellCutShortIsNotKeptForAnotherPage) {
  // Page 1 spends most of a small operator budget before it fills with a
  // pattern of twenty blue stripes, so its cell is cut short; page 2 fills
  // with the same pattern at the same size and must get every stripe.
  std::string cell;
  for (int i = 0; i < 20; ++i) cell += std::to_string(i) + " 0 1 10 re f ";
  std::string busy;
  for (int i = 0; i < 180; ++i) busy += "0 w ";
  const std::string fill = "/Pattern cs /P scn 0 0 200 100 re f";
  const std::string resources = "<< /Pattern << /P 10 0 R >> >>";
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Count 2 /Kids [3 0 R 5 0 R] >> endobj\n";
  const std::string contents[2] = {busy + fill, fill};
  for (int i = 0; i < 2; ++i) {
    text += "{{object " + std::to_string(3 + 2 * i) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] " +
            "/Resources " + resources + " /Contents " + std::to_string(4 + 2 * i) + " 0 R >> endobj\n";
    text += "{{object " + std::to_string(4 + 2 * i) + " 0}} << /Length {{streamlen}} >>\nstream\n" + contents[i] +
            "\nendstream\nendobj\n";
  }
  text += "{{object 10 0}} << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 10] /XStep 20 /YStep 10 "
          "/Length {{streamlen}} >>\nstream\n0 0 1 rg " + cell + "\nendstream\nendobj\n";
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  Limits limits;
  limits.operator_limit = 200;
  const auto fixture = testing::PdfFixture::from_template(text);
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", limits, false);
  ASSERT_TRUE(source.ok()) << source.error().to_string();
  const DocPtr doc = Document::from_source(std::move(source).value());
  const Renderer renderer(doc);
  RenderOptions options;
  ASSERT_TRUE(renderer.render_page(0, options).ok());
  const Result<Pixmap> second = renderer.render_page(1, options);
  ASSERT_TRUE(second.ok());
  for (int x : {0, 19}) {
    const uint8_t* p = second->row(50).data() + 3 * x;
    EXPECT_EQ(p[0], 0) << "stripe " << x;
    EXPECT_EQ(p[2], 255) << "stripe " << x;
  }
}

// An image mask refined 3000 times on the display-list road: the render's
// monitor is asked through the decode, which ends at its first yes, and the
// render reports the stop.
TEST(LongRender, JbigRefinementChainEndsAtTheMonitorsFirstYes) {
  const DocPtr doc = list_test::one_page(
      "q 100 0 0 100 0 0 cm /Im Do Q", "<< /XObject << /Im 5 0 R >> >>", "", "0 0 200 100",
      {{5, "<< /Subtype /Image /Width 256 /Height 256 /ImageMask true /Filter /JBIG2Decode >> stream\n" +
               testing::jbig2::refinement_chain(256, 3000) + "\nendstream"}});
  const DisplayListPtr list = DisplayList::build(doc, 0, false, false).value();
  std::atomic<int> asked{0};
  auto monitor = monitor_from([&] { return ++asked >= 400; });
  const Result<Pixmap> r = render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}, monitor);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "render aborted by the caller");
  // The decode stopped at the 400th question: the few after it are the
  // render's own, on its way out.
  EXPECT_LE(asked.load(), 400 + 8);
}

}  // namespace
}  // namespace kx
