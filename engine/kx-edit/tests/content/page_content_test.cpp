/*
 * Checks replacing a page's content and resources through set_page_content, looking pages up with
 * page_dict_at, and building a stream whose Length matches its data. The page tests share one
 * small document, opened afresh from bytes each time. They read the result back through the
 * document and use its history length to tell whether an edit was recorded.
 */
#include "kx/edit/page_content.h"

#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

// EXPECT_TRUE records a failure but does not stop, so a source that does not open gives null and
// each caller asserts the pointer before using it.
DocPtr open(const std::string& bytes) {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// Page index 0 has its content split over three streams, with q in the first and the matching Q in
// the last, and its resources behind a reference. Index 1 is a string where a page should be, and
// Count 2 puts index 2 past the end.
std::string three_streams() {
  return testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [4 0 R 5 0 R 6 0 R] "
             "/Resources 7 0 R >> endobj\n"
             "{{object 4 0}} << /Length 2 >>\nstream\nq\n\nendstream\nendobj\n"
             "{{object 5 0}} << /Length 16 >>\nstream\n0 0 10 10 re f\n\nendstream\nendobj\n"
             "{{object 6 0}} << /Length 2 >>\nstream\nQ\n\nendstream\nendobj\n"
             "{{object 7 0}} << /Font << >> >> endobj\n"
             "{{object 9 0}} (not a page) endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(PageContent, OneCompressedStreamReplacesThree) {
  DocPtr doc = open(three_streams());
  ASSERT_TRUE(doc);
  Dict resources;
  resources.set("ProcSet", Object::from_array({Object::from_name(Name::intern("PDF"))}));
  const std::string content = "1 0 0 rg 0 0 50 50 re f\n";
  ASSERT_TRUE(set_page_content(*doc, 0, as_bytes(content), resources).ok());
  Result<PageDict> page = page_dict_at(*doc, 0);
  ASSERT_TRUE(page.ok());
  const std::optional<ObjRef> stream_ref = page->dict.get_ref("Contents");
  ASSERT_TRUE(stream_ref);
  Result<Object> stream = doc->object(stream_ref->num);
  ASSERT_TRUE(stream.ok() && stream->is_stream());
  // The page is fetched after the edit, so its bytes come from the new stream; they are compared
  // decoded, whatever the stored form.
  Result<Page> record = doc->page(0);
  ASSERT_TRUE(record.ok());
  Result<std::vector<uint8_t>> bytes = doc->page_content_bytes(*record);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
  // The entry was the reference 7 0 R before; now the dictionary passed in stands there directly.
  EXPECT_TRUE(page->dict.get("Resources")->is_dict());
  // Contents and resources change together in one history step, so a single undo takes back both.
  EXPECT_EQ(doc->history_len(), 1u);
  // One step: undone, the three streams are back.
  ASSERT_TRUE(doc->undo());
  EXPECT_TRUE(page_dict_at(*doc, 0)->dict.get("Contents")->is_array());
}

TEST(PageContent, PagesThatAreNoDictionaryOrPastTheLast) {
  DocPtr doc = open(three_streams());
  ASSERT_TRUE(doc);
  Result<PageDict> not_dict = page_dict_at(*doc, 1);
  ASSERT_FALSE(not_dict.ok());
  EXPECT_EQ(not_dict.error().code(), 2);
  EXPECT_EQ(not_dict.error().message(), "page object is not a dictionary");
  EXPECT_FALSE(page_dict_at(*doc, 2).ok());
  // Refused for the same page object that page_dict_at rejects; the history must stay empty, as a
  // failed edit leaves no step to undo.
  EXPECT_FALSE(set_page_content(*doc, 1, as_bytes(std::string_view("q Q")), std::nullopt).ok());
  EXPECT_EQ(doc->history_len(), 0u);
}

TEST(PageContent, StreamLengthIsTheByteCount) {
  Dict dict;
  dict.set("Length", Object::from_int(999));
  dict.set("Filter", Object::from_name(Name::intern("FlateDecode")));
  // The stale Length of 999 must give way to 3, the size of the data. It is overwritten where it
  // stands, so it still comes before Filter.
  const Object stream = stream_with_length(dict, {1, 2, 3});
  ASSERT_TRUE(stream.is_stream());
  EXPECT_EQ(stream.as_stream()->dict.get("Length")->as_int(), 3);
  EXPECT_EQ(stream.as_stream()->dict.begin()->key.view(), "Length");  // kept in its place
  EXPECT_EQ(stream.as_stream()->data.size(), 3u);
}

}  // namespace
}  // namespace kx
