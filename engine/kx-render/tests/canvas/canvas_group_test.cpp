#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "canvas_test_util.h"
#include "kx/render/canvas.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace canvas_group_test {

using canvas_test::Pixel;
using canvas_test::pixel_at;
using canvas_test::rect_fill;

constexpr uint32_t kWhite = 0xFFFFFFFF;

GroupRecord group(IRect bounds, uint8_t opacity = 255, BlendMode mode = BlendMode::Normal) {
  GroupRecord g;
  g.bounds = bounds;
  g.opacity = opacity;
  g.blend_mode = mode;
  g.needs_layer = true;
  return g;
}

std::shared_ptr<SoftMask> mask_drawing(std::function<void(Canvas&)> draw, bool luminosity = true) {
  auto m = std::make_shared<SoftMask>();
  m->draw = std::move(draw);
  m->luminosity = luminosity;
  return m;
}

// The mask bytes of `m` on a 4 x 1 canvas.
std::vector<uint8_t> mask_bytes(const std::shared_ptr<SoftMask>& m) {
  Canvas c = Canvas::create(0, 0, 4, 1, true);
  const auto index = c.soft_mask(m);
  EXPECT_TRUE(index.has_value());
  return index ? c.soft_mask_bytes(*index) : std::vector<uint8_t>{};
}

TEST(SoftMaskTest, LuminosityAndAlpha) {
  // White and black opaque over the left half; the right half shows the backdrop.
  auto white = mask_drawing([](Canvas& c) { c.fill(rect_fill(0, 0, 2, 1, {255, 255, 255})); });
  white->backdrop = {255, 255, 255};
  EXPECT_EQ(mask_bytes(white), (std::vector<uint8_t>{255, 255, 255, 255}));
  auto black = mask_drawing([](Canvas& c) { c.fill(rect_fill(0, 0, 2, 1, {0, 0, 0})); });
  EXPECT_EQ(mask_bytes(black), (std::vector<uint8_t>{0, 0, 0, 0}));
  black->backdrop = {255, 255, 255};
  EXPECT_EQ(mask_bytes(black), (std::vector<uint8_t>{0, 0, 255, 255}));
  // Half-covered pure red over a gray backdrop: R' = 128 + (127 * 128 / 255) etc.
  auto red = mask_drawing([](Canvas& c) { c.fill(rect_fill(0, 0, 1, 1, {255, 0, 0}, 128)); });
  red->backdrop = {128, 128, 128};
  // R' = 128 + mul255(127, 128) = 192, G' = B' = 64: (77*192 + 150*64 + 29*64 + 128) >> 8 = 103.
  EXPECT_EQ(mask_bytes(red)[0], 103);

  auto alpha = mask_drawing([](Canvas& c) { c.fill(rect_fill(0, 0, 3, 1, {0, 0, 0}, 100)); }, false);
  EXPECT_EQ(mask_bytes(alpha), (std::vector<uint8_t>{100, 100, 100, 0}));
  std::array<uint8_t, 256> invert;
  for (int i = 0; i < 256; ++i) invert[i] = static_cast<uint8_t>(255 - i);
  alpha->transfer = invert;
  EXPECT_EQ(mask_bytes(alpha), (std::vector<uint8_t>{155, 155, 155, 255}));
}

