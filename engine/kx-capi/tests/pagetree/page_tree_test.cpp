// Page tree edits through the public functions: argument checks with their
// exact codes and texts, results held against qpdf, pdfinfo and pdftotext,
// exact undo, and failures that keep the caller's open operation.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../support/refusals.h"
#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "page_tool_checks.h"

namespace kx::capi_test {
namespace page_tree_test {
namespace {

// Three pages whose text names them.
std::string three_pages() {
  return content_pages_pdf({"BT /F1 12 Tf 10 50 Td (Alpha) Tj ET", "BT /F1 12 Tf 10 50 Td (Bravo) Tj ET",
                            "BT /F1 12 Tf 10 50 Td (Charlie) Tj ET"});
}

// Saves under `name`, expects qpdf to accept the file and reads its page texts. The file stays in
// `dir`, so a test can ask qpdf about it again by the same name. A refused save ends only
// save_full, not this function; when qpdf can't read the file, the page count is -1 and the list
// comes back empty.
std::vector<std::string> texts_after_save(KxDocument* doc, kx::testing::TempDir& dir, const std::string& name) {
  const auto path = dir.file(name);
  save_full(doc, path);
  EXPECT_TRUE(qpdf_check(path)) << name;
  return all_page_texts(path);
}

using Strings = std::vector<std::string>;

// Runs of white space as one space.
std::string squeeze(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    // A space is written only after a character that isn't one, so leading white space vanishes
    // and a trailing run leaves one space: "  Page\t\t1\n" becomes "Page 1 ". Line ends count as
    // white space too, which turns a whole report into one searchable line.
    if (!space || (!out.empty() && out.back() != ' ')) out += space ? ' ' : c;
  }
  return out;
}

// Rows with a single fault fix the code and text of a check. Rows with two faults fix which check
// comes first, so reordering the checks in the library breaks them even when each check still
// works.
TEST(PageTreeChecks, EachCheckReportsItsCodeAndText) {
  OwnedDoc doc = open_bytes(three_pages());
  // The first entry is valid and the second is one past the last page, so the refusal must come
  // from looking at every entry and not just the first.
  const int order[] = {0, 3};
  // A valid order, so that only the handle or the count is at fault in the rows that use it.
  const int good_order[] = {0};
  const KxRect box{0, 0, 100, 100};
  // Zero width with a real height: one flat side is enough to make a box empty.
  const KxRect flat{0, 0, 0, 10};
  const float inf = std::numeric_limits<float>::infinity();
  const KxRect infinite{0, 0, inf, 10};
  KxDocument* d = doc.get();
  // Three rows carry two faults. A count of 0 with a NULL order reports the empty order, a flat
  // box on page 9 reports the box, and 45 degrees on page 7 reports the rotation. So the values
  // are checked before the page index.
  const std::vector<Refusal> cases = {
      {"delete NULL doc", [] { return kx_doc_delete_page(nullptr, 0); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"delete -1", [&] { return kx_doc_delete_page(d, -1); }, 10,
       "invalid argument: page -1 out of range (document has 3 pages)"},
      {"delete 3", [&] { return kx_doc_delete_page(d, 3); }, 10,
       "invalid argument: page 3 out of range (document has 3 pages)"},
      {"rearrange NULL doc", [&] { return kx_doc_rearrange_pages(nullptr, good_order, 1); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"rearrange n < 0", [&] { return kx_doc_rearrange_pages(d, good_order, -1); }, 10,
       "invalid argument: n must be >= 0"},
      {"rearrange n = 0 before NULL order", [&] { return kx_doc_rearrange_pages(d, nullptr, 0); }, 10,
       "invalid argument: the new order must list at least one page"},
      {"rearrange NULL order", [&] { return kx_doc_rearrange_pages(d, nullptr, 2); }, 10,
       "invalid argument: order must not be NULL"},
      {"rearrange bad entry", [&] { return kx_doc_rearrange_pages(d, order, 2); }, 10,
       "invalid argument: page 3 out of range (document has 3 pages)"},
      {"box NULL doc", [&] { return kx_doc_set_page_box(nullptr, 0, 0, &box); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"box which 5", [&] { return kx_doc_set_page_box(d, 0, 5, &box); }, 10,
       "invalid argument: box 5: expected 0..=4"},
      {"box which -1", [&] { return kx_doc_set_page_box(d, 0, -1, &box); }, 10,
       "invalid argument: box -1: expected 0..=4"},
      {"box NULL rect", [&] { return kx_doc_set_page_box(d, 0, 0, nullptr); }, 10,
       "invalid argument: rect must not be NULL"},
      {"box empty", [&] { return kx_doc_set_page_box(d, 0, 0, &flat); }, 10,
       "invalid argument: the box must be a non-empty finite rectangle"},
      {"box infinite", [&] { return kx_doc_set_page_box(d, 0, 0, &infinite); }, 10,
       "invalid argument: the box must be a non-empty finite rectangle"},
      {"box checked before page", [&] { return kx_doc_set_page_box(d, 9, 0, &flat); }, 10,
       "invalid argument: the box must be a non-empty finite rectangle"},
      {"box page", [&] { return kx_doc_set_page_box(d, 9, 0, &box); }, 10,
       "invalid argument: page 9 out of range (document has 3 pages)"},
      {"rotation NULL doc", [&] { return kx_doc_set_page_rotation(nullptr, 0, 90); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"rotation 45", [&] { return kx_doc_set_page_rotation(d, 0, 45); }, 10,
       "invalid argument: rotation 45 is not a multiple of 90"},
      {"rotation before page", [&] { return kx_doc_set_page_rotation(d, 7, 45); }, 10,
       "invalid argument: rotation 45 is not a multiple of 90"},
      {"rotation page", [&] { return kx_doc_set_page_rotation(d, 7, 90); }, 10,
       "invalid argument: page 7 out of range (document has 3 pages)"},
  };
  expect_refusals(cases);
  // No check changed anything.
  EXPECT_EQ(kx_doc_history_count(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
}

// Each edit is checked from outside through a saved file and from inside through its history
// label, then undone and compared with the values taken at the start.
TEST(PageTreeEdits, DeleteAndRearrangeAgreeWithTheToolsAndUndoExactly) {
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(three_pages());
  KxDocument* d = doc.get();
  const Strings original = {"Alpha", "Bravo", "Charlie"};
  // Shows that the fixture and the tools agree before any edit, so a later mismatch comes from the
  // edit.
  ASSERT_EQ(texts_after_save(d, dir, "original.pdf"), original);
  // The reference for both undo checks: the text of the trailer and of each object slot.
  const Strings values = object_values(d);

  // Index 1 is Bravo, the middle page, so both neighbours must survive in order.
  ASSERT_EQ(kx_doc_delete_page(d, 1), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_page_count(d), 2);
  EXPECT_EQ(texts_after_save(d, dir, "deleted.pdf"), (Strings{"Alpha", "Charlie"}));
  EXPECT_EQ(qpdf_npages(dir.file("deleted.pdf")), 2);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "delete page");

  // Repeats and omissions: old page 2, old page 0 twice; old page 1 leaves.
  ASSERT_EQ(kx_doc_undo(d), 0);
  // Compared without padding, so the lists must also match in length: deleting a page and undoing
  // it leaves the number of object slots unchanged.
  EXPECT_EQ(object_values(d), values);
  const int order[] = {2, 0, 0};
  // The 3 is the length of the new order, not the document's page count. The two happen to be
  // equal here, so the count alone would not show that anything moved; the texts do.
  ASSERT_EQ(kx_doc_rearrange_pages(d, order, 3), 0) << kx_last_error();
  EXPECT_EQ(texts_after_save(d, dir, "rearranged.pdf"), (Strings{"Charlie", "Alpha", "Alpha"}));
  EXPECT_EQ(qpdf_npages(dir.file("rearranged.pdf")), 3);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "rearrange pages");

  // The repeated page was stored as a new object; undo takes it away again.
  const int edited_slots = kx_doc_object_count(d);
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  Strings expected = values;
  // One entry stands for the trailer and one for each slot from 1, so the list is as long as the
  // slot count. Slots added by the edit are expected to read "null" after the undo.
  expected.resize(static_cast<size_t>(edited_slots), "null");
  EXPECT_EQ(object_values(d, edited_slots), expected);
  // The undone document must also save as a sound file with its first order, not just compare
  // equal in memory.
  EXPECT_EQ(texts_after_save(d, dir, "undone.pdf"), original);
  EXPECT_EQ(qpdf_npages(dir.file("undone.pdf")), 3);
}

// Sets boxes and rotations through the library, then has pdfinfo read them from the saved file, so
// a value that only the library itself reads back correctly would not pass.
TEST(PageTreeEdits, BoxesAndRotationAsPdfinfoReportsThem) {
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(three_pages());
  KxDocument* d = doc.get();
  // Corners given the wrong way round are normalised.
  const KxRect media{100, 200, 0, 0};
  const KxRect crop{10.5f, 20, 90, 180};
  // The third argument picks the box: 0 is the MediaBox, 1 the CropBox and 3 the TrimBox, as the
  // expected pdfinfo lines confirm.
  ASSERT_EQ(kx_doc_set_page_box(d, 0, 0, &media), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_set_page_box(d, 0, 1, &crop), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_set_page_box(d, 0, 3, &crop), 0) << kx_last_error();
  // `stored` is the rotation that must be read back after setting `degrees`.
  struct Turn {
    int page, degrees, stored;
  };
  // Turns are reduced to the range 0 to 270: -90 + 360 = 270, 720 - 2 x 360 = 0 and 450 - 360 =
  // 90. Index 2 is set twice, so the file must show the later 90.
  for (const Turn& t : {Turn{1, -90, 270}, Turn{2, 720, 0}, Turn{2, 450, 90}}) {
    ASSERT_EQ(kx_doc_set_page_rotation(d, t.page, t.degrees), 0) << kx_last_error();
    EXPECT_EQ(kx_doc_page_rotation(d, t.page), t.stored) << t.degrees;
  }
  // Each store without an open operation is its own step "edit".
  EXPECT_EQ(kx_doc_history_count(d), 6);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "edit");

  const auto path = dir.file("boxes.pdf");
  save_full(d, path);
  ASSERT_TRUE(qpdf_check(path));
  // pdfinfo pads its columns with spaces; squeezing them lets the expected lines be written with
  // single ones. It counts pages from 1, so indices 1 and 2 appear as pages 2 and 3.
  const std::string info = squeeze(tool_out({"pdfinfo", "-box", "-f", "1", "-l", "3", path.string()}));
  for (const char* line : {"Page 1 MediaBox: 0.00 0.00 100.00 200.00", "Page 1 CropBox: 10.50 20.00 90.00 180.00",
                           "Page 1 TrimBox: 10.50 20.00 90.00 180.00", "Page 2 rot: 270", "Page 3 rot: 90"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << " in " << info;
  }

  // One undo for each of the six steps; with fewer the document would still count as modified.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  KxRect out{};
  ASSERT_EQ(kx_doc_page_box(d, 0, 0, &out), 0);
  // The edit had set the right edge to 100, so 200 can only be the fixture's own box come back.
  EXPECT_EQ(out.x1, 200);
  EXPECT_EQ(kx_doc_page_rotation(d, 1), 0);
}

// Two different edits fail inside the caller's operation, and neither may close it, roll it back
// or leave a step in the history.
TEST(PageTreeEdits, AFailingEditKeepsTheCallersOperationOpen) {
  // Page 2 is a direct dictionary in /Kids: rearranging needs every page
  // to be an object of its own and fails.
  const std::string file = kx::testing::PdfFixture::from_template(
                               "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                               "{{object 2 0}} << /Type /Pages /Kids [3 0 R << /Type /Page /Parent 2 0 R >>] "
                               "/Count 2 /MediaBox [0 0 200 300] >> endobj\n"
                               "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n"
                               "{{xref}}\n{{trailer}}\n{{startxref}}\n")
                               .bytes;
  OwnedDoc doc = open_bytes(file);
  KxDocument* d = doc.get();
  ASSERT_EQ(kx_doc_begin_op(d, "mine"), 0);
  // The change that must outlive both failures.
  ASSERT_EQ(kx_doc_set_page_rotation(d, 0, 90), 0);
  // Lists each page once and in range, so the argument checks pass and the failure comes from the
  // tree itself.
  const int order[] = {1, 0};
  EXPECT_EQ(kx_doc_rearrange_pages(d, order, 2), 11);
  EXPECT_EQ(std::string(kx_last_error()), "not found: page 2 is not an indirect object");
  // Index 1 is the direct page again, so deleting it fails with the same code as rearranging.
  EXPECT_EQ(kx_doc_delete_page(d, 1), 11);
  // The caller's operation is still open and still holds its change.
  EXPECT_EQ(kx_doc_can_undo(d), 0);
  EXPECT_EQ(kx_doc_page_rotation(d, 0), 90);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "mine");
  // Only the caller's step is recorded; the two failed edits leave none.
  EXPECT_EQ(kx_doc_history_count(d), 1);
}

}  // namespace
}  // namespace page_tree_test
}  // namespace kx::capi_test
