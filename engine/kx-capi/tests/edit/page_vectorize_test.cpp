// Text turned into outlines through the public header, on corpus pages and
// a small fixture: no font or text left for pdffonts and pdftotext, the
// page drawn as before, one undo step, shared appearances left alone.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/page_edits.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace page_vectorize_test {
namespace {

using kx::testing::Raster8;
using kx::testing::TempDir;

// What a tool prints for one page (from 1) of the file; `after` follows the
// file's name.
std::string tool_page(const std::string& tool, const std::string& pdf, int page, std::vector<std::string> after = {}) {
  std::vector<std::string> argv{tool, "-f", std::to_string(page), "-l", std::to_string(page), pdf};
  argv.insert(argv.end(), after.begin(), after.end());
  const auto out = kx::testing::run_tool(argv);
  return out ? out->out : std::string("(failed)");
}

bool only_space(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f") == std::string::npos;
}

// The page drawn at 1.5 pixels a point, anti-aliased or not.
Raster8 drawn_page(KxDocument* doc, int page, bool anti_alias) {
  if (anti_alias) return rendered(doc, page, 1.5f);
  const KxMatrix scale{1.5f, 0, 0, 1.5f, 0, 0};
  KxPixmap pix{};
  EXPECT_EQ(kx_doc_render(doc, page, &scale, nullptr, 0x08, nullptr, &pix), 0) << kx_last_error();
  Raster8 out = raster_of(pix);
  kx_free_pixmap(&pix);
  return out;
}

struct CorpusPage {
  const char* file;
  int page;  // from 0
  // The share of pixels allowed off when anti-aliased. Glyph masks are
  // placed on the renderer's sub-pixel grid (whole pixels up and down for
  // upright text, as pdftoppm and mutool place theirs), outlines where they
  // fall, so a page of small text differs along every glyph edge: drawn
  // with glyphs at exact places the outlined page is within 0.01% of the
  // text. Ghostscript's outlined copy of the first page below differs from
  // the text by 3 to 5% in pdftoppm and mutool.
  double off_share;
  // Held to the text without anti-aliasing too (the slowest page to draw
  // below is not).
  bool aliased = true;
};

class VectorizeCorpus : public ::testing::TestWithParam<CorpusPage> {};

TEST_P(VectorizeCorpus, NoFontOrTextLeftAndThePageDrawsAsBefore) {
  for (const char* tool : {"pdffonts", "pdftotext", "qpdf"})
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " missing";
  const CorpusPage c = GetParam();
  OwnedDoc doc = open_corpus(c.file);
  ASSERT_TRUE(doc);
  const Raster8 before = drawn_page(doc.get(), c.page, true);
  const Raster8 before_aliased = c.aliased ? drawn_page(doc.get(), c.page, false) : Raster8{};
  ASSERT_EQ(kx_doc_page_vectorize(doc.get(), c.page), 0) << kx_last_error();
  char* label = kx_doc_history_label(doc.get(), -1);
  EXPECT_STREQ(label, "Convert text to outlines");
  kx_free_text(label);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);

  const kx::testing::PixelDiff diff = kx::testing::compare_rasters(drawn_page(doc.get(), c.page, true), before);
  EXPECT_LE(diff.off_share, c.off_share) << c.file << ": " << diff.off << " pixels off";
  EXPECT_EQ(diff.max_flat, 0) << c.file;
  // Without anti-aliasing glyphs are filled as paths where they fall: every
  // glyph's place, size, slant and shape shows at the pixel.
  if (c.aliased) {
    const kx::testing::PixelDiff aliased =
        kx::testing::compare_rasters(drawn_page(doc.get(), c.page, false), before_aliased);
    EXPECT_LE(aliased.off_share, 0.01) << c.file << ": " << aliased.off << " pixels off without anti-aliasing";
  }

  TempDir dir;
  const std::string out = saved_checked(doc.get(), dir, "outlined.pdf");
  const std::string fonts = tool_page("pdffonts", out, c.page + 1);
  // Two header lines and nothing under them.
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2) << fonts;
  EXPECT_TRUE(only_space(tool_page("pdftotext", out, c.page + 1, {"-"}))) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Pages, VectorizeCorpus,
                         ::testing::Values(CorpusPage{"pdfjs/tracemonkey.pdf", 0, 0.04},
                                           CorpusPage{"pdfminer/font-size-test.pdf", 0, 0.01},
                                           CorpusPage{"verapdf/PDF_UA-1/7.21.7-t01-pass-a.pdf", 0, 0.01},
                                           CorpusPage{"pdfcpu/samples/grid/GridFromPDF.pdf", 0, 0.01, false},
                                           // Small text in many sizes, and Arabic.
                                           CorpusPage{"pdfjs/chrome-text-selection-markedContent.pdf", 0, 0.06},
                                           CorpusPage{"pdfjs/ThuluthFeatures.pdf", 0, 0.03},
                                           // Japanese set vertically, and Korean.
                                           CorpusPage{"pdfjs/vertical.pdf", 0, 0.02},
                                           CorpusPage{"verapdf/TWG_test_files/TWG_test_suite_A025-pdfa2-pass-a.pdf", 0,
                                                      0.02}));

