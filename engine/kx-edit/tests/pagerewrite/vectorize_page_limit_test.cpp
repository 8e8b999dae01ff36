// Text as outlines is held to the page content limit the document was opened
// with: the page of outlines of exactly the limit is written and read again,
// one byte more is refused with the page, its objects, the object numbering
// and the undo history as they were. Stroked glyphs are paths of their own, written in pieces,
// several pieces for the largest page below.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/edit/outline.h"
#include "kx/edit/page_content.h"
#include "kx/edit/page_rewrite.h"
#include "kx/testing/object_document.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace vectorize_page_limit_test {
namespace {

// Page 1 shows `glyphs` copies of `glyph` in rendering mode `mode`, 50 to
// a line; page 2 one filled "x".
std::string two_pages(int mode, char glyph, int glyphs) {
  std::string content = "BT /F1 4 Tf " + std::to_string(mode) + " Tr 5 95 Td 4 TL\n";
  for (int left = glyphs; left > 0; left -= 50) content += "(" + std::string(std::min(left, 50), glyph) + ") '\n";
  content += "ET";
  return testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
             "/Resources 5 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n"
             "{{object 5 0}} << /Font << /F1 8 0 R >> >> endobj\n"
             "{{object 6 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 7 0 R "
             "/Resources 5 0 R >> endobj\n"
             "{{object 7 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 10 Tf 10 10 Td (x) Tj ET\nendstream\nendobj\n"
             "{{object 8 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::string written(const Document& doc, uint32_t num) {
  Result<Object> object = doc.object(num);
  if (!object.ok()) return "(missing)";
  Result<std::string> text = serialize_object(*object);
  return text.ok() ? *text : "(unwritable)";
}

std::vector<uint8_t> page_content(const Document& doc, uint64_t index) {
  Result<std::vector<uint8_t>> content = strict_page_content(doc, index);
  EXPECT_TRUE(content.ok()) << content.error().to_string();
  return content.ok() ? *content : std::vector<uint8_t>{};
}

// The document with page 2 outlined, one step, under a content limit.
DocPtr with_page_two_outlined(const std::string& pdf, uint64_t limit) {
  Limits limits;
  limits.byte_limit = limit;
  DocPtr doc = testing::document_of_bytes(pdf, limits);
  if (!doc) return nullptr;
  const Status status = vectorize_page(*doc, 1);
  EXPECT_TRUE(status.ok()) << status.error().to_string();
  EXPECT_EQ(doc->history_len(), 1u);
  return doc;
}

struct Case {
  const char* what;
  int mode;
  char glyph;
  int glyphs;
};

TEST(VectorizePageLimit, OutlinesUpToTheLimitAreWrittenAndOneByteMoreIsRefusedWithNothingChanged) {
  const Case cases[] = {
      {"filled: a use of the glyph's form each", 0, 'x', 200},
      {"stroked: a path each", 1, 'x', 200},
      {"stroked and large: several pieces", 1, '@', 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pdf = two_pages(c.mode, c.glyph, c.glyphs);

    // What page 1 becomes with room to spare, written whole.
    DocPtr roomy = with_page_two_outlined(pdf, Limits{}.byte_limit);
    ASSERT_TRUE(roomy);
    const std::vector<uint8_t> source = page_content(*roomy, 0);
    ASSERT_TRUE(vectorize_page(*roomy, 0).ok());
    const std::vector<uint8_t> outlined = page_content(*roomy, 0);
    ASSERT_GT(outlined.size(), source.size());
    {
      DocPtr fresh = with_page_two_outlined(pdf, Limits{}.byte_limit);
      ASSERT_TRUE(fresh);
      Result<Page> page = fresh->page(0);
      ASSERT_TRUE(page.ok());
      OutlineContext context(*fresh);
      Result<OutlinedContent> whole = outline_content(context, Bytes(source), page->resources, 0);
      ASSERT_TRUE(whole.ok());
      EXPECT_EQ(std::string(outlined.begin(), outlined.end()), whole->content) << "streamed differs from whole";
    }

    // Exactly the limit: written, and the next strict read takes it.
    DocPtr fits = with_page_two_outlined(pdf, outlined.size());
    ASSERT_TRUE(fits);
    ASSERT_TRUE(vectorize_page(*fits, 0).ok());
    EXPECT_EQ(page_content(*fits, 0), outlined);
    EXPECT_EQ(fits->history_len(), 2u);

    for (const uint64_t limit : {uint64_t{outlined.size() - 1}, uint64_t{outlined.size() / 3}}) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      if (limit < source.size()) continue;
      DocPtr doc = with_page_two_outlined(pdf, limit);
      ASSERT_TRUE(doc);
      const std::string page = written(*doc, 3);
      const uint32_t objects = doc->object_count();
      const Status status = vectorize_page(*doc, 0);
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error().kind(), ErrorKind::LimitExceeded);
      EXPECT_EQ(status.error().message(), "page 1: text as outlines would pass the page content limit of " +
                                              std::to_string(limit) + " bytes; the page is left as it was");
      EXPECT_EQ(written(*doc, 3), page);
      EXPECT_EQ(page_content(*doc, 0), source);
      // The numbers the walk took are given back: the next object takes the first of them.
      EXPECT_EQ(doc->object_count(), objects);
      EXPECT_EQ(doc->allocate_object_number(), objects + 1);
      EXPECT_EQ(doc->history_len(), 1u);
      EXPECT_EQ(doc->history_position(), 1u);
      // The step before is still the one undone.
      EXPECT_EQ(doc->history_label(0), std::optional<std::string>(kVectorizePageLabel));
      ASSERT_TRUE(doc->undo());
      EXPECT_EQ(written(*doc, 6).find("KxG"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vectorize_page_limit_test
}  // namespace kx
