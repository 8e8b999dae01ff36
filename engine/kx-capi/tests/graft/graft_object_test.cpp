// Copying values between documents through a graft map: shared objects
// copied once per map, page-tree links cut, cycles closed, the same
// document copying nothing, a failed copy reverted and forgotten by its
// map, and the checks with their codes and texts.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {
namespace {

// 4: page resources with an indirect font (5); 6: an annotation pointing
// at its page; 7 and 8 refer to each other; 9: [1 0 R 2 0 R 99 0 R] of a
// catalog, a page-tree node and a missing object.
std::string source_file() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 100] >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /Resources 4 0 R /Annots [6 0 R] >> endobj\n"
             "{{object 4 0}} << /Font << /F1 5 0 R >> >> endobj\n"
             "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
             "{{object 6 0}} << /Type /Annot /Subtype /Square /Rect [0 0 10 10] /P 3 0 R >> endobj\n"
             "{{object 7 0}} << /Next 8 0 R >> endobj\n"
             "{{object 8 0}} << /Next 7 0 R >> endobj\n"
             "{{object 9 0}} [1 0 R 2 0 R 99 0 R] endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(GraftObjectChecks, EachCheckReportsItsCodeAndText) {
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  OwnedMap map(kx_graft_map_new(dst.get(), src.get()));
  OwnedObj font(kx_doc_object(src.get(), 5, 0));
  EXPECT_EQ(kx_graft_object(nullptr, font.get()), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: map must not be NULL");
  EXPECT_EQ(kx_graft_object(map.get(), nullptr), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: object handle must not be NULL");
  kx_close(src.release());
  EXPECT_EQ(kx_graft_object(map.get(), font.get()), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: a document of this graft map was closed");
  EXPECT_EQ(kx_doc_history_count(dst.get()), 0);
}

TEST(GraftObject, SharedObjectsAreCopiedOncePerMap) {
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  OwnedMap map(kx_graft_map_new(dst.get(), src.get()));
  OwnedObj resources(kx_doc_object(src.get(), 4, 0));
  OwnedObj first(kx_graft_object(map.get(), resources.get()));
  ASSERT_TRUE(first) << kx_last_error();
  EXPECT_EQ(take_text(kx_doc_history_label(dst.get(), -1)), "copy object");
  const int font = kx_obj_num(at(first.get(), "Font/F1").get());
  EXPECT_NE(font, 0);
  EXPECT_TRUE(kx_obj_name_eq(at(first.get(), "Font/F1/BaseFont").get(), "Helvetica"));

  // Again through the same map: the same objects, nothing written.
  const int count = kx_doc_object_count(dst.get());
  const int steps = kx_doc_history_count(dst.get());
  OwnedObj second(kx_graft_object(map.get(), resources.get()));
  EXPECT_EQ(kx_obj_num(second.get()), kx_obj_num(first.get()));
  EXPECT_EQ(kx_doc_object_count(dst.get()), count);
  EXPECT_EQ(kx_doc_history_count(dst.get()), steps);

  // A value naming the font, given as a free-standing value.
  OwnedObj value(kx_obj_new_dict());
  OwnedObj source_font(kx_doc_object(src.get(), 5, 0));
  ASSERT_EQ(kx_dict_put(value.get(), "F", source_font.get()), 0);
  OwnedObj third(kx_graft_object(map.get(), value.get()));
  EXPECT_EQ(kx_obj_num(at(third.get(), "F").get()), font);

  // A map of its own copies the font anew.
  OwnedMap fresh(kx_graft_map_new(dst.get(), src.get()));
  OwnedObj fourth(kx_graft_object(fresh.get(), resources.get()));
  EXPECT_NE(kx_obj_num(at(fourth.get(), "Font/F1").get()), font);
}

TEST(GraftObject, PageTreeLinksAreCutAndCyclesClosed) {
  OwnedDoc src = open_bytes(source_file());
  OwnedDoc dst = new_doc();
  OwnedMap map(kx_graft_map_new(dst.get(), src.get()));
  // The annotation loses /P; the page itself comes back null.
  OwnedObj annot(kx_graft_object(map.get(), OwnedObj(kx_doc_object(src.get(), 6, 0)).get()));
  EXPECT_EQ(text_of(annot.get()), "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
  OwnedObj page(kx_graft_object(map.get(), OwnedObj(kx_doc_object(src.get(), 3, 0)).get()));
  ASSERT_TRUE(page) << kx_last_error();
  EXPECT_EQ(kx_obj_is_null(page.get()), 1);
  // Catalog, page-tree node and missing object become null items.
  OwnedObj array(kx_graft_object(map.get(), OwnedObj(kx_doc_object(src.get(), 9, 0)).get()));
  EXPECT_EQ(text_of(array.get()), "[null null null]");

  OwnedObj seven(kx_graft_object(map.get(), OwnedObj(kx_doc_object(src.get(), 7, 0)).get()));
  OwnedObj eight(kx_dict_get(seven.get(), "Next"));
  OwnedObj back(kx_dict_get(eight.get(), "Next"));
  EXPECT_NE(kx_obj_num(eight.get()), kx_obj_num(seven.get()));
  EXPECT_EQ(kx_obj_num(back.get()), kx_obj_num(seven.get()));
}

// 4 names the font 5 and the damaged object 6, whose value is a reference
// to itself: its copy would refer to itself, which the destination refuses
// to store. The work list copies 4, then 6 (last met, first copied), so the
// copy fails after object 4's copy was stored and before the font's.
std::string self_referring_file() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
             "{{object 4 0}} << /Font 5 0 R /Damaged 6 0 R >> endobj\n"
             "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
             "{{object 6 0}} 6 0 R endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(GraftObject, AFailedCopyIsRevertedAndItsMapEntriesForgotten) {
  OwnedDoc src = open_bytes(self_referring_file());
  OwnedDoc dst = new_doc();
  KxDocument* d = dst.get();
  OwnedMap map(kx_graft_map_new(d, src.get()));
  OwnedObj four(kx_doc_object(src.get(), 4, 0));
  OwnedObj font(kx_doc_object(src.get(), 5, 0));
  const int count = kx_doc_object_count(d);
  const std::string refused = "invalid argument: an object cannot refer to itself";

  // With no operation open: nothing is left in the destination.
  EXPECT_EQ(kx_graft_object(map.get(), four.get()), nullptr);
  EXPECT_EQ(kx_last_error(), refused);
  EXPECT_EQ(kx_doc_history_count(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  EXPECT_EQ(kx_doc_object_count(d), count);
  for (int num = count; num < count + 3; ++num) {
    EXPECT_EQ(kx_obj_is_null(OwnedObj(kx_doc_object(d, num, 0)).get()), 1) << num;
  }
  // The font met by the failed call is copied afresh: a reverted number
  // would read null.
  OwnedObj copied(kx_graft_object(map.get(), font.get()));
  ASSERT_TRUE(copied) << kx_last_error();
  EXPECT_EQ(text_of(copied.get()), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  EXPECT_EQ(kx_doc_history_count(d), 1);

  // Inside the caller's operation only the copy's own writes are reverted:
  // the caller's change stays and its operation stays open.
  OwnedObj font_dict(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put(font_dict.get(), "F", font.get()), 0);
  OwnedObj seven(kx_obj_new_int(7));
  ASSERT_EQ(kx_doc_begin_op(d, "mine"), 0);
  OwnedObj mine(kx_doc_add_object(d, seven.get()));
  ASSERT_TRUE(mine) << kx_last_error();
  const int in_op = kx_doc_object_count(d);
  EXPECT_EQ(kx_graft_object(map.get(), four.get()), nullptr);
  EXPECT_EQ(kx_last_error(), refused);
  EXPECT_EQ(kx_doc_can_undo(d), 0) << "the caller's operation is still open";
  EXPECT_EQ(kx_obj_to_int(mine.get()), 7);
  for (int num = in_op; num < kx_doc_object_count(d); ++num) {
    EXPECT_EQ(kx_obj_is_null(OwnedObj(kx_doc_object(d, num, 0)).get()), 1) << num;
  }
  // The font copied before the failures is still known to the map.
  OwnedObj through_map(kx_graft_object(map.get(), font_dict.get()));
  EXPECT_EQ(kx_obj_num(at(through_map.get(), "F").get()), kx_obj_num(copied.get()));
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 2);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "mine");
}

TEST(GraftObject, WithinOneDocumentNothingIsCopied) {
  OwnedDoc doc = open_bytes(source_file());
  OwnedMap map(kx_graft_map_new(doc.get(), doc.get()));
  const int count = kx_doc_object_count(doc.get());
  OwnedObj same(kx_graft_object(map.get(), OwnedObj(kx_doc_object(doc.get(), 4, 0)).get()));
  EXPECT_EQ(kx_obj_num(same.get()), 4);
  EXPECT_EQ(kx_doc_object_count(doc.get()), count);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
}

}  // namespace
}  // namespace kx::capi_test
