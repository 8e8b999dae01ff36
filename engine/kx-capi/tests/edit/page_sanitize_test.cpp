// Sanitizing pages through the public header: one page in place as one
// step, and every page of a saved copy, the open document left alone; a
// stream that cannot be decoded fails, never leaving text out.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/page_edits.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/testing/zlib_deflate.h"

namespace kx::capi_test {
namespace {

using kx::testing::TempDir;

std::string last_label(KxDocument* doc) {
  char* text = kx_doc_history_label(doc, -1);
  std::string out = text ? text : "";
  kx_free_text(text);
  return out;
}

// The data deflated and flushed, then a block of the reserved type: a
// reader inflates the data and then fails.
std::string damaged_deflate(const std::string& data) {
  z_stream z{};
  deflateInit(&z, 6);
  std::string out(compressBound(static_cast<uLong>(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out + std::string("\x07\x00\x00", 3);
}

// One page whose content is the given streams (object 10 on), each written
// as it is or, when `deflated`, Flate-compressed, with a damaged tail when
// `damaged`.
struct StreamSpec {
  std::string data;
  bool deflated = false;
  bool damaged = false;
};
std::string page_with(const std::vector<StreamSpec>& streams, int pages = 1) {
  std::string refs, objects, kids;
  for (size_t i = 0; i < streams.size(); ++i) {
    const int num = 10 + static_cast<int>(i);
    refs += std::to_string(num) + " 0 R ";
    std::string data = streams[i].damaged    ? damaged_deflate(streams[i].data)
                       : streams[i].deflated ? kx::testing::zlib_deflate(streams[i].data)
                                             : streams[i].data;
    objects += "{{object " + std::to_string(num) + " 0}} << " + (streams[i].deflated ? "/Filter /FlateDecode " : "") +
               "/Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
  }
  for (int p = 0; p < pages; ++p) {
    kids += std::to_string(3 + p) + " 0 R ";
    objects += "{{object " + std::to_string(3 + p) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " +
               (p == 0 ? "/Contents [" + refs + "] " : "") + "/Resources << /Font << /F1 << /Type /Font " +
               "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >> endobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(PageSanitize, OnePageInPlaceAsOneStep) {
  OwnedDoc doc = open_bytes(page_with({{"q q 1 0 0 1 0 0 cm Q"}, {"0.1 0.2 0.3 0.4 RG /F1 Tf BT (x) Tj", true}}));
  const std::string before = page_contents(doc.get(), 0);
  ASSERT_EQ(kx_doc_page_sanitize(doc.get(), 0), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), 0), "q\nq\n1 0 0 1 0 0 cm\nQ\n0.2 0.3 0.4 RG\nBT\n(x) Tj\nET\nQ\n");
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  EXPECT_EQ(last_label(doc.get()), "Sanitize page");
  // Sanitized content sanitizes to itself.
  const std::string once = page_contents(doc.get(), 0);
  ASSERT_EQ(kx_doc_page_sanitize(doc.get(), 0), 0);
  EXPECT_EQ(page_contents(doc.get(), 0), once);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(page_contents(doc.get(), 0), before);
}

// A word in a string after a filtered inline image: each pass writes it
// so that the image's end is found again (no raw byte past ASCII after
// EI, where the string's byte 351 used to go raw), and the word reads as
// text every time (the font's standard encoding makes that byte Ø).
TEST(PageSanitize, AWordAfterAnInlineImageStaysText) {
  OwnedDoc doc = open_bytes(page_with(
      {{"q 20 0 0 20 10 10 cm BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 00FF> EI Q BT /F1 12 Tf 40 100 Td (caf\\351) Tj ET"}}));
  const std::string word = "caf\xC3\x98";
  const auto text = [&] {
    KxTextPage* tp = kx_doc_text_page(doc.get(), 0, 0);
    char* raw = tp ? kx_textpage_text(tp) : nullptr;
    const std::string out = raw ? raw : "";
    kx_free_text(raw);
    kx_textpage_free(tp);
    return out;
  };
  ASSERT_NE(text().find(word), std::string::npos) << text();
  ASSERT_EQ(kx_doc_page_sanitize(doc.get(), 0), 0) << kx_last_error();
  const std::string once = page_contents(doc.get(), 0);
  EXPECT_NE(once.find("(caf\\351) Tj"), std::string::npos) << once;
  EXPECT_NE(text().find(word), std::string::npos) << text();
  ASSERT_EQ(kx_doc_page_sanitize(doc.get(), 0), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), 0), once);
  EXPECT_NE(text().find(word), std::string::npos) << text();
}

TEST(PageSanitize, RefusalsChangeNothing) {
  OwnedDoc doc = open_bytes(page_with({{"q"}, {"BT /F1 12 Tf (hello) Tj ET", true, true}}, 3));
  struct Case {
    int page, status;
    std::string message;
  };
  const Case cases[] = {
      {3, KX_ERR_ARGUMENT, "invalid argument: page 3 out of range (document has 3 pages)"},
      {-1, KX_ERR_ARGUMENT, "invalid argument: page -1 out of range (document has 3 pages)"},
      {0, KX_ERR_SYNTAX, "syntax error: page 1: content stream 2 cannot be read: "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_page_sanitize(doc.get(), c.page), c.status) << c.page;
    // A message ending in ": " goes on with the decoder's own words.
    const std::string message = kx_last_error();
    EXPECT_EQ(c.message.back() == ' ' ? message.substr(0, c.message.size()) : message, c.message);
  }
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_page_sanitize(nullptr, 0), KX_ERR_ARGUMENT);
}

// sanitize=yes: the saved file's pages are sanitized, the open document
// keeps its content, history and unmodified state; a page that cannot be
// read fails the save, naming it, and leaves the target as it was.
TEST(PageSanitize, SavedCopiesAreSanitizedAndTheDocumentIsNot) {
  const TempDir dir;
  const std::string target = dir.file("clean.pdf").string();
  OwnedDoc doc = open_bytes(page_with({{"Q q 0 0 10 10 re f"}}, 2));
  const std::string before = page_contents(doc.get(), 0);
  ASSERT_EQ(kx_doc_save(doc.get(), target.c_str(), "sanitize=yes"), 0) << kx_last_error();
  EXPECT_EQ(page_contents(doc.get(), 0), before);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
  KxDocument* raw = nullptr;
  ASSERT_EQ(kx_open(target.c_str(), nullptr, &raw), 0);
  OwnedDoc saved(raw);
  EXPECT_EQ(page_contents(saved.get(), 0), "q\n0 0 10 10 re\nf\nQ\n");
  if (kx::testing::have_tool("qpdf")) {
    const auto check = kx::testing::run_tool({"qpdf", "--check", target});
    ASSERT_TRUE(check);
    EXPECT_EQ(check->exit_code, 0) << check->out;
  }

  kx::testing::write_file(target, "the old target");
  OwnedDoc second = open_bytes(page_with({{"q"}, {"BT (lost) Tj ET", true, true}}));
  EXPECT_EQ(kx_doc_save(second.get(), target.c_str(), "sanitize=yes"), KX_ERR_SYNTAX);
  EXPECT_EQ(std::string(kx_last_error()).rfind("syntax error: page 1: content stream 2 cannot be read: ", 0), 0u)
      << kx_last_error();
  EXPECT_EQ(kx::testing::read_file(target), "the old target");
}

// Pages whose content, once deflated, fills the save's write buffer a few
// times over: each a marker word, stray operators to drop, and noise that
// does not compress in a marked-content property list, which text
// extraction passes over.
std::string many_noisy_pages(int pages) {
  std::string objects, kids;
  uint32_t seed = 12345;
  for (int p = 0; p < pages; ++p) {
    std::string noise;
    for (int i = 0; i < 32000; ++i) {
      seed = seed * 1103515245u + 12345u;
      noise += "0123456789ABCDEF"[(seed >> 16) & 15];
    }
    const std::string content = "Q 1 2 bogus /Span << /Noise <" + noise + "> >> BDC BT /F1 12 Tf 20 100 Td (marker" +
                                std::to_string(p + 1) + ") Tj 3 Tj ET 0 0 1 1 re W n EMC";
    const int page = 10 + 2 * p, stream = page + 1;
    kids += std::to_string(page) + " 0 R ";
    objects += "{{object " + std::to_string(page) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " +
               "/Contents " + std::to_string(stream) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >> endobj\n" +
               "{{object " + std::to_string(stream) + " 0}} << /Length " + std::to_string(content.size()) +
               " >>\nstream\n" + content + "\nendstream\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >> endobj\n"
             "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// Every page of a long saved copy holds that page's own content as
// sanitizing it in place gives it, and the file reads back whole: qpdf
// finds no fault and pdftotext finds each page's marker on that page.
TEST(PageSanitize, EveryPageOfALongSavedCopyIsItsOwnCleanedContent) {
  constexpr int kPages = 40;
  const TempDir dir;
  const std::string target = dir.file("clean.pdf").string();
  OwnedDoc doc = open_bytes(many_noisy_pages(kPages));
  ASSERT_EQ(kx_doc_save(doc.get(), target.c_str(), "sanitize=yes"), 0) << kx_last_error();
  ASSERT_GT(std::filesystem::file_size(target), size_t{512} << 10);
  KxDocument* raw = nullptr;
  ASSERT_EQ(kx_open(target.c_str(), nullptr, &raw), 0) << kx_last_error();
  OwnedDoc saved(raw);
  ASSERT_EQ(kx_doc_page_count(saved.get()), kPages);
  for (int p = 0; p < kPages; ++p) {
    ASSERT_EQ(kx_doc_page_sanitize(doc.get(), p), 0) << kx_last_error();
    const std::string cleaned = page_contents(doc.get(), p);
    EXPECT_NE(cleaned.find("BT\n/F1 12 Tf\n20 100 Td\n(marker" + std::to_string(p + 1) + ") Tj\nET\n"),
              std::string::npos)
        << "page " << p + 1;
    EXPECT_EQ(cleaned.find("bogus"), std::string::npos) << "page " << p + 1;
    EXPECT_TRUE(page_contents(saved.get(), p) == cleaned) << "page " << p + 1;
  }
  if (kx::testing::have_tool("qpdf")) {
    const auto check = kx::testing::run_tool({"qpdf", "--check", target});
    ASSERT_TRUE(check);
    EXPECT_EQ(check->exit_code, 0) << check->out;
  }
  if (kx::testing::have_tool("pdftotext")) {
    const auto text = kx::testing::run_tool({"pdftotext", target, "-"});
    ASSERT_TRUE(text && text->exit_code == 0);
    // pdftotext ends every page with a form feed.
    std::vector<std::string> pages(1);
    for (const char c : text->out) {
      if (c == '\f') pages.emplace_back();
      else pages.back() += c;
    }
    ASSERT_EQ(pages.size(), size_t{kPages} + 1);
    for (int p = 0; p < kPages; ++p) {
      EXPECT_NE(pages[p].find("marker" + std::to_string(p + 1)), std::string::npos) << "page " << p + 1;
    }
  }
}

// Well-formed corpus pages draw the same sanitized.
TEST(PageSanitize, WellFormedPagesDrawTheSame) {
  if (!kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const TempDir dir;
  const std::string path = (kx::testing::corpus_dir() / "pdfjs/tracemonkey.pdf").string();
  const std::string clean = dir.file("clean.pdf").string();
  KxDocument* raw = nullptr;
  ASSERT_EQ(kx_open(path.c_str(), nullptr, &raw), 0);
  OwnedDoc doc(raw);
  ASSERT_EQ(kx_doc_save(doc.get(), clean.c_str(), "sanitize=yes"), 0) << kx_last_error();
  for (const std::string page : {"1", "3", "14"}) {
    const auto a = kx::testing::run_tool({"pdftoppm", "-r", "40", "-f", page, "-l", page, path});
    const auto b = kx::testing::run_tool({"pdftoppm", "-r", "40", "-f", page, "-l", page, clean});
    ASSERT_TRUE(a && b && a->exit_code == 0 && b->exit_code == 0);
    EXPECT_TRUE(a->out == b->out) << "page " << page;
  }
}

}  // namespace
}  // namespace kx::capi_test