// Renderers that draw glyphs and paths apart see our outlined page as they
// see Ghostscript's: tracemonkey's first page at 150 dpi differs from the
// original in pdftoppm and mutool by no more than Ghostscript's outlined
// copy of it does (plus a tenth of a percent).
TEST(Vectorize, ReferenceRenderersSeeOurOutlinesAsGhostscripts) {
  for (const char* tool : {"gs", "pdftoppm", "mutool", "qpdf"})
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " missing";
  const std::string original = (kx::testing::corpus_dir() / "pdfjs/tracemonkey.pdf").string();
  TempDir dir;
  const std::string theirs = dir.file("gs.pdf").string();
  const auto gs = kx::testing::run_tool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                         "-dNoOutputFonts", "-dFirstPage=1", "-dLastPage=1",
                                         "-sOutputFile=" + theirs, original});
  ASSERT_TRUE(gs && gs->exit_code == 0);
  OwnedDoc doc = open_corpus("pdfjs/tracemonkey.pdf");
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_page_vectorize(doc.get(), 0), 0) << kx_last_error();
  const std::string ours = saved_checked(doc.get(), dir, "ours.pdf");
  for (const char* tool : {"pdftoppm", "mutool"}) {
    const auto before = kx::testing::render_reference_page(tool, original, 1, 150, true, dir.path());
    const auto after_ours = kx::testing::render_reference_page(tool, ours, 1, 150, true, dir.path());
    const auto after_theirs = kx::testing::render_reference_page(tool, theirs, 1, 150, true, dir.path());
    ASSERT_TRUE(before && after_ours && after_theirs) << tool;
    const double ours_off = kx::testing::compare_rasters(*after_ours, *before).off_share;
    const double theirs_off = kx::testing::compare_rasters(*after_theirs, *before).off_share;
    EXPECT_LE(ours_off, theirs_off + 0.001) << tool << ": ours " << ours_off << ", Ghostscript's " << theirs_off;
  }
}

// A page of some 600 glyphs in one font: each glyph's path is written once,
// in its form, and each use is a line that draws it. Saved, the outlined
// file is 20 KB larger than the file saved as it was; with a path for
// every use it was 110 KB larger.
TEST(Vectorize, EachGlyphIsWrittenOnceForAllItsUses) {
  for (const char* tool : {"pdffonts", "pdftotext", "qpdf"})
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " missing";
  OwnedDoc doc = open_corpus("pdfjs/xfa_filled_imm1344e.pdf");
  ASSERT_TRUE(doc);
  TempDir dir;
  const auto saved = [&](const char* name) {
    const std::string path = dir.file(name).string();
    EXPECT_EQ(kx_doc_save(doc.get(), path.c_str(), "garbage=yes,signatures=drop"), 0) << kx_last_error();
    const auto check = kx::testing::run_tool({"qpdf", "--check", path});
    EXPECT_TRUE(check && (check->exit_code == 0 || check->exit_code == 3)) << name;
    return path;
  };
  const std::string plain = saved("plain.pdf");
  const Raster8 before = drawn_page(doc.get(), 0, false);
  ASSERT_EQ(kx_doc_page_vectorize(doc.get(), 0), 0) << kx_last_error();
  const std::string outlined = saved("outlined.pdf");
  EXPECT_LE(std::filesystem::file_size(outlined), std::filesystem::file_size(plain) + 48 * 1024);
  // Drawn where the text was (glyphs filled where they fall).
  EXPECT_LE(kx::testing::compare_rasters(drawn_page(doc.get(), 0, false), before).off_share, 0.01);

  // Fewer forms than the font has printable codes, one use per glyph shown.
  const std::string content = page_contents(doc.get(), 0);
  std::set<std::string> forms;
  size_t uses = 0;
  for (size_t at = content.find("/KxG_"); at != std::string::npos; at = content.find("/KxG_", at + 1)) {
    forms.insert(content.substr(at, content.find(' ', at) - at));
    ++uses;
  }
  EXPECT_LT(forms.size(), 96u);
  EXPECT_GT(uses, 500u);
  EXPECT_EQ(content.find("\nf\n"), std::string::npos);

  const std::string fonts = tool_page("pdffonts", outlined, 1);
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2) << fonts;
  EXPECT_TRUE(only_space(tool_page("pdftotext", outlined, 1, {"-"})));
}

