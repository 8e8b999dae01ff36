// Corpus pages of different kinds (forms and XObjects, soft masks, blend
// groups, shadings, Type 3 text, rotated pages with annotations): the kept
// recording drawn as the whole page must give the very bytes of the direct
// render. Registered twice, with a pool of one thread and with the
// machine's pool, so the bands fall differently on each road.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/shared_bytes.h"
#include "kx/core/source.h"
#include "kx/render/display_list.h"
#include "kx/render/appearance_synthesiser.h"
#include "kx/render/display_list_render.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

// Where two pixmaps of one size first differ, and how many samples do.
std::string difference(const Pixmap& a, const Pixmap& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) {
    return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  }
  uint64_t count = 0;
  std::string first;
  for (size_t i = 0; i < a.data.size(); ++i) {
    if (a.data[i] == b.data[i]) continue;
    if (count++ == 0) {
      const size_t pixel = i / a.channels;
      first = " first at (" + std::to_string(pixel % a.width) + ", " + std::to_string(pixel / a.width) + "): " +
              std::to_string(a.data[i]) + " vs " + std::to_string(b.data[i]);
    }
  }
  return count == 0 ? "" : std::to_string(count) + " samples differ," + first;
}

TEST(ListEqualsDirect, CorpusPagesDrawnWholeGiveTheDirectRendersBytes) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  const char* const files[] = {
      "pdf-lib/examples/fill_form.pdf",   // forms, soft masks, ICC colours
      "pdfcpu/testdata/VectorApple.pdf",  // shadings, blend modes, separations
      "qpdf/appearances-1-rotated.pdf",   // a rotated page, widget appearances
      "py-pdf-samples/011-google-doc-document/google-doc-document.pdf",  // Type 3 text, soft masks
      "pdfjs/issue18032.pdf",             // DeviceN, blend groups, shadings
      "pdfjs/stamps.pdf",                 // annotations, images, soft masks
  };
  // A plain scale, and an odd one with a sub-pixel offset.
  const Matrix matrices[] = {{1.5f, 0, 0, 1.5f, 0, 0}, {1.3f, 0, 0, 1.3f, 0.37f, 0.61f}};
  int checked = 0;
  for (const char* file : files) {
    const auto path = testing::corpus_dir() / file;
    if (!std::filesystem::exists(path)) continue;
    const DocPtr doc = testing::document_of_file(path);
    ASSERT_TRUE(doc) << file;
    Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
    ASSERT_TRUE(list.ok()) << file << ": " << list.error().to_string();
    for (const Matrix& m : matrices) {
      RenderOptions options;
      options.matrix = Matrix::concat(doc->page(0)->device_matrix(1), m);
      Result<Pixmap> direct = render_page_once(doc, 0, options);
      ASSERT_TRUE(direct.ok()) << file << ": " << direct.error().to_string();
      // Twice: the first draw makes the recording, the second finds it kept.
      for (int pass = 0; pass < 2; ++pass) {
        Result<Pixmap> drawn = render_display_list(*list, m, std::nullopt, RenderFlags{});
        ASSERT_TRUE(drawn.ok()) << file << ": " << drawn.error().to_string();
        EXPECT_EQ(difference(*direct, *drawn), "") << file << " at scale " << m.a << ", pass " << pass;
      }
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "none of the pages is in the corpus";
}

// A one-page document of 200 x 100 points: `content` with `resources`,
// and further objects from number 5 on.
DocPtr page_of(const std::string& content, const std::string& resources, const std::string& objects = "",
               const std::string& page_entries = "") {
  return testing::document_of_bytes(testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources +
      " /Contents 4 0 R " + page_entries + " >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n" + objects +
      "{{xref}}\n{{trailer}}\n{{startxref}}\n").bytes);
}

// A transparency group form of 200 x 100 points drawing `content`.
std::string group_form(uint32_t num, const std::string& content, const std::string& group = "/S /Transparency") {
  return "{{object " + std::to_string(num) + " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << " +
         group + " >> /Resources << /ExtGState << /H << /ca 0.6 >> >> >> /Length {{streamlen}} >>\nstream\n" +
         content + "\nendstream\nendobj\n";
}

