/*
 * Draws the display list of a one-page document in the different output forms and compares sizes,
 * resolutions and exact bytes. Each list comes from list_of and then goes through
 * render_display_list, its BGRA variant, or render_display_list_over, which draws into a pixmap
 * the caller owns. The expected coordinates are device ones, with y running down, while page
 * content has y running up: on a page 100 high, page y 10 is device y 90. The spare page buffer
 * outlives a single render, so the test that uses it empties it before and after. The last test
 * converts pixel layouts without any list.
 */
#include "kx/render/display_list_render.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kx/render/pixel_layout.h"
#include "kx/render/spare_page_buffer.h"
#include "list_fixture.h"

namespace kx {
namespace {
namespace display_list_render_test {

using list_test::one_page;

// Builds the list of page 0 with both switches off. A failed build is recorded as a test failure
// and gives null, because an ASSERT cannot be used in a function that returns a value.
DisplayListPtr list_of(const DocPtr& doc) {
  Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
  EXPECT_TRUE(list.ok()) << list.error().to_string();
  return list.ok() ? *list : nullptr;
}

// A red square at page (0, 0)-(50, 50): the device's bottom-left corner.
constexpr const char* kRedCorner = "1 0 0 rg 0 0 50 50 re f";

TEST(DisplayListRender, SizesAndResolutions) {
  const DisplayListPtr list = list_of(one_page(kRedCorner, "<< >>", "", "0 0 612 792"));
  struct Case {
    Matrix m;
    uint32_t width, height, dpi;
  };
  // The resolution follows the matrix scale from a base of 72: scale 2 gives 2 x 72 = 144, and 612
  // x 792 becomes 1224 x 1584.
  const Case cases[] = {{Matrix{}, 612, 792, 72}, {Matrix{2, 0, 0, 2, 0, 0}, 1224, 1584, 144}};
  for (const Case& c : cases) {
    Result<Pixmap> pm = render_display_list(list, c.m, std::nullopt, RenderFlags{});
    ASSERT_TRUE(pm.ok()) << pm.error().to_string();
    EXPECT_EQ(pm->width, c.width);
    EXPECT_EQ(pm->height, c.height);
    EXPECT_EQ(pm->xres, c.dpi);
    EXPECT_EQ(pm->channels, 3);
  }
}

TEST(DisplayListRender, ClipLargerThanThePageKeepsTheBackgroundOutside) {
  const DisplayListPtr list = list_of(one_page(kRedCorner, "<< >>", "", "0 0 100 100"));
  // The clip reaches past the 100 x 100 page on all four sides. The pixmap takes the clip's size,
  // not the page's: 140 + 20 = 160 wide and 130 + 20 = 150 high.
  Result<Pixmap> pm = render_display_list(list, Matrix{}, IRect{-20, -20, 140, 130}, RenderFlags{});
  ASSERT_TRUE(pm.ok());
  EXPECT_EQ(pm->width, 160u);
  EXPECT_EQ(pm->height, 150u);
  EXPECT_EQ(pm->x, -20);
  // Device (10, 140) is outside the page: white; (30, 90) is in the red square.
  const auto pixel = [&](int x, int y) {
    // Rows and columns count from the pixmap's own corner, which is device (-20, -20), so 20 is
    // added to both. Device (30, 90) is row 110, byte 50 x 3 = 150.
    const uint8_t* p = pm->row(static_cast<uint32_t>(y + 20)).data() + (x + 20) * 3;
    return std::array<uint8_t, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(10, 125), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(pixel(30, 90), (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST(DisplayListRender, OutputLayouts) {
  const DisplayListPtr list = list_of(one_page(kRedCorner, "<< >>", "", "0 0 100 100"));
  struct Case {
    bool alpha, gray, bgra;
    uint8_t channels;
    std::vector<uint8_t> red;    // the pixel at device (30, 90)
    std::vector<uint8_t> blank;  // the pixel at device (90, 10), where nothing is drawn
  };
  // Where nothing is drawn, a layout without alpha holds white and one with alpha holds
  // transparent black. Red becomes gray as (77 x 255 + 128) >> 8 = 77.
  const Case cases[] = {
      {false, false, false, 3, {255, 0, 0}, {255, 255, 255}},
      {true, false, false, 4, {255, 0, 0, 255}, {0, 0, 0, 0}},
      {false, true, false, 1, {77}, {255}},
      {true, true, false, 2, {77, 255}, {0, 0}},
      {false, false, true, 4, {0, 0, 255, 255}, {255, 255, 255, 255}},
      {true, false, true, 4, {0, 0, 255, 255}, {0, 0, 0, 0}},
      {false, true, true, 4, {0, 0, 255, 255}, {255, 255, 255, 255}},  // gray is ignored for BGRA
  };
  for (const Case& c : cases) {
    RenderFlags flags;
    flags.alpha = c.alpha;
    flags.gray = c.gray;
    Result<Pixmap> pm = c.bgra ? render_display_list_bgra(list, Matrix{}, std::nullopt, flags)
                               : render_display_list(list, Matrix{}, std::nullopt, flags);
    ASSERT_TRUE(pm.ok()) << pm.error().to_string();
    ASSERT_EQ(pm->channels, c.channels);
    const auto at = [&](int x, int y) {
      // The step from pixel to pixel uses the expected channel count, so the ASSERT on channels
      // has to come first. Without a clip the pixmap starts at device (0, 0) and needs no offset.
      const uint8_t* p = pm->row(static_cast<uint32_t>(y)).data() + x * c.channels;
      return std::vector<uint8_t>(p, p + c.channels);
    };
    EXPECT_EQ(at(30, 90), c.red) << c.alpha << c.gray << c.bgra;
    EXPECT_EQ(at(90, 10), c.blank) << c.alpha << c.gray << c.bgra;
    // BGRA has a fourth byte even when no alpha was asked for. Two sampled pixels would not show a
    // gap elsewhere, so the whole buffer is checked for 255 there.
    if (c.bgra && !c.alpha) {
      bool opaque = true;
      for (size_t i = 3; i < pm->data.size(); i += 4) opaque = opaque && pm->data[i] == 255;
      EXPECT_TRUE(opaque);
    }
  }
}

// A page buffer given back by an earlier render's caller holds its bytes:
// a render that takes it writes its background over every one of them, in
// every layout, on a small page and on one of 2.4 MB.
TEST(DisplayListRender, SpareBufferTakesTheWholeBackground) {
  const DisplayListPtr list = list_of(one_page(kRedCorner, "<< >>", "", "0 0 100 100"));
  struct Case {
    bool alpha, gray, bgra;
  };
  const Case layouts[] = {{false, false, false}, {true, false, false}, {false, true, false},
                          {false, false, true},  {true, false, true}};
  for (const float scale : {1.0f, 9.0f}) {  // 30 KB and 2.4 MB of RGB
    for (const Case& c : layouts) {
      SCOPED_TRACE(::testing::Message() << "scale " << scale << " alpha " << c.alpha << " gray " << c.gray << " bgra "
                                      << c.bgra);
      RenderFlags flags;
      flags.alpha = c.alpha;
      flags.gray = c.gray;
      auto draw = [&] {
        return c.bgra ? render_display_list_bgra(list, Matrix::scale(scale, scale), std::nullopt, flags)
                      : render_display_list(list, Matrix::scale(scale, scale), std::nullopt, flags);
      };
      // The first draw must not find a spare left by the previous case, or the reference itself
      // would depend on old bytes.
      drop_spare_page_buffer();
      const Pixmap fresh = draw().value();
      // A gray page is drawn in RGB and reduced: its buffer is the RGB one.
      const size_t drawn_bytes = c.gray ? fresh.data.size() * 3 : fresh.data.size();
      // The spare is given the size the render will ask for. At scale 1 the gray page has 10,000
      // bytes, so its spare has 30,000, as for RGB.
      keep_spare_page_buffer(std::vector<uint8_t>(drawn_bytes, 0x5A), Limits::defaults().spare_page_buffer_bytes);
      const Pixmap reused = draw().value();
      // Equal pixels alone would prove nothing if the render had allocated a new buffer. Finding
      // no spare left shows that the filled one was used.
      EXPECT_FALSE(take_spare_page_buffer(drawn_bytes)) << "the render took the spare";
      EXPECT_EQ(reused.data, fresh.data);
    }
  }
  drop_spare_page_buffer();
}

TEST(DisplayListRender, DrawsOverRgbAndGrayTargets) {
  const DisplayListPtr list = list_of(one_page("0 0 1 rg 0 0 10 10 re f", "<< >>", "", "0 0 100 100"));
  // Blue square at device (0, 90)-(10, 100); the target covers (0, 80)-(20, 100).
  for (const bool gray : {false, true}) {
    Result<Pixmap> made = Pixmap::create(20, 20, gray ? ColorKind::gray() : ColorKind::rgb(), false);
    ASSERT_TRUE(made.ok());
    Pixmap target = std::move(*made);
    std::fill(target.data.begin(), target.data.end(), 100);
    // The 20 rows of the target now stand for device rows 80 to 99.
    target.y = 80;
    ASSERT_TRUE(render_display_list_over(list, Matrix{}, target, RenderFlags{}).ok());
    // Row 15, column 5 is device (5, 95), inside the blue square. Row 5, column 15 is device (15,
    // 85), outside it.
    const uint8_t* drawn = target.row(15).data() + 5 * target.channels;
    const uint8_t* kept = target.row(5).data() + 15 * target.channels;
    if (gray) {
      EXPECT_EQ(drawn[0], 29);  // (29 x 255 + 128) >> 8
    } else {
      EXPECT_EQ(std::vector<uint8_t>(drawn, drawn + 3), (std::vector<uint8_t>{0, 0, 255}));
    }
    // Drawing over a target paints no background: a pixel the page does not touch keeps the 100 it
    // was filled with.
    EXPECT_EQ(kept[0], 100);
  }
  // A target without pixels is a success with nothing to draw, whereas a CMYK target is refused
  // even though it has pixels.
  Pixmap empty_gray;
  empty_gray.kind = ColorKind::gray();
  EXPECT_TRUE(render_display_list_over(list, Matrix{}, empty_gray, RenderFlags{}).ok());
  Result<Pixmap> cmyk = Pixmap::create(4, 4, ColorKind::cmyk(), false);
  Status refused = render_display_list_over(list, Matrix{}, *cmyk, RenderFlags{});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "render_into needs an RGB or gray pixmap");
}

TEST(DisplayListRender, PageTooLargeForTheLimits) {
  const DisplayListPtr list = list_of(one_page("0 g", "<< >>", "", "0 0 100 100"));
  // One pixel over the side limit, but a single row high, so the side is what fails and not the
  // total size.
  Result<Pixmap> wide = render_display_list(list, Matrix{}, IRect{0, 0, 1048577, 1}, RenderFlags{});
  ASSERT_FALSE(wide.ok());
  EXPECT_EQ(wide.error().message(), "page pixmap 1048577x1 is too large (more than 1048576 pixels on a side)");
  // Both sides are well under 1048576 here. The 1.6 billion pixels together are what goes past a
  // limit.
  Result<Pixmap> big = render_display_list(list, Matrix{}, IRect{0, 0, 40000, 40000}, RenderFlags{});
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().kind(), ErrorKind::LimitExceeded);
}

TEST(PixelLayout, BgraAndGrayConversions) {
  Result<Pixmap> rgba = Pixmap::create(2, 1, ColorKind::rgb(), true);
  ASSERT_TRUE(rgba.ok());
  // The RGBA pixmap holds colours already multiplied by alpha, and the BGRA output holds them
  // divided out again: 100 x 255 / 128 rounds to 199 and 50 x 255 / 128 to 100. A pixel of alpha 0
  // has no colour to recover and becomes all zeros.
  rgba->data = {100, 50, 0, 128, 9, 9, 9, 0};
  Result<Pixmap> bgra = pixmap_to_bgra(*rgba);
  ASSERT_TRUE(bgra.ok());
  EXPECT_EQ(bgra->data, (std::vector<uint8_t>{0, 100, 199, 128, 0, 0, 0, 0}));
  const Pixmap back = pixmap_from_bgra(*bgra);
  // Only the first pixel is compared on the way back, since the 9s of the transparent one were
  // lost in the first conversion.
  EXPECT_EQ(std::vector<uint8_t>(back.data.begin(), back.data.begin() + 4), (std::vector<uint8_t>{100, 50, 0, 128}));

  Result<Pixmap> rgb = Pixmap::create(3, 1, ColorKind::rgb(), false);
  rgb->data = {255, 0, 0, 255, 255, 255, 0, 0, 0};
  EXPECT_EQ(pixmap_rgb_to_gray(*rgb).data, (std::vector<uint8_t>{77, 255, 0}));
  Result<Pixmap> opaque = pixmap_to_bgra(*rgb);
  EXPECT_EQ(opaque->data, (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}));

  Result<Pixmap> gray = Pixmap::create(1, 1, ColorKind::gray(), false);
  Result<Pixmap> refused = pixmap_to_bgra(*gray);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "BGRA output needs an RGB pixmap");
}

}  // namespace display_list_render_test
}  // namespace
}  // namespace kx
