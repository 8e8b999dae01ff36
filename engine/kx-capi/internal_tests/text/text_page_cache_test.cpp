// The document's cache of text pages, looked at from inside: its bounds by
// count and bytes, pages shared between requests, and the edits that must
// make a kept page miss: the page itself, a layer switched between the
// lookup and the build, and a ToUnicode map rewritten in place (which
// leaves the page's revision where it was).
#include <gtest/gtest.h>
#include <kxengine.h>

#include <memory>
#include <string>
#include <vector>

#include "common/handle.h"
#include "kx/core/document.h"
#include "kx/font/tounicode_edit.h"
#include "kx/render/display_list_cache.h"
#include "kx/testing/pdf_fixture.h"
#include "render/display_list_handle.h"
#include "text/list_text_pages.h"
#include "text/text_page.h"
#include "text/text_page_cache.h"

namespace kx::capi {
namespace {

struct DocCloser {
  void operator()(KxDocument* doc) const { kx_close(doc); }
};
using OwnedDoc = std::unique_ptr<KxDocument, DocCloser>;
struct PageFree {
  void operator()(KxTextPage* tp) const { kx_textpage_free(tp); }
};
using OwnedPage = std::unique_ptr<KxTextPage, PageFree>;

OwnedDoc open_bytes(const std::string& bytes) {
  KxDocument* doc = nullptr;
  EXPECT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc), 0) << kx_last_error();
  return OwnedDoc(doc);
}

std::string text_of(KxTextPage* tp) {
  char* text = kx_textpage_text(tp);
  std::string out = text ? text : "(null)";
  kx_free_text(text);
  return out;
}

std::string text_of(KxDocument* doc, int page, unsigned flags = 0) {
  OwnedPage tp(kx_doc_text_page(doc, page, flags));
  return tp ? text_of(tp.get()) : std::string("(failed: ") + kx_last_error() + ")";
}

// Pages of one line each; the font /F1 (object 4) maps its codes through
// the ToUnicode stream 5, which reads "A" as "X". Page 0 also shows a line
// in the layer 6, whose visibility the dictionary 7 gives.
std::string pages_pdf(int count) {
  std::string kids, pages;
  for (int i = 0; i < count; ++i) {
    const std::string page = std::to_string(10 + i), content = std::to_string(100 + i);
    kids += page + " 0 R ";
    const std::string text = i == 0 ? "BT /F1 20 Tf 20 150 Td (A) Tj ET /OC /L1 BDC BT /F1 20 Tf 20 50 Td (B) Tj ET EMC"
                                    : "BT /F1 20 Tf 20 150 Td (Page " + std::to_string(i) + ") Tj ET";
    pages += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /Contents " + content +
             " 0 R >>\nendobj\n{{object " + content + " 0}} << /Length {{streamlen}} >>\nstream\n" + text +
             "\nendstream\nendobj\n";
  }
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n1 beginbfchar <41> <0058> endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R] /D 7 0 R >> "
             ">>\nendobj\n{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
             " /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R >> /Properties << /L1 6 0 R >> >> >>\n"
             "endobj\n{{object 4 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >>\n"
             "endobj\n{{object 5 0}} << /Length {{streamlen}} >>\nstream\n" + cmap +
             "\nendstream\nendobj\n{{object 6 0}} << /Type /OCG /Name (L) >>\nendobj\n"
             "{{object 7 0}} << /Order [6 0 R] >>\nendobj\n" + pages + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// A made-up page of `chars` characters, for the cache's own tests.
TextPagePtr made_page(size_t chars) {
  text::TextLayout layout;
  layout.blocks.resize(1);
  layout.blocks[0].lines.resize(1);
  layout.blocks[0].lines[0].chars.resize(chars);
  return std::make_shared<const TextPage>(std::move(layout));
}

