// The display-list road: kx_doc_render and the display-list functions, their
// checks, the pixel layouts of the flags, agreement with the scale road,
// drawing over a caller's pixels, and cancelling from another thread.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace {

// Holds one reference to a display list and drops it when the scope ends, also when an ASSERT
// returns early. The drop runs with a null dl too, which HandlesBoundsAndRevision requires to be
// harmless. A reference added with kx_display_list_keep needs a drop of its own.
struct ListGuard {
  KxDisplayList* dl = nullptr;
  ~ListGuard() { kx_display_list_drop(dl); }
};

// Blue over a red square, off the pixel grid so that edges carry partial
// coverage (and alpha).
const std::string kPage = "1 0 0 rg 10 10 40 40 re f 0 0 1 rg 30.5 30.3 40 40 re f";

// The first call breaks two rules at once, a null out and a null document, and the message names
// out. That fixes which check comes first, since a caller sees only one message.
TEST(DocRender, ChecksInOrder) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kPage}));
  PixmapGuard g;
  EXPECT_EQ(kx_doc_render(nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: out must not be NULL");
  EXPECT_EQ(kx_doc_render(nullptr, 0, nullptr, nullptr, 0, nullptr, &g.pix), 10);
  EXPECT_EQ(last_error(), "invalid argument: document handle must not be NULL");
  // Page numbers start at 0, so page 1 is the first one out of range in a one-page document.
  EXPECT_EQ(kx_doc_render(doc.get(), 1, nullptr, nullptr, 0, nullptr, &g.pix), 10);
  EXPECT_EQ(last_error(), "invalid argument: page 1 out of range (document has 1 pages)");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    KxRect clip;
    const char* message;
  };
  // 1e10f is a finite float and still gets the "not finite" message, so that message also covers
  // coordinates that are too large. The last case has its x edges reversed (10 to 5), which counts
  // as empty and is not swapped into order.
  const Case cases[] = {
      {{0.4f, 0.4f, 0.4f, 10}, "invalid argument: clip rectangle is empty"},  // 0 = 0 once rounded
      {{0.4f, 0.4f, 10, -0.5f}, "invalid argument: clip rectangle is empty"},  // -1 below 0
      {{0, 0, 1e10f, 10}, "invalid argument: clip rectangle is not finite"},
      {{nan, 0, 10, 10}, "invalid argument: clip rectangle is not finite"},
      {{10, 0, 5, 10}, "invalid argument: clip rectangle is empty"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_render(doc.get(), 0, nullptr, &c.clip, 0, nullptr, &g.pix), 10);
    EXPECT_EQ(last_error(), c.message);
    // The same g serves all the cases, so a refused call that had filled it would show here.
    EXPECT_EQ(g.pix.data, nullptr);
  }
  // The determinant is 1 * 0 - 0 * 0 = 0: every point lands on the line y = 0, leaving no area to
  // draw.
  const KxMatrix flat{1, 0, 0, 0, 0, 0};
  EXPECT_EQ(kx_doc_render(doc.get(), 0, &flat, nullptr, 0, nullptr, &g.pix), 10);
  EXPECT_EQ(last_error(), "invalid argument: degenerate or non-finite matrix");
}

