// Pages with transparency groups drawn through the interpreter onto a
// canvas, held against hand-computed pixels and against MuPDF and poppler
// (TESTING.md: flat areas within 2 levels for blending, 1 % of pixels
// beyond 16 levels at edges).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kx/core/content_runner.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/render/canvas.h"
#include "kx/render/render_interpreter.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

constexpr int kSide = 40;

// One 40 x 40 point page: `content` over `resources`, forms in `objects`
// (numbered from 5).
std::string page_pdf(const std::string& content, const std::string& resources, const std::string& objects) {
  return testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] /Resources " + resources +
             " /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n" + objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::string form(uint32_t num, const std::string& group, const std::string& content) {
  return "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 40 40] " + group +
         " /Resources << /ExtGState << /H << /ca 0.5 /CA 0.5 >> /M << /BM /Multiply >> >> >> "
         "/Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n";
}

// /L, /A and /LB are soft masks made from the group of form 6: its
// luminosity, its alpha, and its luminosity over a white backdrop (/BC).
const char* kResources =
    "<< /XObject << /F 5 0 R >> /ExtGState << /H << /ca 0.5 /CA 0.5 >> /S << /BM /Screen >> "
    "/HS << /ca 0.5 /BM /Screen >> /L << /SMask << /S /Luminosity /G 6 0 R >> >> "
    "/A << /SMask << /S /Alpha /G 6 0 R >> >> /LB << /SMask << /S /Luminosity /G 6 0 R /BC [1] >> >> "
    "/N << /SMask /None >> >> >>";

// The group of a soft mask: gray, so that /BC has one component.
const std::string kMaskGroup = "/Group << /S /Transparency /CS /DeviceGray >>";

