// Redaction calls through the C interface at their edges: refusals that
// must leave the document exactly as it was (no step, no new object, no
// mark), a text-only redaction that leaves annotations and the look of the
// page alone (content under a tiny matrix included), and a rotated page
// losing what the same page unrotated loses.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "blanked_pixels.h"
#include "evidence_page.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_writer.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"
#include "redaction_peers.h"

namespace kx::capi_test {
namespace {

// A 300 x 300 page: its content streams (dictionary entries and data) are
// objects 4.., its annotations follow them, then other objects.
struct SmallPage {
  std::vector<std::pair<std::string, std::string>> streams;
  std::vector<std::string> annots;
  std::string resources = {};  // besides the font F1
  std::vector<std::string> objects = {};
};

std::string small_page_pdf(const SmallPage& page) {
  kx::testing::PdfWriter w;
  const auto n = static_cast<uint32_t>(page.streams.size());
  std::string contents, annots;
  for (uint32_t i = 0; i < n; ++i) contents += std::to_string(4 + i) + " 0 R ";
  for (size_t i = 0; i < page.annots.size(); ++i) annots += std::to_string(4 + n + i) + " 0 R ";
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 << /Type /Font "
              "/Subtype /Type1 /BaseFont /Helvetica >> >> " + page.resources + " >> /Contents [" + contents +
              "] /Annots [" + annots + "] >>");
  uint32_t next = 4;
  for (const auto& [entries, data] : page.streams) w.object(next++, stream_body(entries, data));
  for (const std::string& annot : page.annots) w.object(next++, annot);
  for (const std::string& object : page.objects) w.object(next++, object);
  return w.finish();
}

const std::string kText = "BT /F1 12 Tf 20 200 Td (Account 1234567) Tj ET";
const std::string kRedact = "<< /Type /Annot /Subtype /Redact /Rect [100 195 180 215] >>";
const std::string kHighlight =
    "<< /Type /Annot /Subtype /Highlight /Rect [20 195 120 215] /QuadPoints [20 215 120 215 20 195 120 195] "
    "/C [1 1 0] >>";

std::vector<unsigned> annot_ids(KxDocument* doc) {
  std::vector<unsigned> ids(16);
  const int n = kx_page_annots(doc, 0, ids.data(), 16);
  ids.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return ids;
}

std::string page_content(KxDocument* doc) {
  KxBuffer buffer{};
  if (kx_doc_page_contents(doc, 0, &buffer) != 0) return "(unreadable: " + last_error() + ")";
  std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.len);
  kx_free_buffer(&buffer);
  return bytes;
}

// What a refused call must leave as it found it.
struct DocState {
  int steps, objects, incremental, revision;
  std::vector<unsigned> annots;
  size_t content_hash;

  bool operator==(const DocState&) const = default;
};

DocState state_of(KxDocument* doc) {
  return {kx_doc_history_count(doc), kx_doc_object_count(doc), kx_doc_can_save_incrementally(doc),
          kx_doc_revision(doc), annot_ids(doc), std::hash<std::string>()(page_content(doc))};
}

// The content of 50,000,001 operators: one more than a redaction reads.
std::string too_many_operators() {
  std::string content;
  content.reserve(100'000'002);
  for (int i = 0; i < 50'000'001; ++i) content += "n\n";
  return kx::testing::zlib_deflate(content);
}

TEST(RedactionEdges, RefusalsLeaveTheDocumentAsItWas) {
  struct Case {
    const char* what;
    SmallPage page;
    // The call, with the ids of the page's annotations.
    std::function<int(KxDocument*, const std::vector<unsigned>&)> call;
    int result;
    const char* error;
  };
  const auto apply_page = [](KxDocument* doc, const std::vector<unsigned>&) {
    return kx_page_apply_redactions(doc, 0, KX_REDACT_BOX_IMAGES | KX_REDACT_PATHS);
  };
  const Case cases[] = {
      {"a page without Redact marks", {{{"", kText}}, {kHighlight}}, apply_page, 0, ""},
      {"a Highlight applied as a mark",
       {{{"", kText}}, {kHighlight}},
       [](KxDocument* doc, const std::vector<unsigned>& ids) {
         return kx_annot_apply_redaction(doc, 0, static_cast<int>(ids.at(0)), 0);
       },
       10,
       "invalid argument: not a Redact annotation"},
      {"content of 50,000,001 operators",
       {{{"/Filter /FlateDecode", too_many_operators()}}, {kRedact}},
       apply_page,
       -5,
       "limit exceeded: content too long to redact"},
      {"a second content stream that does not inflate",
       {{{"", kText}, {"/Filter /FlateDecode", "this is not deflate data"}}, {kRedact}},
       apply_page,
       -2,
       "syntax error: page content that cannot be read whole cannot be redacted"},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(small_page_pdf(c.page));
    ASSERT_TRUE(doc) << c.what;
    const DocState before = state_of(doc.get());
    EXPECT_EQ(before.incremental, 1) << c.what;
    EXPECT_EQ(c.call(doc.get(), before.annots), c.result) << c.what;
    EXPECT_EQ(last_error(), c.error) << c.what;
    EXPECT_TRUE(state_of(doc.get()) == before) << c.what << ": the document changed";
  }
}

// Page 1 of the bytes as pdftoppm draws it without annotations.
std::optional<kx::testing::Raster8> drawn(const std::string& bytes, const char* name) {
  const kx::testing::TempDir dir;
  const std::filesystem::path file = dir.file(name);
  kx::testing::write_file(file, bytes);
  return kx::testing::render_reference_page("pdftoppm", file, 1, 72, false, dir.path());
}

