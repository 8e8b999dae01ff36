// Pages of real files copied into one new document, each source through
// its own graft map: the result passes qpdf's check, and every copied page
// draws the same pixels and gives the same pdftotext text as its source.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/corpus.h"
#include "page_tool_checks.h"

namespace kx::capi_test {
namespace {

// Without annotations: pages keep their markup only, and forms, links and
// widgets belong to the source document.
std::vector<uint8_t> render_plain(KxDocument* doc, int page) {
  const KxMatrix half{0.5f, 0, 0, 0.5f, 0, 0};
  KxPixmap pix{};
  EXPECT_EQ(kx_doc_render(doc, page, &half, nullptr, 0x02, nullptr, &pix), 0) << kx_last_error();
  std::vector<uint8_t> out(pix.data, pix.data + pix.len);
  kx_free_pixmap(&pix);
  return out;
}

TEST(GraftCorpus, CopiedPagesPassQpdfAndMatchTheirSources) {
  // Composite and TrueType fonts, Korean text, CCITT, JPEG, JBIG2, inline
  // images, predictors, object streams.
  const char* files[] = {
      "pdfminer/contrib/issue_566_test_1.pdf", "pdfminer/font-size-test.pdf", "qpdf/fax-decode-parms.pdf",
      "pdfminer/contrib/pdf-with-jbig2.pdf",   "qpdf/inline-images.pdf",      "qpdf/png-filters.pdf",
      "qpdf/object-stream.pdf",
  };
  kx::testing::TempDir dir;
  OwnedDoc dst = new_doc();
  struct Copied {
    std::string file;
    int page;
  };
  std::vector<Copied> copied;
  std::vector<OwnedDoc> sources;
  for (const char* file : files) {
    sources.push_back(open_corpus(file));
    KxDocument* src = sources.back().get();
    ASSERT_TRUE(src);
    OwnedMap map(kx_graft_map_new(dst.get(), src));
    const int pages = std::min(kx_doc_page_count(src), 3);
    for (int p = 0; p < pages; ++p) {
      ASSERT_EQ(kx_doc_graft_page(dst.get(), -1, src, p, 0, map.get()), 0) << file << ": " << kx_last_error();
      copied.push_back({file, p});
      const int at = kx_doc_page_count(dst.get()) - 1;
      EXPECT_EQ(render_plain(dst.get(), at), render_plain(src, p)) << file << " page " << p;
    }
  }
  const auto path = dir.file("collected.pdf");
  save_full(dst.get(), path);
  EXPECT_TRUE(qpdf_check(path));
  ASSERT_EQ(qpdf_npages(path), static_cast<int>(copied.size()));
  for (size_t i = 0; i < copied.size(); ++i) {
    const auto source = kx::testing::corpus_dir() / copied[i].file;
    EXPECT_EQ(page_text(path, static_cast<int>(i) + 1), page_text(source, copied[i].page + 1))
        << copied[i].file << " page " << copied[i].page;
  }
}

}  // namespace
}  // namespace kx::capi_test