TEST(DocRender, FlagLayoutsAndTheScaleRoadAgree) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kPage}));
  // Flags 0 and 1 give exactly the scale road's pixels.
  for (const int alpha : {0, 1}) {
    PixmapGuard direct, listed;
    ASSERT_EQ(kx_render_page(doc.get(), 0, 2, alpha, &direct.pix), 0);
    // The matrix form of the scale factor 2 given to kx_render_page above. Both roads then draw on
    // the same grid, so the bytes are compared exactly and not within a tolerance.
    const KxMatrix two{2, 0, 0, 2, 0, 0};
    ASSERT_EQ(kx_doc_render(doc.get(), 0, &two, nullptr, unsigned(alpha), nullptr, &listed.pix), 0) << last_error();
    EXPECT_EQ(listed.pix.width, direct.pix.width);
    EXPECT_EQ(listed.pix.channels, direct.pix.channels);
    EXPECT_EQ(listed.bytes(), direct.bytes()) << "flags " << alpha;
  }
  // These two renders at scale 1 are the source from which the loop below computes the expected
  // pixels of every other layout.
  PixmapGuard rgb, rgba;
  ASSERT_EQ(kx_doc_render(doc.get(), 0, nullptr, nullptr, 0, nullptr, &rgb.pix), 0);
  ASSERT_EQ(kx_doc_render(doc.get(), 0, nullptr, nullptr, 1, nullptr, &rgba.pix), 0);
  struct Case {
    unsigned flags;
    uint32_t channels;
  };
  // Bit 0x01 adds alpha, 0x04 asks for gray and 0x10 for BGRA, which has four channels with or
  // without alpha. 0x80 must change nothing against plain RGB and is checked by the default
  // branch.
  for (const Case c : {Case{0x04, 1}, Case{0x05, 2}, Case{0x10, 4}, Case{0x11, 4}, Case{0x14, 4}, Case{0x80, 3}}) {
    PixmapGuard g;
    ASSERT_EQ(kx_doc_render(doc.get(), 0, nullptr, nullptr, c.flags, nullptr, &g.pix), 0) << last_error();
    ASSERT_EQ(g.pix.channels, c.channels) << c.flags;
    // Rows without padding are what let the loop below reach a pixel by i alone, without a row and
    // a column.
    ASSERT_EQ(g.pix.stride, size_t(g.pix.width) * c.channels);
    ASSERT_EQ(size_t(g.pix.width) * g.pix.height, size_t(rgb.pix.width) * rgb.pix.height);
    for (size_t i = 0; i < size_t(g.pix.width) * g.pix.height; ++i) {
      const uint8_t* p = g.pix.data + i * c.channels;
      const uint8_t* s = rgb.pix.data + i * 3;
      const uint8_t* a = rgba.pix.data + i * 4;
      // The weights add up to 256 and the 128 rounds before the shift: white gives (256 * 255 +
      // 128) >> 8 = 255, pure red (77 * 255 + 128) >> 8 = 77.
      const uint8_t gray = uint8_t((77 * s[0] + 150 * s[1] + 29 * s[2] + 128) >> 8);
      // Taken from the premultiplied colours, so gray with alpha is premultiplied as well: a fully
      // transparent pixel gives 0 here, while the opaque layout shows the white page as 255.
      const uint8_t gray_a = uint8_t((77 * a[0] + 150 * a[1] + 29 * a[2] + 128) >> 8);
      switch (c.flags) {
        case 0x04: ASSERT_EQ(p[0], gray) << i; break;
        case 0x05: ASSERT_EQ(p[0], gray_a) << i; ASSERT_EQ(p[1], a[3]) << i; break;
        case 0x10:
        case 0x14:  // gray is ignored with BGRA
          ASSERT_EQ(p[0], s[2]); ASSERT_EQ(p[1], s[1]); ASSERT_EQ(p[2], s[0]); ASSERT_EQ(p[3], 255); break;
        case 0x11: {
          ASSERT_EQ(p[3], a[3]);
          for (int k = 0; k < 3; ++k) {
            const int c8 = a[2 - k];
            // BGRA with alpha carries straight colours, so the premultiplied value is divided by
            // alpha, rounding to nearest: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha
            // 0 is split off to avoid dividing by zero, and the cap keeps the result within a
            // byte.
            const int straight = a[3] == 0 ? 0 : a[3] == 255 ? c8 : std::min((c8 * 255 + a[3] / 2) / a[3], 255);
            ASSERT_EQ(p[k], straight) << i;
          }
          break;
        }
        default: ASSERT_EQ(std::vector<uint8_t>(p, p + 3), std::vector<uint8_t>(s, s + 3)); break;
      }
    }
  }
}