TEST(TextPageCache, KeepsAtMost32PagesOldestOutFirstAndReplacesAPageAndFlagsPair) {
  auto doc = *Document::new_empty();
  TextPageCache cache;
  std::vector<TextPagePtr> pages;
  for (uint64_t i = 0; i < 33; ++i) {
    pages.push_back(made_page(1));
    cache.insert(TextPageKey{i, 1, 2, 0}, pages.back());
  }
  EXPECT_EQ(cache.size(), 32u);
  EXPECT_EQ(cache.find(TextPageKey{0, 1, 2, 0}, *doc), nullptr);
  EXPECT_EQ(cache.find(TextPageKey{1, 1, 2, 0}, *doc), pages[1]);
  EXPECT_EQ(cache.find(TextPageKey{32, 1, 2, 0}, *doc), pages[32]);
  // Every key part counts.
  EXPECT_EQ(cache.find(TextPageKey{32, 9, 2, 0}, *doc), nullptr);
  EXPECT_EQ(cache.find(TextPageKey{32, 1, 9, 0}, *doc), nullptr);
  EXPECT_EQ(cache.find(TextPageKey{32, 1, 2, 1}, *doc), nullptr);
  // A new revision of page 5 replaces the old one; other flags stay beside it.
  const TextPagePtr again = made_page(1), other_flags = made_page(1);
  cache.insert(TextPageKey{5, 7, 2, 0}, again);
  cache.insert(TextPageKey{5, 7, 2, 4}, other_flags);
  EXPECT_EQ(cache.find(TextPageKey{5, 1, 2, 0}, *doc), nullptr);
  EXPECT_EQ(cache.find(TextPageKey{5, 7, 2, 0}, *doc), again);
  EXPECT_EQ(cache.find(TextPageKey{5, 7, 2, 4}, *doc), other_flags);
  EXPECT_EQ(cache.size(), 32u);
}

TEST(TextPageCache, StaysWithinItsBytesAndKeepsNoPageLargerThanThem) {
  auto doc = *Document::new_empty();
  const uint64_t page_bytes = made_page(1000)->memory_estimate();
  TextPageCache cache(page_bytes * 3 + page_bytes / 2);
  for (uint64_t i = 0; i < 10; ++i) cache.insert(TextPageKey{i, 0, 0, 0}, made_page(1000));
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_LE(cache.bytes(), page_bytes * 3 + page_bytes / 2);
  EXPECT_NE(cache.find(TextPageKey{9, 0, 0, 0}, *doc), nullptr);
  EXPECT_EQ(cache.find(TextPageKey{6, 0, 0, 0}, *doc), nullptr);
  // Too large to keep: handed out only; the others stay.
  cache.insert(TextPageKey{20, 0, 0, 0}, made_page(5000));
  EXPECT_EQ(cache.find(TextPageKey{20, 0, 0, 0}, *doc), nullptr);
  EXPECT_EQ(cache.size(), 3u);
}

TEST(TextPageCache, RequestsShareAPageUntilItIsPushedOut) {
  OwnedDoc doc = open_bytes(pages_pdf(34));
  OwnedPage first(kx_doc_text_page(doc.get(), 0, 0));
  OwnedPage bit3(kx_doc_text_page(doc.get(), 0, 8));
  OwnedPage other(kx_doc_text_page(doc.get(), 0, 1));
  ASSERT_TRUE(first && bit3 && other);
  EXPECT_EQ(first->page, bit3->page) << "bit 3 is no part of the key";
  EXPECT_NE(first->page, other->page);
  for (int p = 1; p <= 32; ++p) OwnedPage(kx_doc_text_page(doc.get(), p, 0));
  OwnedPage later(kx_doc_text_page(doc.get(), 0, 0));
  ASSERT_TRUE(later);
  EXPECT_NE(later->page, first->page) << "extracted again after 33 other pages";
  EXPECT_EQ(text_of(later.get()), text_of(first.get()));
}

TEST(TextPageCache, AnEditOfThePageGivesItsNewText) {
  OwnedDoc doc = open_bytes(pages_pdf(2));
  EXPECT_EQ(text_of(doc.get(), 1), "Page 1");
  const Document& d = *doc->document;
  Dict dict;
  ASSERT_TRUE(d.set_object(101, 0, Object::new_stream(dict, Bytes{}, false)).ok());
  EXPECT_EQ(text_of(doc.get(), 1), "");
  ASSERT_TRUE(d.undo());
  EXPECT_EQ(text_of(doc.get(), 1), "Page 1");
}