// Pages drawn the direct way (rows appended as their bands are converted)
// and from a kept recording (bands converted into a whole pixmap) give the
// same bytes, for each kind of compositing the canvas does.
TEST(ListEqualsDirect, CompositingCasesGiveTheDirectRendersBytes) {
  const std::string two_fills = "/H gs 1 0 0 rg 10 10 120 60 re f 0 0 1 rg 60 30 120 60 re f";
  const std::string backdrop = "0.9 0.8 0.2 rg 0 0 200 50 re f ";
  struct Case {
    const char* what;
    std::string content, resources, objects;
  };
  const Case cases[] = {
      {"opaque page", "0.2 0.4 0.8 rg 10 10 100 60 re f 1 0 0 RG 4 w 20 20 m 180 90 l S", "<< >>", ""},
      {"transparent group", "/G Do", "<< /XObject << /G 5 0 R >> >>", group_form(5, two_fills)},
      {"knockout group", "/G Do", "<< /XObject << /G 5 0 R >> >>", group_form(5, two_fills, "/S /Transparency /K true")},
      {"soft mask", "/S gs 1 0 0 rg 0 0 200 100 re f",
       "<< /ExtGState << /S << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
       group_form(5, "0.3 g 0 0 100 100 re f 0.8 g 100 0 100 100 re f")},
      {"multiply on white", "/M gs 0.5 0.7 0.9 rg 20 10 150 80 re f",
       "<< /ExtGState << /M << /BM /Multiply /ca 0.8 >> >> >>", ""},
      {"difference on a coloured backdrop", backdrop + "/M gs 0.5 0.7 0.9 rg 20 10 150 80 re f",
       "<< /ExtGState << /M << /BM /Difference >> >> >>", ""},
      {"stencil enlarged", "0 0.5 0 rg q 150 0 0 60 20 20 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>",
       testing::hex_stream_object(5, "\xA5\x3C", "/Type /XObject /Subtype /Image /ImageMask true /Width 8 "
                                                  "/Height 2 /BitsPerComponent 1")},
      {"gray image enlarged past the page", backdrop + "q 230 0 0 60 -10 20 cm /I Do Q",
       "<< /XObject << /I 5 0 R >> >>",
       testing::hex_stream_object(5, "\x10\x80\xF0\x40\x20\xA0", "/Type /XObject /Subtype /Image /Width 3 "
                                                                  "/Height 2 /ColorSpace /DeviceGray "
                                                                  "/BitsPerComponent 8")},
  };
  for (const Case& c : cases) {
    const DocPtr doc = page_of(c.content, c.resources, c.objects);
    ASSERT_TRUE(doc) << c.what;
    Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
    ASSERT_TRUE(list.ok()) << c.what << ": " << list.error().to_string();
    for (const float scale : {1.0f, 2.1f}) {
      const Matrix m{scale, 0, 0, scale, 0, 0};
      RenderOptions options;
      options.matrix = Matrix::concat(doc->page(0)->device_matrix(1), m);
      Result<Pixmap> direct = render_page_once(doc, 0, options);
      ASSERT_TRUE(direct.ok()) << c.what << ": " << direct.error().to_string();
      Result<Pixmap> drawn = render_display_list(*list, m, std::nullopt, RenderFlags{});
      ASSERT_TRUE(drawn.ok()) << c.what << ": " << drawn.error().to_string();
      EXPECT_EQ(difference(*direct, *drawn), "") << c.what << " at scale " << scale;
      EXPECT_NE(std::count(direct->data.begin(), direct->data.end(), uint8_t{255}), ptrdiff_t(direct->data.size()))
          << c.what << " draws something";
    }
  }
}

// A mesh past the mesh byte limit is read again from its data by each band
// on both roads (from the marks of its chunks): a grid of 64 x 32 Coons
// patches in their own colours over the page gives the direct render's
// bytes from a kept recording, and its last patch shows on both.
TEST(ListEqualsDirect, MeshesDrawnFromTheirDataGiveTheDirectRendersBytes) {
  constexpr int kColumns = 64, kRows = 32;
  // Grid point g of 3 x cells along a side, as an 8-bit coordinate.
  auto at = [](int g, int cells) { return static_cast<char>(255 * g / (3 * cells)); };
  std::string data;
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kColumns; ++i) {
      data += '\0';
      const int pts[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
      for (const auto& q : pts) data += {at(3 * i + q[0], kColumns), at(3 * j + q[1], kRows)};
      for (int k = 0; k < 4; ++k) data += {static_cast<char>(4 * i), static_cast<char>(8 * j), '\x80'};
    }
  }
  const std::string mesh = testing::hex_stream_object(
      5, data, "/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
               "/Decode [0 200 0 100 0 1 0 1 0 1]");
  Limits limits;
  limits.mesh_byte_limit = 4096;  // a few patches kept: the rest is read again
  const DocPtr doc = testing::document_of_bytes(
      testing::PdfFixture::from_template(
          "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
          "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Shading << /S 5 0 R "
          ">> >> /Contents 4 0 R >> endobj\n"
          "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n/S sh\nendstream\nendobj\n" + mesh +
          "{{xref}}\n{{trailer}}\n{{startxref}}\n")
          .bytes,
      limits);
  ASSERT_TRUE(doc);
  Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
  ASSERT_TRUE(list.ok()) << list.error().to_string();
  for (const float scale : {1.0f, 2.1f}) {
    const Matrix m{scale, 0, 0, scale, 0, 0};
    RenderOptions options;
    options.matrix = Matrix::concat(doc->page(0)->device_matrix(1), m);
    Result<Pixmap> direct = render_page_once(doc, 0, options);
    ASSERT_TRUE(direct.ok()) << direct.error().to_string();
    Result<Pixmap> drawn = render_display_list(*list, m, std::nullopt, RenderFlags{});
    ASSERT_TRUE(drawn.ok()) << drawn.error().to_string();
    EXPECT_EQ(difference(*direct, *drawn), "") << "at scale " << scale;
    // The last patch, (196.9, 96.9) to (200, 100): the page's top right.
    const auto x = static_cast<size_t>(198.5f * scale), y = static_cast<size_t>(1.5f * scale);
    const uint8_t* px = direct->data.data() + y * direct->stride + x * direct->channels;
    EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{252, 248, 128})) << "at scale " << scale;
  }
}