TEST(DocRender, ClipLargerThanThePageShowsTheBackground) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kPage}));  // 200 x 100
  const KxRect clip{-10, -5, 230, 120};
  PixmapGuard g;
  ASSERT_EQ(kx_doc_render(doc.get(), 0, nullptr, &clip, 0x01, nullptr, &g.pix), 0) << last_error();
  // The output takes its size from the clip and not from the page: 230 - (-10) = 240 wide and 120
  // - (-5) = 125 high.
  EXPECT_EQ(g.pix.width, 240);
  EXPECT_EQ(g.pix.height, 125);
  // Output pixel (0, 0) is device pixel (-10, -5): transparent, off the page.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(g.pix.data[k], 0);
  // The red square's inside, display (30, 70), is output (40, 75).
  const uint8_t* red = g.pix.data + size_t(75) * g.pix.stride + 40 * 4;
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[3], 255);
}

TEST(DocRender, CancelRecord) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kPage}));
  // The first field is the caller's request to stop and the last is the engine's answer that it
  // did. With the request set before the call, the abort does not depend on timing.
  int cancel[5] = {1, 0, 0, 77, 0};
  PixmapGuard g;
  EXPECT_EQ(kx_doc_render(doc.get(), 0, nullptr, nullptr, 0, cancel, &g.pix), 13);
  EXPECT_EQ(last_error(), "render aborted by the caller");
  EXPECT_EQ(cancel[4], 1);
  EXPECT_EQ(cancel[3], 77) << "the fourth field is the caller's";
  EXPECT_EQ(g.pix.data, nullptr);
  int quiet[5] = {0, 0, 0, 0, 0};
  const KxMatrix big{8, 0, 0, 8, 0, 0};
  // g can be used again here because the aborted call left it without data.
  ASSERT_EQ(kx_doc_render(doc.get(), 0, &big, nullptr, 0, quiet, &g.pix), 0) << last_error();
  EXPECT_EQ(quiet[4], 0);
}

// A page heavy enough that a render runs for a while: many small shapes.
std::string heavy_page() {
  std::string content;
  for (int i = 0; i < 60000; ++i) {
    // The squares fill a grid of 50 by 100 units, gone over 12 times (60000 / 5000). One fill for
    // every 20 squares makes 3000 separate fills.
    content += std::to_string(i % 50) + " " + std::to_string((i / 50) % 100) + " 0.5 0.5 re ";
    if (i % 20 == 19) content += "f\n";
  }
  return content + "f";
}

TEST(DocRender, CancelFromAnotherThreadStopsTheRender) {
  OwnedDoc doc = open_bytes(content_pages_pdf({heavy_page()}));
  int cancel[5] = {0, 0, 0, 0, 0};
  std::atomic<bool> started{false};
  // The thread works on cancel and started by reference, so it must be joined before either goes
  // out of scope.
  std::thread canceller([&] {
    while (!started.load()) std::this_thread::yield();
    // Aims the cancel inside the render, which runs far longer than this
    // pause; a cancel before its start would stop it the same way.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The record is an array of plain ints that the render reads on another thread, hence the
    // atomic builtin. Relaxed order is enough, since the flag publishes no other data.
    __atomic_store_n(&cancel[0], 1, __ATOMIC_RELAXED);
  });
  PixmapGuard g;
  started = true;
  const KxMatrix big{10, 0, 0, 10, 0, 0};
  // The status is kept and checked only after the join. An ASSERT that returned in between would
  // destroy a joinable std::thread, which terminates the whole test program.
  const int status = kx_doc_render(doc.get(), 0, &big, nullptr, 0, cancel, &g.pix);
  canceller.join();
  EXPECT_EQ(status, 13) << last_error();
  EXPECT_EQ(last_error(), "render aborted by the caller");
  EXPECT_EQ(__atomic_load_n(&cancel[4], __ATOMIC_RELAXED), 1);
  EXPECT_EQ(g.pix.data, nullptr);
}