// Text only, over a spot where nothing is drawn but a square comment: the
// mark goes, the square stays, no overlay is painted, and content drawn
// under a matrix of 4e-6 (written back by the rewrite) looks as it did.
TEST(RedactionEdges, TextOnlyKeepsAnnotationsAndTheLookOfThePage) {
  if (!kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  const std::string tiny =
      "q 0.000004 0 0 0.000004 0 0 cm 0 0 1 rg 12500000 12500000 25000000 25000000 re f "
      "BT /F1 3000000 Tf 5000000 50000000 Td (Drawn at a tiny scale) Tj ET Q";
  const std::string source = small_page_pdf(
      {{{"", tiny}},
       {"<< /Type /Annot /Subtype /Square /Rect [200 200 280 280] /C [1 0 0] >>",
        "<< /Type /Annot /Subtype /Redact /Rect [210 210 270 270] /IC [0 0 0] /OverlayText (X) >>"}});
  OwnedDoc doc = open_bytes(source);
  ASSERT_TRUE(doc);
  const std::vector<unsigned> ids = annot_ids(doc.get());
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_EQ(kx_page_apply_redactions(doc.get(), 0, KX_REDACT_TEXT_ONLY), 1) << last_error();
  EXPECT_EQ(annot_ids(doc.get()), std::vector<unsigned>{ids[0]});
  const auto before = drawn(source, "before.pdf");
  const auto after = drawn(saved_bytes(doc.get()), "after.pdf");
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->px, before->px) << page_content(doc.get());
}

// A Redact mark over exactly the area (one quad).
std::string mark_over(const PageRect& r) {
  const auto n = [](float v) { return std::to_string(v) + " "; };
  return "<< /Type /Annot /Subtype /Redact /Rect [" + n(r.x0) + n(r.y0) + n(r.x1) + n(r.y1) + "] /QuadPoints [" +
         n(r.x0) + n(r.y1) + n(r.x1) + n(r.y1) + n(r.x0) + n(r.y0) + n(r.x1) + n(r.y0) + "] >>";
}

// Areas that a sample grid over the image's square would misjudge: a
// strip across the whole image between the grid's rows, and an area over
// all of the image but a sliver. Either way exactly the pixels whose
// centres lie in the area are blanked, and the rest stay.
TEST(RedactionEdges, ImagesUnderAThinStripOrAnAlmostWholeArea) {
  if (!have_peer_tools()) GTEST_SKIP() << "qpdf, poppler-utils or mutool missing";
  struct Case {
    const char* what;
    PlacedImage image;
    PageRect area;
    int covered;
  };
  const Case cases[] = {
      {"a strip across the whole image", {"strip", {0, 0, 300, 300}, 100, 100, 1, ImageRole::Colour, 0},
       {0, 125, 300, 140}, 5 * 100},
      {"all of the image but three columns", {"sliver", {50, 50, 250, 250}, 100, 100, 1, ImageRole::Colour, 0},
       {55.5f, 40, 260, 260}, 97 * 100},
  };
  std::string samples;
  for (int i = 0; i < 100 * 100; ++i) samples.push_back(static_cast<char>(30 + (i % 100 + 2 * (i / 100)) % 200));
  const std::string image = stream_body(
      "/Type /XObject /Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8", samples);
  for (const Case& c : cases) {
    const PageRect& r = c.image.placed;
    const std::string draw = "q " + std::to_string(r.x1 - r.x0) + " 0 0 " + std::to_string(r.y1 - r.y0) + " " +
                             std::to_string(r.x0) + " " + std::to_string(r.y0) + " cm /Im Do Q";
    // Objects: 4 the content, 5 the mark, 6 the image.
    const std::string source = small_page_pdf({{{"", draw}}, {mark_over(c.area)}, "/XObject << /Im 6 0 R >>", {image}});
    OwnedDoc doc = open_bytes(source);
    ASSERT_TRUE(doc);
    ASSERT_EQ(kx_page_apply_redactions(doc.get(), 0, 0), 1) << c.what << ": " << last_error();
    const kx::testing::TempDir dir;
    kx::testing::write_file(dir.file("before.pdf"), source);
    kx::testing::write_file(dir.file("after.pdf"), saved_bytes(doc.get()));
    const auto before = pdfimages_png(dir.file("before.pdf"), {1});
    const auto after = pdfimages_png(dir.file("after.pdf"), {1});
    ASSERT_TRUE(before.size() == 1 && before[0]) << c.what;
    if (after.size() != 1 || !after[0]) {
      ADD_FAILURE() << c.what << ": the image is gone";
      continue;
    }
    const BlankedPixels result =
        blanked_pixels(*before[0], *after[0], c.image, [&](float x, float y) { return c.area.contains(x, y); }, 0);
    EXPECT_EQ(result.covered, c.covered) << c.what;
    EXPECT_EQ(result.wrong, 0) << c.what;
  }
}

TEST(RedactionEdges, ARotatedPageLosesWhatTheUprightOneLoses) {
  std::vector<std::string> contents;
  for (const int rotate : {0, 90}) {
    OwnedDoc doc = open_bytes(evidence_pdf(rotate));
    ASSERT_TRUE(doc);
    ASSERT_EQ(kx_page_apply_redactions(doc.get(), 0, KX_REDACT_BOX_IMAGES | KX_REDACT_PATHS), 1) << last_error();
    EXPECT_EQ(annot_ids(doc.get()).size(), 2u) << "rotated " << rotate;
    contents.push_back(page_content(doc.get()));
  }
  EXPECT_EQ(contents[1], contents[0]);
  EXPECT_EQ(contents[0].find("1234567"), std::string::npos) << contents[0];
}

}  // namespace
}  // namespace kx::capi_test