// Annotations without an appearance: the registered synthesiser's
// appearance (with resources of its own) is drawn the same on both roads;
// what it declines is drawn from the renderer's own synthesis on both, and a
// stored appearance is never handed to it.
TEST(ListEqualsDirect, AnnotationsWithoutAppearanceDrawTheSynthesisersOnBothRoads) {
  std::mutex asked_mutex;
  std::vector<std::optional<ObjRef>> asked;
  // Squares and circles become half-transparent blue; lines are declined.
  register_appearance_synthesiser(std::make_shared<const AppearanceSynthesiser>(
      [&](const Document& doc, const AppearanceAsk& ask, const Dict& annot) -> std::optional<SynthesisedAppearance> {
        EXPECT_EQ(ask.page_index, 0u);
        // Both roads hand on the page's revision, read before asking.
        EXPECT_EQ(ask.page_revision, doc.page_revision(0));
        {
          const std::lock_guard lock(asked_mutex);
          asked.push_back(ask.reference);
        }
        Result<Object> subtype = doc.get_resolved(annot, "Subtype");
        if (!subtype || subtype->is_name("Line")) return std::nullopt;
        const std::optional<Rect> r = doc.get_resolved(annot, "Rect")->as_rect();
        if (!r) return std::nullopt;
        SynthesisedAppearance ap;
        ap.bbox = {r->x0, r->y0, r->x1, r->y1};
        Dict gs;
        gs.set("ca", Object::from_f32(0.5f));
        Dict states;
        states.set("GS0", Object::from_dict(std::move(gs)));
        Dict resources;
        resources.set("ExtGState", Object::from_dict(std::move(states)));
        ap.resources = std::move(resources);
        const std::string content = "/GS0 gs 0 0 1 rg " + std::to_string(r->x0) + " " + std::to_string(r->y0) + " " +
                                    std::to_string(r->x1 - r->x0) + " " + std::to_string(r->y1 - r->y0) + " re f\n";
        ap.content.assign(content.begin(), content.end());
        return ap;
      }));
  const std::string objects =
      "{{object 5 0}} << /Type /Annot /Subtype /Square /Rect [10 10 60 60] /C [1 0 0] /F 16 >> endobj\n"
      "{{object 6 0}} << /Type /Annot /Subtype /Line /Rect [100 20 190 80] /L [100 20 190 80] /C [0 0 0] >> endobj\n"
      "{{object 7 0}} << /Type /Annot /Subtype /Square /Rect [70 60 95 90] /AP << /N 8 0 R >> >> endobj\n"
      "{{object 8 0}} << /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length {{streamlen}} >>\nstream\n"
      "0 1 0 rg 0 0 1 1 re f\nendstream\nendobj\n";
  const std::string annots = "/Annots [5 0 R 6 0 R << /Type /Annot /Subtype /Circle /Rect [120 10 180 50] >> 7 0 R]";
  for (const char* rotate : {"", "/Rotate 90"}) {
    const DocPtr doc = page_of("0.9 g 0 0 200 100 re f", "<< >>", objects, annots + " " + rotate);
    ASSERT_TRUE(doc) << rotate;
    asked.clear();
    Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
    ASSERT_TRUE(list.ok()) << rotate << ": " << list.error().to_string();
    RenderOptions options;
    options.matrix = doc->page(0)->device_matrix(1);
    Result<Pixmap> direct = render_page_once(doc, 0, options);
    ASSERT_TRUE(direct.ok()) << rotate << ": " << direct.error().to_string();
    Result<Pixmap> drawn = render_display_list(*list, Matrix{}, std::nullopt, RenderFlags{});
    ASSERT_TRUE(drawn.ok()) << rotate << ": " << drawn.error().to_string();
    EXPECT_EQ(difference(*direct, *drawn), "") << rotate;
    // Each road asked once for each annotation without one, the direct
    // dictionary without a reference; drawing the list asked nothing more.
    const std::vector<std::optional<ObjRef>> each{ObjRef{5, 0}, ObjRef{6, 0}, std::nullopt};
    std::vector<std::optional<ObjRef>> twice = each;
    twice.insert(twice.end(), each.begin(), each.end());
    EXPECT_EQ(asked, twice) << rotate;
    if (*rotate == '\0') {
      // The square shows the synthesiser's blue over the grey page, not
      // the red border of the renderer's own synthesis; the declined line
      // is still drawn (black) by it.
      const uint8_t* square = direct->row(100 - 35).data() + 35 * direct->channels;
      EXPECT_LT(square[0], 140);
      EXPECT_GT(square[2], 200);
      uint8_t darkest = 255;
      for (uint32_t y = 45; y < 55; ++y) darkest = std::min(darkest, direct->row(y)[145 * direct->channels]);
      EXPECT_LT(darkest, 100);
    }
  }
  register_appearance_synthesiser(nullptr);
}

}  // namespace
}  // namespace kx
