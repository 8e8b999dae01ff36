// Page objects through handles: new pages made and inserted, the handle of
// a page in the tree, the checks with their codes and texts, and failures
// that keep the caller's open operation.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../support/refusals.h"
#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "page_tool_checks.h"

namespace kx::capi_test {
namespace page_objects_test {
namespace {

using Strings = std::vector<std::string>;

// Each page draws one distinct word, so the page order after an edit can be read back from the
// extracted text. The tests below count on exactly three pages: indices 0 to 2 name a page, and 3
// is the position that appends.
std::string three_pages() {
  return content_pages_pdf({"BT /F1 12 Tf 10 50 Td (Alpha) Tj ET", "BT /F1 12 Tf 10 50 Td (Bravo) Tj ET",
                            "BT /F1 12 Tf 10 50 Td (Charlie) Tj ET"});
}

// One document serves every refused call, so the two checks after the table cover them all
// together: a refusal that left a change behind would show there.
TEST(PageObjectChecks, EachCheckReportsItsCodeAndText) {
  OwnedDoc doc = open_bytes(three_pages());
  KxDocument* d = doc.get();
  OwnedObj page(kx_doc_page_obj(d, 0));
  OwnedObj number(kx_obj_new_int(7));
  const float inf = std::numeric_limits<float>::infinity();
  // Turns a call that returns a handle into a number for the table: 0 for a handle, 1 for NULL.
  // The rows multiply it by 10, so a refusal gives the expected 10 and an unexpected success gives
  // 0. For these rows only the error text tells which check refused.
  auto made = [](KxObj* obj) {
    const int failed = obj ? 0 : 1;
    kx_obj_free(obj);
    return failed;
  };
  // The positions mark out the range for three pages: -2 and 4 are refused, while -1 passes the
  // position check, as the integer row shows by failing on the object instead. That row gives 2, a
  // syntax error, and not the 10 of a bad argument.
  const std::vector<Refusal> cases = {
      {"insert NULL doc", [&] { return kx_doc_insert_page(nullptr, 0, page.get()); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"insert -2", [&] { return kx_doc_insert_page(d, -2, page.get()); }, 10,
       "invalid argument: insert position -2 is invalid"},
      {"insert NULL page", [&] { return kx_doc_insert_page(d, 0, nullptr); }, 10,
       "invalid argument: object handle must not be NULL"},
      {"insert beyond", [&] { return kx_doc_insert_page(d, 4, page.get()); }, 10,
       "invalid argument: insert position 4 beyond the last page (3 pages)"},
      {"insert integer", [&] { return kx_doc_insert_page(d, -1, number.get()); }, 2,
       "syntax error: expected page dictionary, found integer"},
      {"new page width 0", [&] { return made(kx_doc_new_page(d, 0, 10, nullptr, nullptr, 0)) * 10; }, 10,
       "invalid argument: page width and height must be positive"},
      {"new page height < 0", [&] { return made(kx_doc_new_page(d, 10, -1, nullptr, nullptr, 0)) * 10; }, 10,
       "invalid argument: page width and height must be positive"},
      {"new page infinite", [&] { return made(kx_doc_new_page(d, inf, 10, nullptr, nullptr, 0)) * 10; }, 10,
       "invalid argument: page width and height must be positive"},
      {"new page NULL doc", [&] { return made(kx_doc_new_page(nullptr, 10, 10, nullptr, nullptr, 0)) * 10; }, 10,
       "invalid argument: document handle must not be NULL"},
      {"page obj range", [&] { return made(kx_doc_page_obj(d, 3)) * 10; }, 10,
       "invalid argument: page 3 out of range (document has 3 pages)"},
  };
  expect_refusals(cases);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  EXPECT_EQ(kx_doc_page_count(d), 3);
}

// Builds one page, inserts pages three times inside one operation, has the saved file read by qpdf
// and pdftotext, then undoes everything and compares object by object.
TEST(PageObjects, NewPagesInsertedAgreeWithTheToolsAndUndoExactly) {
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(three_pages());
  KxDocument* d = doc.get();
  const int slots = kx_doc_object_count(d);
  const Strings before = object_values(d);
  // The new page uses the file's font through its own resources.
  OwnedObj resources(kx_obj_new_dict());
  // Object 3 has to be the fixture's font. The number depends on the order in which
  // content_pages_pdf writes its objects, so a change there must be followed here.
  OwnedObj font(kx_doc_object(d, 3, 0));
  OwnedObj fonts(kx_dict_put_dict(resources.get(), "Font"));
  ASSERT_EQ(kx_dict_put(fonts.get(), "F1", font.get()), 0) << kx_last_error();
  const std::string text = "BT /F1 12 Tf 10 50 Td (Delta) Tj ET";
  // Runs before kx_doc_begin_op, so what it stores is not part of "add pages" and takes the second
  // undo below to remove.
  OwnedObj page(kx_doc_new_page(d, 595.5f, 842, resources.get(),
                                reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_TRUE(page) << kx_last_error();
  // Whole numbers are written as integers, others as reals.
  OwnedObj media(kx_dict_get(page.get(), "MediaBox"));
  EXPECT_EQ(text_of(media.get()), "[0 0 595.5 842]");
  // The font must stay a reference to the file's own object and not become a copy inside the new
  // page.
  EXPECT_EQ(kx_obj_is_indirect(at(page.get(), "Resources/Font/F1").get()), 1);

  // The order grows from A B C to A B C D, then D A B C D, then D A B C D A: six pages, and one
  // history step for all three insertions.
  ASSERT_EQ(kx_doc_begin_op(d, "add pages"), 0);
  ASSERT_EQ(kx_doc_insert_page(d, 3, page.get()), 0) << kx_last_error();  // the count appends
  ASSERT_EQ(kx_doc_insert_page(d, 0, page.get()), 0) << kx_last_error();
  // Delta now stands at index 0, so index 1 is Alpha.
  OwnedObj first(kx_doc_page_obj(d, 1));
  ASSERT_EQ(kx_doc_insert_page(d, -1, first.get()), 0) << kx_last_error();  // a page object again
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "add pages");

  const auto path = dir.file("inserted.pdf");
  save_full(d, path);
  EXPECT_TRUE(qpdf_check(path));
  EXPECT_EQ(qpdf_npages(path), 6);
  EXPECT_EQ(all_page_texts(path), (Strings{"Delta", "Alpha", "Bravo", "Charlie", "Delta", "Alpha"}));
  // Each insertion of the new page is a page object of its own, sharing the one content stream.
  OwnedObj a(kx_doc_page_obj(d, 0)), b(kx_doc_page_obj(d, 4));
  EXPECT_NE(kx_obj_num(a.get()), kx_obj_num(b.get()));
  const int stream = kx_obj_num(at(a.get(), "Contents").get());
  // Without this check the next comparison could pass on two zeros, with no shared stream behind
  // it.
  EXPECT_NE(stream, 0);
  EXPECT_EQ(kx_obj_num(at(b.get(), "Contents").get()), stream);

  // Read before the undo, so the comparison below also covers the slots that the edit added.
  const int edited_slots = kx_doc_object_count(d);
  // One undo takes back all three insertions, because they share an operation.
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_page_count(d), 3);
  // The content stream was stored before the operation: one "edit" step.
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "edit");
  ASSERT_EQ(kx_doc_undo(d), 0);
  // Exactly the document opened: every object as it was, the new ones gone.
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  Strings expected = before;
  // object_values gives the trailer and then slots 1 to count - 1, so its length equals the count:
  // a count of 9 gives 1 + 8 entries. Resizing to edited_slots therefore lines up exactly, with
  // "null" for each added slot.
  expected.resize(static_cast<size_t>(edited_slots), "null");
  EXPECT_EQ(object_values(d, edited_slots), expected);
  // Proves that the edit did add slots; otherwise the padding above would be empty and the
  // comparison would say nothing about new objects.
  EXPECT_GT(edited_slots, slots);
  const auto undone = dir.file("undone.pdf");
  save_full(d, undone);
  EXPECT_TRUE(qpdf_check(undone));
  EXPECT_EQ(qpdf_npages(undone), 3);
  EXPECT_EQ(all_page_texts(undone), (Strings{"Alpha", "Bravo", "Charlie"}));
}

// The first page is object 3, while the second is written directly inside /Kids and has no object
// number, so only the first can be given out as a page object.
TEST(PageObjects, PageObjectHandlesReadAndEditThePage) {
  const std::string file = kx::testing::PdfFixture::from_template(
                               "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                               "{{object 2 0}} << /Type /Pages /Kids [3 0 R << /Type /Page /Parent 2 0 R >>] "
                               "/Count 2 /MediaBox [0 0 200 300] >> endobj\n"
                               "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n"
                               "{{xref}}\n{{trailer}}\n{{startxref}}\n")
                               .bytes;
  OwnedDoc doc = open_bytes(file);
  OwnedObj page(kx_doc_page_obj(doc.get(), 0));
  ASSERT_TRUE(page) << kx_last_error();
  EXPECT_EQ(kx_obj_is_indirect(page.get()), 1);
  EXPECT_EQ(kx_obj_num(page.get()), 3);
  EXPECT_EQ(kx_dict_put_int(page.get(), "Rotate", 90), 0);
  // Reading the rotation back through the document shows that the handle edits the page itself and
  // not a copy of it.
  EXPECT_EQ(kx_doc_page_rotation(doc.get(), 0), 90);
  EXPECT_EQ(kx_doc_page_obj(doc.get(), 1), nullptr);
  // This text counts pages from 1, so index 1 is "page 2", whereas the out of range texts print
  // the index as it was passed.
  EXPECT_EQ(std::string(kx_last_error()), "not found: page 2 is not an indirect object");
}

TEST(PageObjects, AFailedInsertKeepsTheCallersOperationAndItsChanges) {
  OwnedDoc doc = open_bytes(three_pages());
  KxDocument* d = doc.get();
  OwnedObj number(kx_obj_new_int(7));
  ASSERT_EQ(kx_doc_begin_op(d, "mine"), 0);
  // Gives the open operation a change that the failed insertion could wrongly roll back.
  ASSERT_EQ(kx_doc_set_page_rotation(d, 0, 90), 0);
  // Fails inside the insertion's own operation, after it opened.
  EXPECT_EQ(kx_doc_insert_page(d, -1, number.get()), 2);
  // Undo is not offered while an operation is open, even with a change pending. Had the failure
  // closed the operation, the rotation would already be a step and this would not be 0.
  EXPECT_EQ(kx_doc_can_undo(d), 0);  // still open
  EXPECT_EQ(kx_doc_page_rotation(d, 0), 90);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  // The failed insertion adds no step of its own, so the single undo below returns the document to
  // its unmodified state.
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "mine");
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
}

}  // namespace
}  // namespace page_objects_test
}  // namespace kx::capi_test