Object off_list(bool layer_off) {
  Dict d;
  Array off;
  if (layer_off) off.push_back(Object::from_ref(6, 0));
  d.set("OFF", Object::from_array(std::move(off)));
  d.set("Order", Object::from_array(Array{Object::from_ref(6, 0)}));
  return Object::from_dict(std::move(d));
}

void switch_layer_off(KxDocument* handle) { (void)handle->document->set_object(7, 0, off_list(true)); }

TEST(TextPageCache, ALayerSwitchedDuringTheBuildFilesThePageUnderTheStateItShows) {
  OwnedDoc doc = open_bytes(pages_pdf(1));
  const Document& d = *doc->document;
  // The layer goes off after the lookup (made with it on) and before the
  // build: the page shows the layer off.
  set_text_page_build_probe(&switch_layer_off);
  const std::string during = text_of(doc.get(), 0);
  set_text_page_build_probe(nullptr);
  EXPECT_EQ(during, "X");
  // Back on: the page must not be the one built while it was off.
  ASSERT_TRUE(d.set_object(7, 0, off_list(false)).ok());
  EXPECT_EQ(text_of(doc.get(), 0), "X\n\nB");
  ASSERT_TRUE(d.set_object(7, 0, off_list(true)).ok());
  EXPECT_EQ(text_of(doc.get(), 0), "X");
  ASSERT_TRUE(d.undo());
  EXPECT_EQ(text_of(doc.get(), 0), "X\n\nB");
}

TEST(TextPageCache, AToUnicodeMapRewrittenInPlaceGivesTheNewText) {
  OwnedDoc doc = open_bytes(pages_pdf(2));
  const Document& d = *doc->document;
  EXPECT_EQ(text_of(doc.get(), 1), "Page 1");
  const uint64_t revision = d.page_revision(0);
  EXPECT_EQ(text_of(doc.get(), 0).substr(0, 1), "X");
  // "A" now reads as "Y"; the font dictionary itself is not touched.
  const ToUnicodePairs pairs{{0x41, "Y"}};
  d.begin_op("Font ToUnicode");
  const Status written = write_tounicode_stream(d, 4, 0, pairs, tounicode_code_layout(nullptr, false));
  d.end_op();
  ASSERT_TRUE(written.ok()) << written.error().message();
  ASSERT_EQ(d.page_revision(0), revision) << "the case this test is for: the page's revision stays";
  EXPECT_EQ(text_of(doc.get(), 0).substr(0, 1), "Y");
  ASSERT_TRUE(d.undo());
  EXPECT_EQ(text_of(doc.get(), 0).substr(0, 1), "X");
}

TEST(ListTextPages, ADisplayListKeepsEightFlagValuesAndSharesBit3) {
  OwnedDoc doc = open_bytes(pages_pdf(1));
  Result<DisplayListPtr> recorded = page_display_list(doc->document, 0, false, false);
  ASSERT_TRUE(recorded.ok());
  KxDisplayList handle(*recorded);
  KxDisplayList* dl = &handle;
  OwnedPage plain(kx_display_list_text_page(dl, 0));
  OwnedPage bit3(kx_display_list_text_page(dl, 8));
  ASSERT_TRUE(plain && bit3);
  EXPECT_EQ(plain->page, bit3->page);
  EXPECT_EQ(plain->list, dl->list) << "the page holds the recording";
  // Flag values 0, 1, 2, 4, 16, 3, 5, 6 fill the eight places; 7 does not stay.
  for (unsigned flags : {1u, 2u, 4u, 16u, 3u, 5u, 6u}) OwnedPage(kx_display_list_text_page(dl, flags));
  OwnedPage ninth(kx_display_list_text_page(dl, 7));
  OwnedPage ninth_again(kx_display_list_text_page(dl, 7));
  ASSERT_TRUE(ninth && ninth_again);
  EXPECT_NE(ninth->page, ninth_again->page) << "a ninth value is extracted anew each time";
  EXPECT_EQ(list_text_pages(*dl->list)->pages.size(), 8u);
  EXPECT_EQ(text_of(ninth.get()), text_of(plain.get()));
}

}  // namespace
}  // namespace kx::capi
