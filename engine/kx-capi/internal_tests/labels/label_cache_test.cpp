// The label table is read once per document revision: lookups count tree
// reads, and every edit, undo included, makes the next lookup read again.
#include <gtest/gtest.h>

#include <string>

#include "kx/core/document.h"
#include "kx/testing/pdf_fixture.h"
#include "labels/label_cache.h"

namespace {

using kx::capi::LabelCache;
using kx::capi::page_label_text;

// Four pages; the label tree is object 10, two ranges.
kx::DocPtr labelled_document() {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /PageLabels 10 0 R >> endobj\n";
  text += "{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >> endobj\n";
  for (int i = 3; i <= 6; ++i) {
    text += "{{object " + std::to_string(i) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >> endobj\n";
  }
  // Each pair is a first page index and its style. Pages 0 and 1 are "i" and "ii"; numbering
  // restarts at index 2, so pages 2 and 3 are "p-1" and "p-2".
  text += "{{object 10 0}} << /Nums [0 << /S /r >> 2 << /S /D /P (p-) >>] >> endobj\n";
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const std::string bytes = kx::testing::PdfFixture::from_template(text).bytes;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  EXPECT_TRUE(source.ok());
  return kx::Document::from_source(std::move(source).value());
}

// Fetches the table from the cache for each label, so each call is one lookup that may or may not
// cause a read.
std::string label(LabelCache& cache, const kx::Document& doc, uint64_t page) {
  return page_label_text(cache.table(doc)->ranges, page).value_or("(none)");
}

TEST(LabelCache, LookupsReadTheTreeOncePerRevision) {
  kx::DocPtr doc = labelled_document();
  LabelCache cache;
  // Nine lookups over three rounds must cost a single read of the tree.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(label(cache, *doc, 0), "i");
    EXPECT_EQ(label(cache, *doc, 1), "ii");
    EXPECT_EQ(label(cache, *doc, 3), "p-2");
  }
  EXPECT_EQ(cache.reads(), 1u);

  kx::Dict tree;
  // One range from page 0 in capital letters replaces both old ones, so page 3, the fourth page,
  // becomes "D".
  tree.set("Nums", kx::Object::from_array({kx::Object::from_int(0), kx::Object::from_dict([] {
                                             kx::Dict d;
                                             d.set("S", kx::Object::new_name("A"));
                                             return d;
                                           }())}));
  ASSERT_TRUE(doc->set_object(10, 0, kx::Object::from_dict(tree)).ok());
  EXPECT_EQ(label(cache, *doc, 3), "D");
  EXPECT_EQ(label(cache, *doc, 0), "A");
  EXPECT_EQ(cache.reads(), 2u);

  // Undo brings back the old labels but counts as a new revision. The cache must not reuse the
  // table from the first read, hence the third.
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(label(cache, *doc, 3), "p-2");
  EXPECT_EQ(label(cache, *doc, 1), "ii");
  EXPECT_EQ(cache.reads(), 3u);
}

}  // namespace
