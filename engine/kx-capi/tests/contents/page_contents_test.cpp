// Page contents through the public functions: reading the decoded content,
// replacing it, appending (wrapped in q/Q or not) and prepending, with the
// exact bytes each layout gives, what the page then draws, undo, and the
// checks with their codes and texts.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/refusals.h"
#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {
namespace {

// Page 1: /Contents [two streams]; page 2: no /Contents; page 3: a direct
// page dictionary in /Kids.
std::string layouts_file() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R << /Type /Page /Parent 2 0 R >>] /Count 3 "
             "/MediaBox [0 0 200 100] >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /Contents [5 0 R 6 0 R] >> endobj\n"
             "{{object 4 0}} << /Type /Page /Parent 2 0 R >> endobj\n"
             "{{object 5 0}} << /Length {{streamlen}} >>\nstream\nfirst\nendstream\nendobj\n"
             "{{object 6 0}} << /Length {{streamlen}} >>\nstream\nsecond\nendstream\nendobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::string contents(KxDocument* doc, int page) {
  KxBuffer buf{};
  if (kx_doc_page_contents(doc, page, &buf) != 0) return std::string("(failed: ") + kx_last_error() + ")";
  std::string out(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return out;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(PageContentsChecks, EachCheckReportsItsCodeAndText) {
  OwnedDoc doc = open_bytes(layouts_file());
  KxDocument* d = doc.get();
  KxBuffer buf{};
  const std::string x = "0 0 1 1 re f";
  const std::vector<Refusal> cases = {
      {"out before doc", [&] { return kx_doc_page_contents(nullptr, 0, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"read NULL doc", [&] { return kx_doc_page_contents(nullptr, 0, &buf); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"read page", [&] { return kx_doc_page_contents(d, 3, &buf); }, 10,
       "invalid argument: page 3 out of range (document has 3 pages)"},
      {"set NULL doc", [&] { return kx_doc_page_set_contents(nullptr, 0, bytes(x), x.size()); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"append page", [&] { return kx_doc_page_append_contents(d, -1, bytes(x), x.size(), 1); }, 10,
       "invalid argument: page -1 out of range (document has 3 pages)"},
      {"prepend direct page", [&] { return kx_doc_page_prepend_contents(d, 2, bytes(x), x.size()); }, 11,
       "not found: page 3 is not an indirect object"},
      {"set direct page", [&] { return kx_doc_page_set_contents(d, 2, bytes(x), x.size()); }, 11,
       "not found: page 3 is not an indirect object"},
  };
  expect_refusals(cases);
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
}

TEST(PageContents, EachEditGivesItsLayoutAndUndoesExactly) {
  OwnedDoc doc = open_bytes(layouts_file());
  KxDocument* d = doc.get();
  ASSERT_EQ(contents(d, 0), "first\nsecond");
  ASSERT_EQ(contents(d, 1), "");
  const std::string add = "0 0 1 1 re f";
  struct Case {
    const char* label;
    int page;
    std::function<int()> call;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"set page contents", 0, [&] { return kx_doc_page_set_contents(d, 0, bytes(add), add.size()); }, add},
      // A NULL pointer is no bytes whatever the length says.
      {"set page contents", 0, [&] { return kx_doc_page_set_contents(d, 0, nullptr, 100); }, ""},
      // Each stream read is joined to the next by a line feed.
      {"append page contents", 0, [&] { return kx_doc_page_append_contents(d, 0, bytes(add), add.size(), 1); },
       "q\n\nfirst\nsecond\n\nQ\n\n\n" + add},
      {"append page contents", 0, [&] { return kx_doc_page_append_contents(d, 0, bytes(add), add.size(), 0); },
       "first\nsecond\n\n" + add},
      // Nothing to wrap: no wrapper streams.
      {"append page contents", 1, [&] { return kx_doc_page_append_contents(d, 1, bytes(add), add.size(), 1); },
       "\n" + add},
      {"prepend page contents", 0, [&] { return kx_doc_page_prepend_contents(d, 0, bytes(add), add.size()); },
       add + "\n\nfirst\nsecond"},
      {"prepend page contents", 1, [&] { return kx_doc_page_prepend_contents(d, 1, bytes(add), add.size()); },
       add + "\n"},
  };
  for (const Case& c : cases) {
    const std::string before = contents(d, c.page);
    ASSERT_EQ(c.call(), 0) << c.label << ": " << kx_last_error();
    EXPECT_EQ(contents(d, c.page), c.expected) << c.label;
    EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), c.label);
    ASSERT_EQ(kx_doc_undo(d), 0);
    EXPECT_EQ(contents(d, c.page), before) << c.label;
    EXPECT_EQ(kx_doc_is_modified(d), 0) << c.label;
  }
}

// The pixel at display (x, y) of a page drawn at one pixel a point.
std::vector<uint8_t> pixel(KxDocument* doc, int page, int x, int y) {
  KxPixmap pix{};
  EXPECT_EQ(kx_render_page(doc, page, 1.0f, 0, &pix), 0) << kx_last_error();
  std::vector<uint8_t> rgb;
  if (pix.data) rgb.assign(pix.data + y * pix.stride + x * 3, pix.data + y * pix.stride + x * 3 + 3);
  kx_free_pixmap(&pix);
  return rgb;
}

TEST(PageContents, WrappingKeepsTheOldGraphicsStateOutOfTheNewContent) {
  // The old content leaves a red fill colour and a shifted origin behind.
  const std::string old_content = "1 0 0 rg 1 0 0 1 100 0 cm";
  const std::string square = "0 0 50 50 re f";
  const std::vector<uint8_t> black{0, 0, 0}, red{255, 0, 0}, white{255, 255, 255};
  for (int wrap : {0, 1}) {
    OwnedDoc doc = open_bytes(content_pages_pdf({old_content}));
    ASSERT_EQ(kx_doc_page_append_contents(doc.get(), 0, bytes(square), square.size(), wrap), 0) << kx_last_error();
    // The square's middle in display space, unshifted and shifted.
    EXPECT_EQ(pixel(doc.get(), 0, 25, 75), wrap ? black : white) << "wrap " << wrap;
    EXPECT_EQ(pixel(doc.get(), 0, 125, 75), wrap ? white : red) << "wrap " << wrap;
  }
  // Prepended content runs first, so the old content's state follows it.
  OwnedDoc doc = open_bytes(content_pages_pdf({square}));
  ASSERT_EQ(kx_doc_page_prepend_contents(doc.get(), 0, bytes(old_content), old_content.size()), 0);
  EXPECT_EQ(pixel(doc.get(), 0, 125, 75), red);
}

TEST(PageContents, AFailureInsideTheCallersOperationKeepsItOpen) {
  OwnedDoc doc = open_bytes(layouts_file());
  KxDocument* d = doc.get();
  const std::string add = "0 0 1 1 re f";
  ASSERT_EQ(kx_doc_begin_op(d, "mine"), 0);
  ASSERT_EQ(kx_doc_page_append_contents(d, 1, bytes(add), add.size(), 0), 0);
  EXPECT_EQ(kx_doc_page_append_contents(d, 2, bytes(add), add.size(), 0), 11);
  EXPECT_EQ(contents(d, 1), "\n" + add);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "mine");
}

}  // namespace
}  // namespace kx::capi_test