// Our drawing of the page at 72 dpi as RGB.
testing::Raster8 draw_page(const std::string& pdf) {
  auto source = Source::open(FileData::from_bytes(as_bytes(pdf)), "", Limits{}, false);
  EXPECT_TRUE(source.ok());
  std::shared_ptr<const Document> doc = Document::from_source(std::move(source).value());
  const Result<Page> page = doc->page(0);
  EXPECT_TRUE(page.ok());
  const Result<std::vector<uint8_t>> content = doc->page_content_bytes(*page);
  EXPECT_TRUE(content.ok());
  RenderInterpreter interp(doc, std::make_shared<RenderCaches>(*doc), Matrix{1, 0, 0, -1, 0, kSide},
                           IRect{0, 0, kSide, kSide}, 0);
  interp.run_content(ContentSource::from_memory(*content), Object::from_dict(page->resources));
  Canvas canvas = Canvas::create(0, 0, kSide, kSide, true, 0xFFFFFFFF);
  canvas.replay(interp.finish().items);
  const std::vector<uint8_t> rgba = std::move(canvas).into_pixels();
  testing::Raster8 out{kSide, kSide, 3, {}};
  for (size_t i = 0; i < rgba.size(); i += 4) out.px.insert(out.px.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return out;
}

std::array<int, 3> pixel(const testing::Raster8& r, uint32_t x, uint32_t y) {
  const uint8_t* p = r.at(x, y);
  return {p[0], p[1], p[2]};
}

struct GroupCase {
  const char* name;
  std::string content;
  std::string objects;
  uint32_t x, y;                 // a pixel inside the overlap (device, top-left origin)
  std::array<int, 3> expected;   // worked out by hand
  // Poppler composites knockout groups (and B's fill and stroke) as if
  // they did not knock out; MuPDF and we do.
  bool knockout = false;
  // MuPDF's flat-area tolerance, where it rounds coarser than the others.
  int mutool_flat = 2;
  // Why MuPDF's pixels are not compared, when they are not.
  const char* mutool_differs = nullptr;
};

// Red (5..25) and blue (15..35) squares overlap over 15..25; the page
// backdrop, where there is one, is gray 0.5 over the whole page.
const std::string kTwoSquares = "1 0 0 rg 5 5 20 20 re f 0 0 1 rg 15 15 20 20 re f";

std::vector<GroupCase> group_cases() {
  return {
      // The group's layer holds blue over red; at opacity 128 over white.
      {"isolated group at ca 0.5", "/H gs /F Do", form(5, "/Group << /S /Transparency /I true >>", kTwoSquares), 20,
       20, {127, 127, 255}},
      // Without a group each square is translucent on its own: red at 0.5
      // over white is (255, 127, 127), blue at 0.5 over that (127, 64, 191).
      {"plain form at ca 0.5", "/H gs /F Do", form(5, "", kTwoSquares), 20, 20, {127, 64, 191}},
      // Knockout: the blue replaces the red inside the group; at 0.5 over white.
      {"knockout group, fills at ca 0.5", "/F Do",
       form(5, "/Group << /S /Transparency /K true >>", "/H gs " + kTwoSquares), 20, 20, {127, 127, 255}, true},
      {"non-knockout group, fills at ca 0.5", "/F Do", form(5, "/Group << /S /Transparency >>", "/H gs " + kTwoSquares),
       20, 20, {127, 64, 191}},
      // Multiply inside, group at 0.5 over gray. Non-isolated: red times
      // gray (128, 0, 0), then half of it over gray.
      {"non-isolated group multiplies with the backdrop", "0.5 g 0 0 40 40 re f /H gs /F Do",
       form(5, "/Group << /S /Transparency >>", "/M gs 1 0 0 rg 5 5 20 20 re f"), 10, 30, {128, 64, 64}},
      // Isolated: the red sees no backdrop; half of it over gray.
      {"isolated group does not see the backdrop", "0.5 g 0 0 40 40 re f /H gs /F Do",
       form(5, "/Group << /S /Transparency /I true >>", "/M gs 1 0 0 rg 5 5 20 20 re f"), 10, 30, {191, 64, 64}},
      // The group's blend mode applies to its composite: Screen of red over
      // gray at opacity 0.5 = (255 + 128) / 2, 128, 128.
      {"group with Screen at ca 0.5", "0.5 g 0 0 40 40 re f /HS gs /F Do",
       form(5, "/Group << /S /Transparency /I true >>", "1 0 0 rg 5 5 20 20 re f"), 10, 30, {191, 128, 128}},
      // B at CA 0.5: the blue stroke replaces the red fill under it.
      {"B with a translucent stroke", "/H gs 1 0 0 rg 0 0 1 RG 8 w 10 10 20 20 re B", "", 12, 20, {127, 127, 255},
       true},
      // Luminosity soft masks: the mask is white on the left half and 0.5
      // gray on the right; red through it is red on the left and half red
      // over white on the right.
      {"luminosity mask, white part", "/L gs 1 0 0 rg 0 0 40 40 re f",
       form(6, kMaskGroup, "1 g 0 0 20 40 re f 0.5 g 20 0 20 40 re f"), 10, 20, {255, 0, 0}},
      {"luminosity mask, gray part", "/L gs 1 0 0 rg 0 0 40 40 re f",
       form(6, kMaskGroup, "1 g 0 0 20 40 re f 0.5 g 20 0 20 40 re f"), 30, 20, {255, 127, 127}},
      // Outside what the mask group paints, its black backdrop hides all.
      {"luminosity mask, unpainted part", "/L gs 1 0 0 rg 0 0 40 40 re f",
       form(6, kMaskGroup, "1 g 0 0 20 40 re f"), 30, 20, {255, 255, 255}},
      // /BC [1]: the unpainted part of the mask lets everything through; the
      // black left half hides the red.
      {"luminosity mask over a white backdrop", "/LB gs 1 0 0 rg 0 0 40 40 re f",
       form(6, kMaskGroup, "0 g 0 0 20 40 re f"), 30, 20, {255, 0, 0}},
      {"luminosity mask over a white backdrop, black part", "/LB gs 1 0 0 rg 0 0 40 40 re f",
       form(6, kMaskGroup, "0 g 0 0 20 40 re f"), 10, 20, {255, 255, 255}},
      // Alpha masks take the group's coverage and opacity, not its colour:
      // a black fill at ca 0.5 lets half of the red through.
      // MuPDF gives 130 where 127.5 is exact (poppler 127).
      {"alpha mask", "/A gs 1 0 0 rg 0 0 40 40 re f", form(6, kMaskGroup, "/H gs 0 g 0 0 20 40 re f"), 10, 20,
       {255, 127, 127}, false, 3},
      {"alpha mask, unpainted part", "/A gs 1 0 0 rg 0 0 40 40 re f", form(6, kMaskGroup, "/H gs 0 g 0 0 20 40 re f"),
       30, 20, {255, 255, 255}, false, 3},
      // /SMask /None ends the mask: the second fill draws everywhere.
      {"mask ended by /None", "q /L gs 1 0 0 rg 0 0 40 40 re f Q /N gs 0 0 1 rg 25 0 15 40 re f",
       form(6, kMaskGroup, "1 g 0 0 20 40 re f"), 30, 20, {0, 0, 255}},
      // A mask and a group: the group's composite goes through the mask, at
      // the group's opacity too (Screen of red over gray at 0.5, halved again).
      {"group drawn through a luminosity mask", "0.5 g 0 0 40 40 re f /HS gs /L gs /F Do",
       form(5, "/Group << /S /Transparency /I true >>", "1 0 0 rg 0 0 40 40 re f") +
           form(6, kMaskGroup, "1 g 0 0 20 40 re f 0.5 g 20 0 20 40 re f"),
       30, 20, {159, 128, 128}, false, 2,
       "MuPDF applies the group's opacity again to what the group draws when a soft mask is set (158 and 142 "
       "where 191 and 159 are exact; poppler agrees with us)"},
  };
}

TEST(GroupPixels, HandComputedValues) {
  for (const GroupCase& c : group_cases()) {
    const testing::Raster8 ours = draw_page(page_pdf(c.content, kResources, c.objects));
    const std::array<int, 3> got = pixel(ours, c.x, c.y);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], c.expected[ch], 1) << c.name << " channel " << ch;
  }
}

TEST(GroupPixels, AgreeWithMupdfAndPoppler) {
  for (const char* tool : {"mutool", "pdftoppm"}) {
    if (!testing::have_tool(tool)) continue;
    for (const GroupCase& c : group_cases()) {
      const bool mupdf = std::string_view(tool) == "mutool";
      if (c.knockout && !mupdf) continue;
      if (c.mutool_differs && mupdf) continue;
      const std::string pdf = page_pdf(c.content, kResources, c.objects);
      testing::TempDir dir;
      const std::optional<testing::Raster8> ref = testing::render_reference(tool, pdf, false, dir.path());
      ASSERT_TRUE(ref) << tool << " did not render " << c.name;
      const testing::PixelDiff d = testing::compare_rasters(draw_page(pdf), *ref);
      EXPECT_LE(d.max_flat, mupdf ? c.mutool_flat : 2) << tool << ": " << c.name;
      EXPECT_LE(d.off_share, 0.01) << tool << ": " << c.name << " (" << d.off << " pixels off)";
    }
  }
}

}  // namespace
}  // namespace kx
