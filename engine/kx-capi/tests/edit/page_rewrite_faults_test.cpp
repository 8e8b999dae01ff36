// Pages the whole-page rewrites once got wrong, as small fixtures: text
// whose font the renderer finds only through its stand-in must still be
// outlined, and the glyph procedures of Type 3 fonts must turn gray.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/page_edits.h"
#include "../support/rasters.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace page_rewrite_faults_test {
namespace {

using kx::testing::Raster8;
using kx::testing::TempDir;

std::string stream_object(int num, const std::string& dict_entries, const std::string& data) {
  return "{{object " + std::to_string(num) + " 0}} << " + dict_entries + " /Length {{streamlen}} >>\nstream\n" +
         data + "\nendstream\nendobj\n";
}

// One 200 x 100 page (object 3, content object 4) under a Pages node with
// `tree_resources`; objects from 5 are the caller's.
std::string one_page_pdf(const std::string& tree_resources, const std::string& page_entries,
                         const std::string& content, const std::string& objects) {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 " + tree_resources + " >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R " +
             page_entries + " >> endobj\n" + stream_object(4, "", content) + objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

size_t dark_pixels(const Raster8& im) {
  size_t n = 0;
  for (size_t i = 0; i < im.px.size(); i += im.channels) n += im.px[i] < 128;
  return n;
}

const std::string kCourier = "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Courier >> endobj\n";
const std::string kHello = "BT /F1 40 Tf 10 30 Td (Hello) Tj ET";
// A form whose resources hold no font, though it names one.
const std::string kFontlessForm =
    stream_object(6, "/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Resources << >>", kHello);

struct StandInCase {
  const char* why;
  std::string pdf;
};

// The renderer draws text whose font it cannot find or load in Times-Roman;
// the outlines must be those glyphs, not nothing.
TEST(PageRewriteFaults, VectorizeOutlinesTextTheRendererDrawsInItsStandInFont) {
  const StandInCase cases[] = {
      {"a form with empty resources, drawn from a page that has the font",
       one_page_pdf("", "/Resources << /Font << /F1 5 0 R >> /XObject << /Fm 6 0 R >> >>", "/Fm Do",
                    kCourier + kFontlessForm)},
      {"an appearance stream with empty resources",
       one_page_pdf("", "/Resources << /Font << /F1 5 0 R >> >> /Annots [7 0 R]", "",
                    kCourier + kFontlessForm +
                        "{{object 7 0}} << /Type /Annot /Subtype /Stamp /Rect [0 0 200 100] /AP << /N 6 0 R >> "
                        ">> endobj\n")},
      {"the font only on the Pages node, the page with resources of its own",
       one_page_pdf("/Resources << /Font << /F1 5 0 R >> >>", "/Resources << /ProcSet [/PDF /Text] >>", kHello,
                    kCourier)},
      {"a font that does not load",
       one_page_pdf("", "/Resources << /Font << /F1 5 0 R >> >>", kHello,
                    "{{object 5 0}} << /Type /Font /Subtype /Type0 /BaseFont /Broken >> endobj\n")},
  };
  const bool tools = kx::testing::have_tool("pdffonts") && kx::testing::have_tool("qpdf");
  for (const StandInCase& c : cases) {
    SCOPED_TRACE(c.why);
    OwnedDoc doc = open_bytes(c.pdf);
    ASSERT_TRUE(doc);
    const Raster8 before = rendered(doc.get(), 0, 1);
    ASSERT_GT(dark_pixels(before), 300u) << "the renderer draws the text";
    ASSERT_EQ(kx_doc_page_vectorize(doc.get(), 0), 0) << kx_last_error();
    const Raster8 after = rendered(doc.get(), 0, 1);
    const kx::testing::PixelDiff diff = kx::testing::compare_rasters(after, before);
    // Outlines and cached glyphs differ along the edges only.
    EXPECT_LE(diff.off_share, 0.01) << diff.off << " pixels off";
    EXPECT_EQ(diff.max_flat, 0);
    EXPECT_NEAR(static_cast<double>(dark_pixels(after)), static_cast<double>(dark_pixels(before)),
                0.05 * static_cast<double>(dark_pixels(before)));
    EXPECT_EQ(page_contents(doc.get(), 0).find("Tj"), std::string::npos);
    if (!tools) continue;
    TempDir dir;
    const std::string out = saved_checked(doc.get(), dir, "outlined.pdf");
    const auto fonts = kx::testing::run_tool({"pdffonts", out});
    ASSERT_TRUE(fonts);
    // Two header lines and no font under them.
    EXPECT_EQ(std::count(fonts->out.begin(), fonts->out.end(), '\n'), 2) << fonts->out;
  }
}

// Each pixel's luma as one gray channel.
Raster8 luma(const Raster8& rgb) {
  Raster8 out{rgb.width, rgb.height, 1, {}};
  for (size_t i = 0; i + 2 < rgb.px.size(); i += 3)
    out.px.push_back(
        static_cast<uint8_t>(std::lround(0.299 * rgb.px[i] + 0.587 * rgb.px[i + 1] + 0.114 * rgb.px[i + 2])));
  return out;
}

// Type 3 fonts of coloured glyphs: /T3 (object 5) fills a red square with
// no resources of its own, /T3I (object 7) draws an RGB image from its own
// resources; a form shows both again under resources of its own.
std::string coloured_type3_pdf() {
  const std::string type3 =
      "/Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/Encoding << /Type /Encoding /Differences [97 /g] >> /FirstChar 97 /LastChar 97 /Widths [1000] ";
  const std::string fonts = "<< /T3 5 0 R /T3I 7 0 R >>";
  const std::string show = "BT /T3 40 Tf 10 30 Td (a) Tj /T3I 40 Tf (a) Tj ET";
  const std::string rgb = "\xFF\x00\x00\x00\x80\xFF";
  return one_page_pdf(
      "", "/Resources << /Font " + fonts + " /XObject << /Fm 10 0 R >> >>",
      show + " q 1 0 0 1 100 0 cm /Fm Do Q",
      "{{object 5 0}} << " + type3 + "/CharProcs << /g 6 0 R >> >> endobj\n" +
          stream_object(6, "", "1000 0 d0 1 0 0 rg 100 100 800 800 re f") + "{{object 7 0}} << " + type3 +
          "/CharProcs << /g 8 0 R >> /Resources << /XObject << /Im 9 0 R >> >> >> endobj\n" +
          stream_object(8, "", "1000 0 d0 q 800 0 0 800 100 100 cm /Im Do Q") +
          stream_object(9, "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8",
                        rgb) +
          stream_object(10, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font " + fonts + " >>",
                        show));
}

std::string stream_text(KxDocument* doc, int num) {
  const OwnedObj stream(kx_doc_object(doc, num, 0));
  KxBuffer data{};
  EXPECT_EQ(kx_stream_data(stream.get(), &data), 0) << kx_last_error();
  std::string out(reinterpret_cast<const char*>(data.data), data.len);
  kx_free_buffer(&data);
  return out;
}

TEST(PageRewriteFaults, RecolorTurnsTheGlyphProceduresOfType3FontsGray) {
  OwnedDoc doc = open_bytes(coloured_type3_pdf());
  ASSERT_TRUE(doc);
  const Raster8 before = rendered(doc.get(), 0, 1);
  ASSERT_GT(coloured_pixels(before), 1000u);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const Raster8 after = rendered(doc.get(), 0, 1);
  EXPECT_EQ(coloured_pixels(after), 0u);
  const kx::testing::PixelDiff diff = kx::testing::compare_rasters(first_channel(after), luma(before));
  EXPECT_EQ(diff.off, 0u);
  EXPECT_LE(diff.max_flat, 2);

  // The page and its form name gray copies; the fonts as stored keep their
  // colours for other users.
  for (const char* path : {"Resources/Font/T3", "Resources/Font/T3I", "Resources/XObject/Fm/Resources/Font/T3"}) {
    const OwnedObj page(kx_doc_page_obj(doc.get(), 0));
    const OwnedObj font = at(page.get(), path);
    ASSERT_TRUE(font) << path;
    EXPECT_GT(kx_obj_num(font.get()), 10) << path;
  }
  EXPECT_NE(stream_text(doc.get(), 6).find("1 0 0 rg"), std::string::npos);
  const OwnedObj original(kx_doc_object(doc.get(), 7, 0));
  const OwnedObj procedure = at(original.get(), "CharProcs/g");
  ASSERT_TRUE(procedure);
  EXPECT_EQ(kx_obj_num(procedure.get()), 8);

  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(coloured_pixels(rendered(doc.get(), 0, 1)), coloured_pixels(before));
}

}  // namespace
}  // namespace page_rewrite_faults_test
}  // namespace kx::capi_test