TEST(DisplayList, HandlesBoundsAndRevision) {
  EXPECT_EQ(kx_display_list_keep(nullptr), nullptr);
  kx_display_list_drop(nullptr);
  // The quarter turn swaps the sides, so the 600 x 800 media box gives bounds, and later a pixmap,
  // of 800 x 600.
  OwnedDoc doc = open_bytes(content_pages_pdf({kPage}, "0 0 600 800", "/Rotate 90"));
  ListGuard a;
  a.dl = kx_doc_display_list(doc.get(), 0, 0);
  ASSERT_NE(a.dl, nullptr) << last_error();
  EXPECT_EQ(kx_display_list_keep(a.dl), a.dl);
  kx_display_list_drop(a.dl);  // the keep's drop; the guard drops the last
  KxRect r{};
  ASSERT_EQ(kx_display_list_bounds(a.dl, &r), 0);
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 800);
  EXPECT_EQ(r.y1, 600);
  EXPECT_EQ(kx_display_list_revision(a.dl), kx_doc_page_revision(doc.get(), 0));
  EXPECT_EQ(kx_display_list_bounds(nullptr, &r), 10);
  EXPECT_EQ(last_error(), "invalid argument: display list must not be NULL");
  EXPECT_EQ(kx_display_list_bounds(a.dl, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: out must not be NULL");
  // The revision is the return value itself, so a null list is reported as -1 and not as a status
  // code.
  EXPECT_EQ(kx_display_list_revision(nullptr), -1);
  EXPECT_EQ(kx_doc_display_list(doc.get(), 3, 0), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: page 3 out of range (document has 1 pages)");
  PixmapGuard g;
  EXPECT_EQ(kx_display_list_render(nullptr, nullptr, nullptr, 0, nullptr, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: out must not be NULL");
  EXPECT_EQ(kx_display_list_render(nullptr, nullptr, nullptr, 0, nullptr, &g.pix), 10);
  EXPECT_EQ(last_error(), "invalid argument: display list must not be NULL");
  // A list stays usable after its document closed.
  ListGuard b;
  b.dl = kx_doc_display_list(doc.get(), 0, 0);
  ASSERT_NE(b.dl, nullptr);
  // Drawn while the document is still open, as the baseline for the same list drawn after
  // doc.reset().
  PixmapGuard before;
  ASSERT_EQ(kx_display_list_render(b.dl, nullptr, nullptr, 0, nullptr, &before.pix), 0);
  doc.reset();
  PixmapGuard after;
  ASSERT_EQ(kx_display_list_render(b.dl, nullptr, nullptr, 0, nullptr, &after.pix), 0) << last_error();
  EXPECT_EQ(after.bytes(), before.bytes());
  EXPECT_EQ(after.pix.width, 800);
}

TEST(DisplayList, RenderIntoTheCallersPixels) {
  OwnedDoc doc = open_bytes(content_pages_pdf({"1 0 0 rg 0 0 10 10 re f"}, "0 0 20 20"));
  ListGuard list;
  list.dl = kx_doc_display_list(doc.get(), 0, 0);
  ASSERT_NE(list.dl, nullptr);
  // A 20 x 20 BGRA pixmap with 16 spare bytes a row, all transparent but
  // for a marker in the padding.
  const int w = 20, h = 20;
  // 20 * 4 + 16 = 96 bytes a row. The marker sits at byte 80, the first one past the pixels, where
  // a row written too long would hit it.
  const size_t stride = w * 4 + 16;
  std::vector<uint8_t> data(stride * h, 0);
  for (int y = 0; y < h; ++y) data[size_t(y) * stride + w * 4] = 0xAB;
  // The target only points into data, which keeps ownership of the pixels and must outlive the
  // call.
  KxPixmap target{w, h, 4, stride, data.data(), data.size()};
  ASSERT_EQ(kx_display_list_render_into(list.dl, nullptr, &target, 0x10, nullptr), 0) << last_error();
  // The square is the page's lower left: display rows 10..19, columns 0..9.
  const uint8_t* in = data.data() + size_t(15) * stride + 5 * 4;
  EXPECT_EQ(std::vector<uint8_t>(in, in + 4), (std::vector<uint8_t>{0, 0, 255, 255})) << "blue, green, red, alpha";
  const uint8_t* out = data.data() + size_t(5) * stride + 15 * 4;
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "uncovered stays clear";
  for (int y = 0; y < h; ++y) ASSERT_EQ(data[size_t(y) * stride + w * 4], 0xAB) << "padding untouched";

  struct Case {
    KxPixmap pix;
    const char* message;
  };
  uint8_t small[64] = {};
  // The fields are width, height, channels, stride, data and length. The data needs stride *
  // (height - 1) + width * channels bytes. A stride of 11 is one short of 4 * 3, and a length of
  // 47 one short of 12 * 3 + 12 = 48. In the last case two strides come to SIZE_MAX - 1, and
  // adding the final row of 12 overflows.
  const Case cases[] = {
      {{2, 2, 5, 10, small, 64}, "invalid argument: pixmap with 5 channels"},
      {{2, 2, 0, 10, small, 64}, "invalid argument: pixmap with 0 channels"},
      {{4, 2, 3, 11, small, 64}, "invalid argument: pixmap data is smaller than width x height"},
      {{4, 4, 3, 12, small, 47}, "invalid argument: pixmap data is smaller than width x height"},
      {{4, 4, 3, 12, nullptr, 64}, "invalid argument: pixmap data is smaller than width x height"},
      {{4, 3, 3, SIZE_MAX / 2, small, 64}, "invalid argument: pixmap size overflows"},
  };
  for (const Case& c : cases) {
    KxPixmap pix = c.pix;
    EXPECT_EQ(kx_display_list_render_into(list.dl, nullptr, &pix, 0, nullptr), 10) << c.message;
    EXPECT_EQ(last_error(), c.message);
  }
  // Height 1 needs only the row itself.
  KxPixmap one_row{4, 1, 3, 100, small, 12};
  // The stride of 100 is far beyond the 12 bytes of data, but it is multiplied by height - 1 = 0
  // and so does not count.
  EXPECT_EQ(kx_display_list_render_into(list.dl, nullptr, &one_row, 0, nullptr), 0) << last_error();
  EXPECT_EQ(kx_display_list_render_into(list.dl, nullptr, nullptr, 0, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: pixmap must not be NULL");
}

TEST(Caches, StatisticsBudgetTrimAndEmpty) {
  char* text = kx_cache_stats();
  ASSERT_NE(text, nullptr);
  // rfind with position 0 matches only at the start, so this is a prefix test. It expects the
  // budget to be at 512MB when the test begins.
  EXPECT_EQ(std::string(text).rfind("budget=512MB lists=", 0), 0u) << text;
  kx_free_text(text);
  OwnedDoc doc = open_bytes(content_pages_pdf({kPage, kPage}));
  ListGuard held;
  held.dl = kx_doc_display_list(doc.get(), 0, 0);
  ASSERT_NE(held.dl, nullptr);
  kx_set_cache_budget(33554432);
  EXPECT_EQ(last_error(), "");
  text = kx_cache_stats();
  EXPECT_EQ(std::string(text).rfind("budget=32MB ", 0), 0u) << text;
  kx_free_text(text);
  // Emptying lets go of the lists the cache holds, not of those a caller holds. So lists falls to
  // 0 while live_lists still counts the one in held.
  kx_empty_caches();
  text = kx_cache_stats();
  const std::string after = text;
  kx_free_text(text);
  EXPECT_NE(after.find(" lists=0 "), std::string::npos) << after;
  EXPECT_EQ(after.find(" live_lists=0 "), std::string::npos) << "the held list is alive: " << after;
  PixmapGuard g;
  EXPECT_EQ(kx_display_list_render(held.dl, nullptr, nullptr, 0, nullptr, &g.pix), 0) << "still usable";
  kx_trim_caches(0);
  EXPECT_EQ(last_error(), "");
  // Puts back the 512MB (512 * 1024 * 1024) expected at the top, as the budget outlives this test.
  // Since the budget was lowered only EXPECT checks are used, so a failed one cannot return before
  // this line.
  kx_set_cache_budget(536870912);
}

}  // namespace
}  // namespace kx::capi_test
