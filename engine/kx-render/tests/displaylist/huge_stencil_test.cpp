// A stencil mask drawn at or above its size stays 1 bit a pixel until it is
// drawn: a page that draws a huge one at 1:1 holds its bits, and coverage
// bytes only for the pixels it draws, never a byte for each of its pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kx/render/renderer.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/hostile_jbig2.h"
#include "list_fixture.h"

namespace kx {
namespace {

// A 16384 x 16384 mask of Flate data (rows of 2048 bytes): its first 50
// rows leave their first 104 pixels unpainted (sample 1), all else paints.
std::string flate_mask() {
  std::string row(2048, '\0');
  row.replace(0, 13, 13, '\xFF');
  std::string head;
  for (int y = 0; y < 50; ++y) head += row;
  return testing::deflate_then_zeros(head, uint64_t{16384} * 2048 - head.size());
}

TEST(HugeStencil, DrawnAtItsSizeKeepsItsBits) {
  struct Case {
    const char* what;
    uint32_t side;
    std::string entries;
    std::string data;
    int64_t peak_below;  // the coverage bytes alone would be side x side
  };
  const Case cases[] = {
      {"Flate, streamed", 16384, "/Filter /FlateDecode", flate_mask(), int64_t{48} << 20},
      {"JBIG2, decoded whole", 8192, "/Filter /JBIG2Decode", testing::jbig2::huge_page(8192, 2), int64_t{24} << 20},
  };
  for (const Case& c : cases) {
    const std::string side = std::to_string(c.side);
    // The mask's top left corner on the page's top left, at 1:1.
    const DocPtr doc = list_test::one_page(
        "1 0 0 rg q " + side + " 0 0 " + side + " 0 " + std::to_string(100 - int64_t{c.side}) + " cm /Im Do Q",
        "<< /XObject << /Im 5 0 R >> >>", "", "0 0 200 100",
        {{5, "<< /Subtype /Image /Width " + side + " /Height " + side + " /ImageMask true " + c.entries +
                 " >> stream\n" + c.data + "\nendstream"}});
    testing::reset_heap_peak();
    const int64_t before = testing::heap_live_bytes();
    const Result<Pixmap> page = render_page_once(doc, 0, RenderOptions{});
    const int64_t peak = testing::heap_peak_bytes() - before;
    ASSERT_TRUE(page.ok()) << c.what << ": " << page.error().to_string();
    EXPECT_LT(peak, c.peak_below) << c.what;
    std::printf("%s %u x %u stencil at 1:1: peak heap %.1f MiB\n", c.what, c.side, c.side, peak / 1048576.0);
    if (c.side == 16384) {
      const auto red_at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = page->row(y).data() + x * page->channels;
        return p[0] == 255 && p[1] == 0;
      };
      EXPECT_FALSE(red_at(50, 25));   // unpainted corner
      EXPECT_TRUE(red_at(150, 25));   // right of it
      EXPECT_TRUE(red_at(50, 75));    // below it
      EXPECT_FALSE(red_at(103, 49) || red_at(0, 0));
      EXPECT_TRUE(red_at(104, 49) && red_at(103, 50));
    }
  }
}

}  // namespace
}  // namespace kx