// Two pages whose annotations share one appearance stream with text.
std::string shared_appearance_pdf() {
  const std::string ap = "BT /F1 12 Tf 2 4 Td (Stamp) Tj ET";
  const std::string page_content = "BT /F1 24 Tf 20 150 Td (Hello) Tj ET";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 "
             "/Resources << /Font << /F1 5 0 R >> >> >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 8 0 R "
             "/Annots [6 0 R] >> endobj\n"
             "{{object 4 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 8 0 R "
             "/Annots [7 0 R] >> endobj\n"
             "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
             "{{object 6 0}} << /Type /Annot /Subtype /Stamp /Rect [10 10 90 40] /AP << /N 9 0 R >> >> endobj\n"
             "{{object 7 0}} << /Type /Annot /Subtype /Stamp /Rect [10 10 90 40] /AP << /N 9 0 R >> >> endobj\n"
             "{{object 8 0}} << /Length " + std::to_string(page_content.size()) + " >>\nstream\n" + page_content +
             "\nendstream\nendobj\n"
             "{{object 9 0}} << /Type /XObject /Subtype /Form /BBox [0 0 80 30] "
             "/Resources << /Font << /F1 5 0 R >> >> /Length " + std::to_string(ap.size()) + " >>\nstream\n" + ap +
             "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// The annotation's /N appearance as the object number it refers to.
int normal_appearance(KxDocument* doc, int annot_num) {
  const OwnedObj annot(kx_obj_new_ref(doc, annot_num, 0));
  const OwnedObj n = at(annot.get(), "AP/N");
  return n ? kx_obj_num(n.get()) : 0;
}

TEST(Vectorize, SharedAppearancesAreCopiedAndUndoTakesTheStepBack) {
  OwnedDoc doc = open_bytes(shared_appearance_pdf());
  ASSERT_TRUE(doc);
  const std::string content = page_contents(doc.get(), 0);
  ASSERT_EQ(kx_doc_page_vectorize(doc.get(), 0), 0) << kx_last_error();
  const int copied = normal_appearance(doc.get(), 6);
  EXPECT_NE(copied, 9);
  EXPECT_EQ(normal_appearance(doc.get(), 7), 9);
  // The copy draws its text as paths and needs no font.
  const OwnedObj copy(kx_doc_object(doc.get(), copied, 0));
  KxBuffer data{};
  ASSERT_EQ(kx_stream_data(copy.get(), &data), 0) << kx_last_error();
  const std::string drawn(reinterpret_cast<const char*>(data.data), data.len);
  kx_free_buffer(&data);
  EXPECT_EQ(drawn.find("Tj"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("\nf\n"), std::string::npos) << drawn;
  const OwnedObj font = at(copy.get(), "Resources/Font");
  EXPECT_TRUE(!font || kx_obj_is_null(font.get())) << text_of(copy.get());
  EXPECT_EQ(page_contents(doc.get(), 1), content);
  EXPECT_EQ(page_contents(doc.get(), 0).find("Tj"), std::string::npos);

  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(normal_appearance(doc.get(), 6), 9);
  EXPECT_EQ(page_contents(doc.get(), 0), content);
  EXPECT_EQ(kx_doc_can_undo(doc.get()), 0);
}

// Inside one caller operation the second page reuses the first's copy.
TEST(Vectorize, PagesOfOneOperationShareOneCopyOfASharedAppearance) {
  OwnedDoc doc = open_bytes(shared_appearance_pdf());
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "Outline document"), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_page_vectorize(doc.get(), 0), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_page_vectorize(doc.get(), 1), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0) << kx_last_error();
  const int copied = normal_appearance(doc.get(), 6);
  EXPECT_NE(copied, 9);
  EXPECT_EQ(normal_appearance(doc.get(), 7), copied);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  // A later operation makes copies of its own.
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_page_vectorize(doc.get(), 1), 0) << kx_last_error();
  EXPECT_NE(normal_appearance(doc.get(), 7), 9);
  EXPECT_EQ(normal_appearance(doc.get(), 6), 9);
}

TEST(Vectorize, APageOutOfRangeChangesNothing) {
  OwnedDoc doc = open_bytes(shared_appearance_pdf());
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_doc_page_vectorize(doc.get(), 2), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: page 2 out of range (document has 2 pages)");
  EXPECT_EQ(kx_doc_page_vectorize(nullptr, 0), 10);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
}

}  // namespace
}  // namespace page_vectorize_test
}  // namespace kx::capi_test
