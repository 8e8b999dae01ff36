// Inline images whose data holds bytes that look like their end, or that
// declare a wrong length, followed closely by a word with a byte past
// ASCII: the word is text and is drawn before and after each page rewrite,
// a second pass over a rewrite's own output changes nothing, and the
// reference renderers draw the rewritten page as they drew the original.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/page_edits.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"
#include "kx/testing/zlib_deflate.h"

namespace kx::capi_test {
namespace {

using namespace std::string_literals;
using kx::testing::TempDir;

const std::string kWordAfterImage = "caf\xC3\xA9";  // as UTF-8 text

// A 200 x 200 page: the image at (20, 120) sized 60 x 60, then the word in
// WinAnsi Helvetica 24 at (20, 60).
std::string page_with_inline_image(const std::string& image) {
  const std::string content =
      "q 60 0 0 60 20 120 cm BI " + image + "\nEI Q BT /F1 24 Tf 20 60 Td (caf\xE9) Tj ET";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
             "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
             "/Encoding /WinAnsiEncoding >> >> /ColorSpace << /CS0 /DeviceGray >> >> >> endobj\n"
             "{{object 4 0}} << /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
             "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

struct InlineImageCase {
  const char* why;
  std::string image;  // from the dictionary to the data's end
};

std::vector<InlineImageCase> inline_image_cases() {
  // Sixteen gray samples that hold "EI" between white space, binary after.
  const std::string samples = "\x10 EI \x80\x90\xa0 EI\n\xb0\xc0\xd0\xe0"s;
  return {
      {"deflate data with a lone EI and binary inside",
       "/W 4 /H 4 /CS /G /BPC 8 /F /Fl ID " + kx::testing::zlib_deflate(samples, 0)},
      {"unfiltered samples holding EI", "/W 4 /H 4 /CS /G /BPC 8 ID " + samples},
      {"ASCII hex", "/W 2 /H 2 /CS /G /BPC 8 /F /AHx ID 00 40\n80 C0>"},
      {"ASCII base-85", "/W 2 /H 2 /CS /G /BPC 8 /F /A85 ID !'l(M~>"},
      {"a /L shorter than the data", "/W 4 /H 4 /CS /G /BPC 8 /L 3 /F /Fl ID " + kx::testing::zlib_deflate(samples, 0)},
      {"a /L longer than the data", "/W 2 /H 2 /CS /G /BPC 8 /L 40 /F /AHx ID 00 40 80 C0>"},
      // A named colour space gives no length: the first image's end is found
      // only by the text behind it, a comment that a rewrite drops.
      {"an image ended by the scan alone, then another",
       "/W 2 /H 2 /CS /CS0 /BPC 8 ID \x10\x40\x80\xc0\nEI % " + std::string(60, 'c') +
           "\nBI /W 4 /H 4 /CS /CS0 /BPC 8 /L 16 ID " + samples},
  };
}

std::string page_text_of(KxDocument* doc) {
  KxTextPage* tp = kx_doc_text_page(doc, 0, 0);
  char* raw = tp ? kx_textpage_text(tp) : nullptr;
  const std::string out = raw ? raw : "";
  kx_free_text(raw);
  kx_textpage_free(tp);
  return out;
}

std::string pdftotext_of(const std::string& path) {
  const auto run = kx::testing::run_tool({"pdftotext", path, "-"});
  return run && run->exit_code == 0 ? run->out : "";
}

// Dark pixels where the word is drawn (rows 120..150, columns 15..90 of the
// page at 1:1, counted from the top).
size_t word_ink_of(KxDocument* doc) {
  const Raster8 page = rendered(doc, 0, 1.0f);
  size_t dark = 0;
  for (uint32_t y = 120; y < 150 && y < page.height; ++y) {
    for (uint32_t x = 15; x < 90 && x < page.width; ++x) dark += page.at(x, y)[0] < 128;
  }
  return dark;
}

// The rows of a 72 dpi gray rendering where the word lies, made white.
void blank_rows_of_word(Raster8& gray) {
  for (uint32_t y = 110; y < 160 && y < gray.height; ++y) {
    std::fill_n(gray.px.begin() + static_cast<std::ptrdiff_t>(size_t{y} * gray.width), gray.width, uint8_t{255});
  }
}

struct InlinePageRewrite {
  const char* name;
  int (*run)(KxDocument*, int);
  bool keeps_text;
};
const InlinePageRewrite kInlinePageRewrites[] = {
    {"sanitize", kx_doc_page_sanitize, true},
    {"gray", kx_doc_page_recolor_gray, true},
    {"vectorize", kx_doc_page_vectorize, false},
};

TEST(InlineImageRewrite, TheWordAfterTheImageIsTextAndDrawn) {
  const TempDir dir;
  const std::string original = dir.file("original.pdf").string();
  for (const InlineImageCase& c : inline_image_cases()) {
    OwnedDoc doc = open_bytes(page_with_inline_image(c.image));
    ASSERT_TRUE(doc) << c.why;
    EXPECT_NE(page_text_of(doc.get()).find(kWordAfterImage), std::string::npos)
        << c.why << ": " << page_text_of(doc.get());
    EXPECT_GT(word_ink_of(doc.get()), 50u) << c.why;
    // The fixture as an independent reader sees it.
    if (!kx::testing::have_tool("pdftotext")) continue;
    kx::testing::write_file(original, page_with_inline_image(c.image));
    EXPECT_NE(pdftotext_of(original).find(kWordAfterImage), std::string::npos)
        << c.why << ": " << pdftotext_of(original);
  }
}

TEST(InlineImageRewrite, EachRewriteReadsBackAsWritten) {
  const TempDir dir;
  for (const InlineImageCase& c : inline_image_cases()) {
    for (const InlinePageRewrite& r : kInlinePageRewrites) {
      const std::string at = std::string(c.why) + ", " + r.name;
      OwnedDoc doc = open_bytes(page_with_inline_image(c.image));
      Raster8 before = first_channel(rendered(doc.get(), 0, 1.0f));
      ASSERT_EQ(r.run(doc.get(), 0), 0) << at << ": " << kx_last_error();
      const std::string once = page_contents(doc.get(), 0);
      // Read back, the rewrite draws what the original drew.
      Raster8 after = first_channel(rendered(doc.get(), 0, 1.0f));
      if (!r.keeps_text) {
        blank_rows_of_word(before);
        blank_rows_of_word(after);
      }
      const kx::testing::PixelDiff diff = kx::testing::compare_rasters(after, before);
      EXPECT_LE(diff.off_share, 0.01) << at << ": " << diff.off << " pixels off";
      EXPECT_LE(diff.max_flat, 2) << at;
      EXPECT_NE(once.find("ID "), std::string::npos) << at << ": " << once;
      ASSERT_EQ(r.run(doc.get(), 0), 0) << at << ": " << kx_last_error();
      EXPECT_EQ(page_contents(doc.get(), 0), once) << at;
      EXPECT_GT(word_ink_of(doc.get()), 50u) << at;
      if (!r.keeps_text) continue;
      EXPECT_NE(page_text_of(doc.get()).find(kWordAfterImage), std::string::npos)
          << at << ": " << page_text_of(doc.get());
      if (!kx::testing::have_tool("pdftotext") || !kx::testing::have_tool("qpdf")) continue;
      const std::string saved = saved_checked(doc.get(), dir, std::string(r.name) + ".pdf");
      EXPECT_NE(pdftotext_of(saved).find(kWordAfterImage), std::string::npos) << at << ": " << pdftotext_of(saved);
    }
  }
}

// The rewritten page against the original in each reference renderer, in
// gray (the images are gray and the word black, so the gray rewrite draws
// the same). The outlined word is drawn with our font, the original with
// the renderer's own Helvetica, so for outlines the word's rows are left out.
TEST(InlineImageRewrite, ReferenceRenderersDrawTheRewriteAsTheOriginal) {
  for (const char* tool : {"mutool", "pdftoppm", "qpdf"})
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " missing";
  const TempDir dir;
  const std::string original = dir.file("original.pdf").string();
  for (const InlineImageCase& c : inline_image_cases()) {
    kx::testing::write_file(original, page_with_inline_image(c.image));
    for (const InlinePageRewrite& r : kInlinePageRewrites) {
      const std::string at = std::string(c.why) + ", " + r.name;
      OwnedDoc doc = open_bytes(page_with_inline_image(c.image));
      ASSERT_EQ(r.run(doc.get(), 0), 0) << at << ": " << kx_last_error();
      const std::string rewritten = saved_checked(doc.get(), dir, "rewritten.pdf");
      for (const char* tool : {"mutool", "pdftoppm"}) {
        auto before = kx::testing::render_reference_page(tool, original, 1, 72, true, dir.path());
        auto after = kx::testing::render_reference_page(tool, rewritten, 1, 72, true, dir.path());
        ASSERT_TRUE(before && after) << at << ", " << tool;
        if (!r.keeps_text) {
          blank_rows_of_word(*before);
          blank_rows_of_word(*after);
        }
        const kx::testing::PixelDiff diff = kx::testing::compare_rasters(*after, *before);
        EXPECT_LE(diff.off_share, 0.01) << at << ", " << tool << ": " << diff.off << " pixels off";
        EXPECT_LE(diff.max_flat, 2) << at << ", " << tool;
      }
    }
  }
}

}  // namespace
}  // namespace kx::capi_test