TEST(SoftMaskTest, TransferToZeroHidesTheGroup) {
  Canvas c = Canvas::create(0, 0, 2, 1, true, kWhite);
  auto m = mask_drawing([](Canvas& mc) { mc.fill(rect_fill(0, 0, 2, 1, {0, 0, 0})); }, false);
  m->transfer = std::array<uint8_t, 256>{};
  GroupRecord g = group({0, 0, 2, 1});
  g.soft_mask = m;
  c.begin_group(g);
  c.fill(rect_fill(0, 0, 2, 1, {255, 0, 0}));
  c.end_group();
  const auto px = std::move(c).into_pixels();
  EXPECT_EQ(pixel_at(px, 2, 0, 0), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(pixel_at(px, 2, 1, 0), (Pixel{255, 255, 255, 255}));
}

TEST(SoftMaskTest, FillsUseTheMaskAndTheCacheHoldsFour) {
  Canvas c = Canvas::create(0, 0, 2, 1, true);
  int draws = 0;
  std::vector<std::shared_ptr<SoftMask>> masks;
  for (int i = 0; i < 5; ++i) {
    masks.push_back(mask_drawing([&draws](Canvas& mc) {
      ++draws;
      mc.fill(rect_fill(0, 0, 1, 1, {255, 255, 255}));
    }));
  }
  FillRecord f = rect_fill(0, 0, 2, 1, {0, 0, 255});
  f.soft_mask = masks[0];
  c.fill(f);
  c.fill(f);
  EXPECT_EQ(draws, 1);  // the same shared mask is drawn once
  for (int i = 1; i < 5; ++i) {
    f.soft_mask = masks[i];
    c.fill(f);
  }
  EXPECT_EQ(draws, 5);
  f.soft_mask = masks[0];  // evicted by the fifth: drawn again
  c.fill(f);
  EXPECT_EQ(draws, 6);
  // An equal copy is another mask.
  f.soft_mask = std::make_shared<SoftMask>(*masks[4]);
  c.fill(f);
  EXPECT_EQ(draws, 7);
  const auto px = std::move(c).into_pixels();
  EXPECT_EQ(pixel_at(px, 2, 0, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(pixel_at(px, 2, 1, 0), (Pixel{0, 0, 0, 0}));  // the masks are black there
}

// A mask whose drawing uses the mask again nests until the depth runs out.
// At the deepest canvas, a fill needing the mask draws nothing, and a group
// needing it is composited with its opacity alone.
TEST(SoftMaskTest, NestingIsBounded) {
  for (const bool deepest_is_group : {false, true}) {
    auto m = std::make_shared<SoftMask>();
    uint32_t deepest = 0;
    std::weak_ptr<SoftMask> self = m;
    m->draw = [&, self, deepest_is_group](Canvas& mc) {
      deepest = std::max(deepest, mc.soft_mask_depth());
      FillRecord f = rect_fill(0, 0, 1, 1, {255, 255, 255});
      f.soft_mask = self.lock();
      if (mc.soft_mask_depth() > Canvas::kMaxSoftMaskDepth && deepest_is_group) {
        GroupRecord g = group({0, 0, 1, 1});
        g.soft_mask = self.lock();
        mc.begin_group(g);
        f.soft_mask = nullptr;
        mc.fill(f);
        mc.end_group();
        return;
      }
      mc.fill(f);
    };
    Canvas c = Canvas::create(0, 0, 1, 1, true);
    FillRecord f = rect_fill(0, 0, 1, 1, {255, 255, 255});
    f.soft_mask = m;
    c.fill(f);
    EXPECT_EQ(deepest, 16u);
    const auto px = std::move(c).into_pixels();
    EXPECT_EQ(pixel_at(px, 1, 0, 0), deepest_is_group ? (Pixel{255, 255, 255, 255}) : (Pixel{0, 0, 0, 0}));
  }
}

TEST(GroupTest, OpacityAndEmptyGroups) {
  Canvas c = Canvas::create(0, 0, 2, 1, true, kWhite);
  c.begin_group(group({0, 0, 1, 1}, 128));
  c.fill(rect_fill(0, 0, 1, 1, {255, 0, 0}));
  c.end_group();
  c.begin_group(group({1, 0, 2, 1}, 128));
  c.end_group();
  const auto px = std::move(c).into_pixels();
  EXPECT_EQ(pixel_at(px, 2, 0, 0), (Pixel{255, 127, 127, 255}));
  EXPECT_EQ(pixel_at(px, 2, 1, 0), (Pixel{255, 255, 255, 255}));
}

TEST(GroupTest, CmykBlendingGroupIsRebuiltThroughTheLattice) {
  Canvas c = Canvas::create(0, 0, 1, 1, true, kWhite);
  GroupRecord g = group({0, 0, 1, 1});
  g.cmyk_blending = true;
  c.begin_group(g);
  FillRecord f = rect_fill(0, 0, 1, 1, {0, 0, 0});
  f.cmyk = std::array<uint8_t, 4>{255, 0, 0, 0};  // cyan
  c.fill(f);
  c.end_group();
  const auto px = std::move(c).into_pixels();
  EXPECT_EQ(pixel_at(px, 1, 0, 0), (Pixel{0, 159, 228, 255}));
}

// --- Non-isolated and knockout groups, held against MuPDF -----------------

// A 10 x 10 page drawing `content` with `resources`; `objects` follow from
// object 5 on (template text).
std::string page_template(const std::string& content, const std::string& resources, const std::string& objects) {
  return "{{header}}\n"
         "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
         "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
         "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources " + resources +
         " /Contents 4 0 R >> endobj\n"
         "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n" + objects +
         "{{xref}}\n{{trailer}}\n{{startxref}}\n";
}

// A form XObject over the page, transparency group `group_dict`, with the
// graphics states /M (Multiply, ca 0.6) and /HM (Multiply, ca 0.6).
std::string form_object(uint32_t num, const std::string& form, const std::string& group_dict) {
  return "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group " +
         group_dict +
         " /Resources << /ExtGState << /M << /BM /Multiply /ca 0.6 >> /HM << /BM /Multiply /ca 0.6 >> >> >> "
         "/Length {{streamlen}} >>\nstream\n" + form + "\nendstream\nendobj\n";
}

// Red everywhere, then the group.
std::string group_page(const std::string& form, const std::string& group_dict) {
  return page_template("1 0 0 rg 0 0 10 10 re f /F Do", "<< /XObject << /F 5 0 R >> >>",
                       form_object(5, form, group_dict));
}

// Our pixels against a reference tool's over the whole page, within 2 levels.
void expect_like_reference(const std::vector<uint8_t>& px, const std::string& pdf_template, const std::string& what,
                           const std::string& tool = "mutool");

// A reference rendering of the page at 72 dpi as RGB bytes (MuPDF, or
// poppler's pdftoppm), or nothing when the tool is missing.
std::optional<std::vector<uint8_t>> reference_render(const std::string& tool, const std::string& pdf_template) {
  if (!testing::have_tool(tool)) return std::nullopt;
  testing::TempDir dir;
  auto page = testing::render_reference(tool, testing::PdfFixture::from_template(pdf_template).bytes, false, dir.path());
  if (!page || page->width != 10 || page->height != 10) {
    ADD_FAILURE() << tool << " did not render the page";
    return std::nullopt;
  }
  return std::move(page->px);
}

void expect_like_reference(const std::vector<uint8_t>& px, const std::string& pdf_template, const std::string& what,
                           const std::string& tool) {
  const auto ref = reference_render(tool, pdf_template);
  if (!ref) return;
  // Each pixel against the closest of the reference's pixels within one
  // pixel, so that edges placed a pixel apart do not count.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const Pixel got = pixel_at(px, 10, x, y);
      for (int ch = 0; ch < 3; ++ch) {
        int best = 255;
        for (int ny = std::max(0, y - 1); ny <= std::min(9, y + 1); ++ny) {
          for (int nx = std::max(0, x - 1); nx <= std::min(9, x + 1); ++nx) {
            best = std::min(best, std::abs(got[ch] - (*ref)[(ny * 10 + nx) * 3 + ch]));
          }
        }
        EXPECT_LE(best, 2) << what << " at " << x << "," << y << " channel " << ch;
      }
    }
  }
}

struct GroupCase {
  const char* name;
  std::string form;       // the group's content for MuPDF
  std::string group;      // its /Group dictionary
  bool isolated;
  bool knockout;
  // The same drawing on our canvas, inside the group.
  std::function<void(Canvas&)> draw;
  // Expected pixels at x = 1, 5 and 8 of row 5.
  std::array<Pixel, 3> expected;
};

TEST(GroupTest, NonIsolatedAndKnockoutGroupsSeeTheirBackdrop) {
  auto green_multiply = [](Canvas& c) { c.fill(rect_fill(0, 0, 10, 10, {0, 255, 0}, 153, BlendMode::Multiply)); };
  // Two overlapping blue Multiply fills at opacity 0.6, over x 0..6 and 4..10.
  auto two_blues = [](Canvas& c) {
    c.fill(rect_fill(0, 0, 6, 10, {0, 0, 255}, 153, BlendMode::Multiply));
    c.fill(rect_fill(4, 0, 10, 10, {0, 0, 255}, 153, BlendMode::Multiply));
  };
  const GroupCase cases[] = {
      // Green multiplied into red is black: 40% red remains.
      {"non-isolated", "/M gs 0 1 0 rg 0 0 10 10 re f", "<< /S /Transparency /I false >>", false, false,
       green_multiply, {{{102, 0, 0, 255}, {102, 0, 0, 255}, {102, 0, 0, 255}}}},
      // An isolated group's green sees no red: it is composited as it is.
      {"isolated", "/M gs 0 1 0 rg 0 0 10 10 re f", "<< /S /Transparency /I true >>", true, false,
       green_multiply, {{{102, 153, 0, 255}, {102, 153, 0, 255}, {102, 153, 0, 255}}}},
      // Knockout over the backdrop: the overlap holds one fill, not two.
      {"non-isolated knockout", "/HM gs 0 0 1 rg 0 0 6 10 re f 4 0 6 10 re f",
       "<< /S /Transparency /I false /K true >>", false, true, two_blues,
       {{{102, 0, 0, 255}, {102, 0, 0, 255}, {102, 0, 0, 255}}}},
      {"isolated knockout", "/HM gs 0 0 1 rg 0 0 6 10 re f 4 0 6 10 re f",
       "<< /S /Transparency /I true /K true >>", true, true, two_blues,
       {{{102, 0, 153, 255}, {102, 0, 153, 255}, {102, 0, 153, 255}}}},
      {"non-isolated, not knockout", "/HM gs 0 0 1 rg 0 0 6 10 re f 4 0 6 10 re f",
       "<< /S /Transparency /I false >>", false, false, two_blues,
       {{{102, 0, 0, 255}, {41, 0, 0, 255}, {102, 0, 0, 255}}}},
  };
  for (const GroupCase& gc : cases) {
    Canvas c = Canvas::create(0, 0, 10, 10, true, kWhite);
    c.fill(rect_fill(0, 0, 10, 10, {255, 0, 0}));
    GroupRecord g = group({0, 0, 10, 10});
    g.isolated = gc.isolated;
    g.knockout = gc.knockout;
    c.begin_group(g);
    gc.draw(c);
    c.end_group();
    const auto px = std::move(c).into_pixels();
    const int xs[3] = {1, 5, 8};
    for (int i = 0; i < 3; ++i) {
      const Pixel got = pixel_at(px, 10, xs[i], 5);
      for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(got[ch], gc.expected[i][ch], 1) << gc.name << " x " << xs[i];
    }
    expect_like_reference(px, group_page(gc.form, gc.group), gc.name);
  }
}

// A non-isolated group inside a non-isolated group: the inner group's
// drawing counts as the outer group's own when the outer one ends.
TEST(GroupTest, NestedNonIsolatedGroups) {
  Canvas c = Canvas::create(0, 0, 1, 1, true, kWhite);
  c.fill(rect_fill(0, 0, 1, 1, {255, 0, 0}));
  GroupRecord outer = group({0, 0, 1, 1}, 255, BlendMode::Screen);
  outer.isolated = false;
  c.begin_group(outer);
  GroupRecord inner = group({0, 0, 1, 1});
  inner.isolated = false;
  c.begin_group(inner);
  c.fill(rect_fill(0, 0, 1, 1, {0, 255, 0}, 153, BlendMode::Multiply));
  c.end_group();
  c.end_group();
  const auto px = std::move(c).into_pixels();
  // Inside: 40% red (102, 0, 0), the group's own colour black at alpha 0.6.
  // Screen of black over red is red: 0.4 * red + 0.6 * red.
  EXPECT_EQ(pixel_at(px, 1, 0, 0), (Pixel{255, 0, 0, 255}));
}

constexpr const char* kModeNames[16] = {"Normal",     "Multiply",  "Screen",     "Overlay",
                                       "Darken",     "Lighten",   "ColorDodge", "ColorBurn",
                                       "HardLight",  "SoftLight", "Difference", "Exclusion",
                                       "Hue",        "Saturation", "Color",     "Luminosity"};

// A group of opacity 0.8 composited under each blend mode over an orange
// backdrop; isolated it holds a blue-green fill, non-isolated the same fill
// made with Multiply at 0.6, so that it sees the backdrop.
TEST(GroupTest, BlendModesOfGroupsAgreeWithMupdf) {
  for (int mode = 0; mode < 16; ++mode) {
    for (const bool isolated : {true, false}) {
      Canvas c = Canvas::create(0, 0, 10, 10, true, kWhite);
      c.fill(rect_fill(0, 0, 10, 10, {204, 102, 51}));
      GroupRecord g = group({0, 0, 10, 10}, 204, static_cast<BlendMode>(mode));
      g.isolated = isolated;
      c.begin_group(g);
      // A partly transparent square inside the page.
      c.fill(rect_fill(2, 2, 8, 8, {51, 153, 230}, isolated ? 255 : 153,
                       isolated ? BlendMode::Normal : BlendMode::Multiply));
      c.end_group();
      const auto px = std::move(c).into_pixels();
      const std::string form = std::string(isolated ? "" : "/M gs ") + "0.2 0.6 0.9 rg 2 2 6 6 re f";
      const std::string group_dict = isolated ? "<< /S /Transparency /I true >>" : "<< /S /Transparency >>";
      const std::string pdf = page_template(
          "0.8 0.4 0.2 rg 0 0 10 10 re f /G gs /F Do",
          std::string("<< /XObject << /F 5 0 R >> /ExtGState << /G << /ca 0.8 /BM /") + kModeNames[mode] + " >> >> >>",
          form_object(5, form, group_dict));
      expect_like_reference(px, pdf, std::string(kModeNames[mode]) + (isolated ? " isolated" : " non-isolated"));
    }
  }
}

// Soft masks against the references: a luminosity mask whose group draws a gray
// square (0.3) over a backdrop colour of 0.8, with and without a transfer
// function (x squared), and an alpha mask of a square at ca 0.4.
TEST(SoftMaskTest, MasksAgreeWithMupdf) {
  struct Case {
    const char* name;
    std::string smask;  // the /SMask dictionary
    bool luminosity;
    std::array<uint8_t, 3> backdrop;
    bool squared;
    std::function<void(Canvas&)> draw;
    // MuPDF leaves the transfer function out; poppler applies it, as the
    // PDF model does.
    std::string reference = "mutool";
  } cases[] = {
      {"luminosity", "<< /S /Luminosity /G 6 0 R /BC [0.8 0.8 0.8] >>", true, {204, 204, 204}, false,
       [](Canvas& m) { m.fill(rect_fill(3, 3, 7, 7, {77, 77, 77})); }},
      {"luminosity with transfer", "<< /S /Luminosity /G 6 0 R /BC [0.8 0.8 0.8] /TR 7 0 R >>", true,
       {204, 204, 204}, true, [](Canvas& m) { m.fill(rect_fill(3, 3, 7, 7, {77, 77, 77})); }, "pdftoppm"},
      {"alpha", "<< /S /Alpha /G 8 0 R >>", false, {0, 0, 0}, false,
       [](Canvas& m) { m.fill(rect_fill(3, 3, 7, 7, {0, 0, 0}, 102)); }},
  };
  const std::string objects =
      "{{object 6 0}} << /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency /CS "
      "/DeviceRGB >> /Length {{streamlen}} >>\nstream\n0.3 0.3 0.3 rg 3 3 4 4 re f\nendstream\nendobj\n"
      "{{object 7 0}} << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >> endobj\n"
      "{{object 8 0}} << /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >> "
      "/Resources << /ExtGState << /A << /ca 0.4 >> >> >> /Length {{streamlen}} >>\nstream\n/A gs 0 0 0 rg 3 3 4 4 "
      "re f\nendstream\nendobj\n";
  for (const Case& mc : cases) {
    auto m = mask_drawing(mc.draw, mc.luminosity);
    m->backdrop = mc.backdrop;
    if (mc.squared) {
      std::array<uint8_t, 256> table;
      for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i * i / 255.0 + 0.5);
      m->transfer = table;
    }
    Canvas c = Canvas::create(0, 0, 10, 10, true, kWhite);
    FillRecord f = rect_fill(0, 0, 10, 10, {0, 0, 255});
    f.soft_mask = m;
    c.fill(f);
    const auto px = std::move(c).into_pixels();
    const std::string pdf = page_template("/S gs 0 0 1 rg 0 0 10 10 re f",
                                          "<< /ExtGState << /S << /SMask " + mc.smask + " >> >> >>",
                                          "{{object 5 0}} null endobj\n" + objects);
    expect_like_reference(px, pdf, mc.name, mc.reference);
  }
}

}  // namespace canvas_group_test
}  // namespace
}  // namespace kx
