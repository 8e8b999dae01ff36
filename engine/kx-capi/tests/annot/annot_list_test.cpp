// Listing a page's annotations, their types, the hit test and display space.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "annot_doc.h"

namespace kx::capi_test {
namespace {

// Checks what a page lists and where its annotations lie, on documents small enough to work out
// the expected ids and coordinates by hand. The first tests cover ids, type names, hit testing and
// the mapping between PDF and display space, where y runs down from the page's top. The last test
// changes what a page lists in many ways and compares the whole document, written as one line of
// text by pages_summary, before and after each change.
std::vector<unsigned> listed(KxDocument* doc, int cap) {
  // Four slots, so callers must not pass a cap above 4.
  std::vector<unsigned> ids(4, 0);
  const int count = kx_page_annots(doc, 0, ids.data(), cap);
  // The count returned is the page's total, whatever the cap. With two annotations and a cap of 1
  // it is 2, and the smaller number keeps just the id that was written.
  ids.resize(static_cast<size_t>(std::max(0, std::min(count, cap))));
  return ids;
}

// The array holds object 5 twice, a direct dictionary at index 2 and a pop-up. The direct one has
// the id 0x7F000000 + 2 = 2130706434: its index in the raw array counts, not its place among the
// annotations listed.
TEST(AnnotList, RepeatsAndPopupsAreLeftOutAndDirectOnesGetPositions) {
  OwnedDoc doc = open_annot_pages(
      {"[5 0 R 5 0 R << /Subtype /Text /Rect [0 0 1 1] >> 7 0 R]",
       "{{object 5 0}} << /Type /Annot /Subtype /Square /Rect [0 0 10 10] >> endobj\n"
       "{{object 7 0}} << /Type /Annot /Subtype /Popup /Rect [0 0 10 10] >> endobj\n"});
  EXPECT_EQ(kx_page_annot_count(doc.get(), 0), 2);
  EXPECT_EQ(listed(doc.get(), 4), (std::vector<unsigned>{5, 2130706434}));
  EXPECT_EQ(listed(doc.get(), 1), (std::vector<unsigned>{5}));
  EXPECT_EQ(kx_page_annots(doc.get(), 0, nullptr, 0), 2);
  EXPECT_EQ(kx_annot_type(doc.get(), 0, 2130706434), KX_ANNOT_TEXT);
}

// Leading slashes are passed over and case matters, so "ink" is unknown. An unknown name gives -1
// with no error; only a null pointer or invalid UTF-8 leaves a message.
TEST(AnnotList, TypeNamesBothWays) {
  struct {
    const char* name;
    int type;
    const char* error;
  } names[] = {{"//Ink", 15, ""}, {"Highlight", 8, ""}, {"ink", -1, ""}, {"3D", 26, ""},
               {"\xFF", -1, "invalid argument: subtype is not valid UTF-8"}};
  for (const auto& n : names) {
    EXPECT_EQ(kx_annot_type_from_string(n.name), n.type) << n.name;
    EXPECT_EQ(last_error(), n.error) << n.name;
  }
  EXPECT_EQ(kx_annot_type_from_string(nullptr), -1);
  EXPECT_EQ(last_error(), "invalid argument: subtype must not be NULL");
  EXPECT_STREQ(kx_annot_type_string(21), "Widget");
  EXPECT_STREQ(kx_annot_type_string(28), "");
  EXPECT_STREQ(kx_annot_type_string(-1), "");
  // The 28 types must map to their names and back; two types sharing a name would fail here.
  for (int t = 0; t < 28; ++t) EXPECT_EQ(kx_annot_type_from_string(kx_annot_type_string(t)), t);
}

// A caller tells an unknown type from a failed call by the empty last error, since the -1 is the
// same.
TEST(AnnotList, MissingOrUnknownSubtypeIsMinusOneWithoutError) {
  OwnedDoc doc = open_annot_pages({"[10 0 R 11 0 R]",
                                   "{{object 10 0}} << /Type /Annot /Rect [0 0 1 1] >> endobj\n"
                                   "{{object 11 0}} << /Type /Annot /Subtype /Fancy >> endobj\n"});
  for (int id : {10, 11}) {
    EXPECT_EQ(kx_annot_type(doc.get(), 0, id), -1);
    EXPECT_EQ(last_error(), "");
  }
}

TEST(AnnotHitTest, TopmostVisibleAnnotationInDisplaySpace) {
  // Square 10 [0 0 100 50]; a hidden Square 11 and a Link 12 over it.
  OwnedDoc doc = open_annot_pages(
      {"[10 0 R 11 0 R 12 0 R]",
       "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [0 0 100 50] >> endobj\n"
       "{{object 11 0}} << /Type /Annot /Subtype /Square /Rect [0 0 100 50] /F 2 >> endobj\n"
       "{{object 12 0}} << /Type /Annot /Subtype /Link /Rect [0 0 20 20] >> endobj\n"});
  // Display y is 792 minus PDF y, so {0, 792} is the PDF origin and {50, 742} lies on the upper
  // edge at PDF y 50. The first point also lies in the link, which is why it is asked for with
  // flags 1.
  struct {
    KxPoint p;
    int flags;
    int id;
  } hits[] = {
      {{0, 792}, 1, 10},      // the lower-left corner counts
      {{99.9f, 742.1f}, 0, 10},
      {{100, 767}, 0, 0},     // the right edge does not
      {{50, 742}, 0, 0},      // nor the top edge
      {{5, 785}, 0, 12},      // the link is on top
      {{5, 785}, 1, 10},      // flags 1 pass over it; the hidden one never counts
  };
  // An id of 0 means that nothing was hit.
  for (const auto& h : hits) {
    EXPECT_EQ(kx_annot_at(doc.get(), 0, h.p, h.flags), h.id) << h.p.x << "," << h.p.y << " flags " << h.flags;
  }
}

// The quad covers x 0 to 50 and PDF y 150 to 200. The first point is PDF (25, 175), inside it; the
// second is PDF (150, 50), inside /Rect but outside the quad.
TEST(AnnotHitTest, TextMarkupsAreHitOnlyInsideTheirQuads) {
  OwnedDoc doc = one_annot(
      "<< /Type /Annot /Subtype /Highlight /Rect [0 0 200 200] /QuadPoints [0 200 50 200 0 150 50 150] >>");
  EXPECT_EQ(kx_annot_at(doc.get(), 0, KxPoint{25, 617}, 0), 10);
  EXPECT_EQ(kx_annot_at(doc.get(), 0, KxPoint{150, 742}, 0), 0);
}

TEST(AnnotDisplaySpace, RectanglesAndPointsAreMappedBothWays) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Square /Rect [100 700 200 750] >>");
  KxRect r{};
  ASSERT_EQ(kx_annot_rect(doc.get(), 0, 10, &r), 0) << last_error();
  // The edges swap roles when y is turned over: 792 - 750 = 42 becomes the upper edge and 792 -
  // 700 = 92 the lower.
  EXPECT_EQ((std::vector<float>{r.x0, r.y0, r.x1, r.y1}), (std::vector<float>{100, 42, 200, 92}));
  const KxRect moved{100, 42, 200, 92};
  ASSERT_EQ(kx_annot_set_rect(doc.get(), 0, 10, &moved), 0) << last_error();
  // Reading the stored object shows that the setter converts back to PDF space. A read through the
  // engine alone would also pass if both directions left out the conversion.
  EXPECT_NE(stored_object(doc.get(), 10).find("/Rect [ 100 700 200 750 ]"), std::string::npos)
      << stored_object(doc.get(), 10);

  OwnedDoc ink = one_annot("<< /Type /Annot /Subtype /Ink /InkList [] >>");
  const KxPoint point{100, 100};
  // The point's y is stored as 792 - 100 = 692.
  ASSERT_EQ(kx_annot_ink_add_stroke(ink.get(), 0, 10, &point, 1), 0) << last_error();
  EXPECT_NE(stored_object(ink.get(), 10).find("/InkList [ [ 100 692 ] ]"), std::string::npos)
      << stored_object(ink.get(), 10);
}

TEST(AnnotDisplaySpace, QuadsOnATurnedPageStoreTheUpperPairFirst) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] >>", 90);
  // On a page turned by 90 degrees, display x runs along PDF y.
  const KxQuad quad{{10, 10}, {10, 60}, {30, 10}, {30, 60}};
  ASSERT_EQ(kx_annot_set_quads(doc.get(), 0, 10, &quad, 1), 0) << last_error();
  std::vector<KxQuad> back(1);
  ASSERT_EQ(kx_annot_quads(doc.get(), 0, 10, back.data(), 1), 1);
  // The stored first pair is the one higher up in PDF space.
  const std::string object = stored_object(doc.get(), 10);
  const size_t at = object.find("/QuadPoints [ ");
  ASSERT_NE(at, std::string::npos) << object;
  // 14 is the length of the text searched for, so the stream starts at the first number.
  std::istringstream numbers(object.substr(at + 14));
  float v[8];
  for (float& x : v) numbers >> x;
  // v[1] is the y of the first stored point and v[5] that of the third, which begins the second
  // pair.
  EXPECT_GE(v[1], v[5]) << object;
}

// Each page's annotations as contents and display rectangle.
std::string pages_summary(KxDocument* doc) {
  // Pages count from one and show at most eight annotations each. An annotation without contents
  // leaves two spaces before its rectangle, as the expected text for a created one has it.
  std::string out;
  for (int page = 0; page < kx_doc_page_count(doc); ++page) {
    out += "page " + std::to_string(page + 1) + ":";
    std::vector<unsigned> ids(8, 0);
    const int count = std::min(kx_page_annots(doc, page, ids.data(), 8), 8);
    for (int i = 0; i < count; ++i) {
      const int id = static_cast<int>(ids[static_cast<size_t>(i)]);
      KxRect r{};
      kx_annot_rect(doc, page, id, &r);
      std::ostringstream text;
      text << " " << take_text(kx_annot_contents(doc, page, id)) << " [" << r.x0 << " " << r.y0 << " " << r.x1 << " "
           << r.y1 << "]";
      out += text.str();
    }
    out += page + 1 < kx_doc_page_count(doc) ? "; " : "";
  }
  return out;
}

// Square 10 "A" on page 1 of 2, Square 11 "B" on no page.
std::string two_squares_pdf(const std::string& first_annots) {
  return annot_pages_pdf({first_annots,
                          "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [10 20 110 70] /Contents (A) >> "
                          "endobj\n{{object 11 0}} << /Type /Annot /Subtype /Square /Rect [200 20 300 70] /Contents "
                          "(B) >> endobj\n",
                          0, 2});
}

// A page-table cache that missed any of these would show the page as it
// was before: each change is made after the annotations were listed and
// edited, and the next calls must see it.
TEST(AnnotList, EveryChangeOfWhatAPageListsIsSeenByTheNextCall) {
  // This file lists only B, so loading it in place of the first one shows in the summary. It is
  // written before the cases run because the reload takes a path.
  TempPdf other("annot-other");
  write_file(other.path(), two_squares_pdf("[11 0 R]"));
  TempPdf saved("annot-saved");
  // Hands the change a page handle and frees it afterwards; the change frees only the handles it
  // gets itself.
  const auto with_page_object = [](KxDocument* doc, auto&& change) {
    KxObj* page = kx_doc_page_obj(doc, 0);
    ASSERT_NE(page, nullptr) << last_error();
    change(doc, page);
    kx_obj_free(page);
  };
  const auto created = [](KxDocument* doc) { ASSERT_GT(kx_annot_create(doc, 0, KX_ANNOT_SQUARE), 0) << last_error(); };
  // Between the steps the pages are listed again, so that each step meets a
  // table filed by the one before.
  const auto steps = [](std::vector<std::function<void(KxDocument*)>> list) {
    // The steps are captured by value, as the returned function runs after the parameter is gone.
    return [list](KxDocument* doc) {
      for (const auto& step : list) {
        (void)pages_summary(doc);
        step(doc);
      }
    };
  };
  const auto undo = [](KxDocument* doc) { ASSERT_EQ(kx_doc_undo(doc), 0) << last_error(); };
  const auto redo = [](KxDocument* doc) { ASSERT_EQ(kx_doc_redo(doc), 0) << last_error(); };
  const auto deleted = [](KxDocument* doc) { ASSERT_EQ(kx_annot_delete(doc, 0, 10), 0) << last_error(); };
  struct Case {
    const char* why;
    std::function<void(KxDocument*)> change;
    std::string after;
  };
  // Both squares span PDF y 20 to 70, which is 792 - 70 = 722 to 792 - 20 = 772 in display space.
  const std::string a = " A [10 722 110 772]", b = " B [200 722 300 772]", made = "  [0 0 0 0]";
  // Each change is paired with the full summary expected after it, so a change that reaches the
  // wrong page fails too. On the page turned by 90 degrees PDF y runs along display x, and A reads
  // [20 10 70 110].
  const Case cases[] = {
      {"/Annots written through the object handles",
       [&](KxDocument* doc) {
         with_page_object(doc, [](KxDocument* d, KxObj* page) {
           // Puts a new array in place of the old one, so A is no longer listed and B stands
           // alone.
           KxObj* annots = kx_dict_put_array(page, "Annots");
           KxObj* square = kx_doc_object(d, 11, 0);
           ASSERT_EQ(kx_array_push(annots, square), 0) << last_error();
           kx_obj_free(square);
           kx_obj_free(annots);
         });
       },
       "page 1:" + b + "; page 2:"},
      {"a reference pushed onto /Annots through the object handles",
       [&](KxDocument* doc) {
         with_page_object(doc, [](KxDocument* d, KxObj* page) {
           // Here the existing array is fetched and extended, so A stays and B follows it. The
           // page dictionary itself is not written to, only the array it holds.
           KxObj* annots = kx_dict_get(page, "Annots");
           KxObj* square = kx_doc_object(d, 11, 0);
           ASSERT_EQ(kx_array_push(annots, square), 0) << last_error();
           kx_obj_free(square);
           kx_obj_free(annots);
         });
       },
       "page 1:" + a + b + "; page 2:"},
      {"a creation", created, "page 1:" + a + made + "; page 2:"},
      {"a creation undone", steps({created, undo}), "page 1:" + a + "; page 2:"},
      {"a creation undone and redone", steps({created, undo, redo}), "page 1:" + a + made + "; page 2:"},
      {"a deletion undone", steps({deleted, undo}), "page 1:" + a + "; page 2:"},
      {"a deletion undone and redone", steps({deleted, undo, redo}), "page 1:; page 2:"},
      {"the pages swapped",
       [](KxDocument* doc) {
         const int order[] = {1, 0};
         ASSERT_EQ(kx_doc_rearrange_pages(doc, order, 2), 0) << last_error();
       },
       "page 1:; page 2:" + a},
      {"the page copied in front of itself with its annotations",
       [](KxDocument* doc) { ASSERT_EQ(kx_doc_graft_page(doc, 0, doc, 0, 1, nullptr), 0) << last_error(); },
       "page 1:" + a + "; page 2:" + a + "; page 3:"},
      {"the page turned",
       [](KxDocument* doc) { ASSERT_EQ(kx_doc_set_page_rotation(doc, 0, 90), 0) << last_error(); },
       "page 1: A [20 10 70 110]; page 2:"},
      {"the page's media box",
       [](KxDocument* doc) {
         // With a page height of 500 the same square moves to 500 - 70 = 430 and 500 - 20 = 480.
         const KxRect box{0, 0, 612, 500};
         ASSERT_EQ(kx_doc_set_page_box(doc, 0, 0, &box), 0) << last_error();
       },
       "page 1: A [10 430 110 480]; page 2:"},
      {"the annotations flattened", [](KxDocument* doc) { ASSERT_EQ(kx_doc_bake(doc, 1, 0), 0) << last_error(); },
       "page 1:; page 2:"},
      {"edits discarded by a reload",
       steps({created, [](KxDocument* doc) { ASSERT_EQ(kx_doc_reload(doc, nullptr, nullptr), 0) << last_error(); }}),
       "page 1:" + a + "; page 2:"},
      {"another file loaded in place",
       [&](KxDocument* doc) { ASSERT_EQ(kx_doc_reload(doc, other.str().c_str(), nullptr), 0) << last_error(); },
       "page 1:" + b + "; page 2:"},
      {"a creation saved and the saved file loaded in place",
       steps({created,
              [&](KxDocument* doc) { ASSERT_EQ(kx_doc_save(doc, saved.str().c_str(), ""), 0) << last_error(); },
              undo,
              [&](KxDocument* doc) {
                // The undo before this step has taken the creation out of the open document, so
                // the square can come back only from the saved file.
                ASSERT_EQ(kx_doc_reload(doc, saved.str().c_str(), nullptr), 0) << last_error();
              }}),
       "page 1:" + a + made + "; page 2:"},
  };
  for (const Case& c : cases) {
    // The file is declared before the document, so it is removed only after the document is
    // closed, and a reload can still find it.
    TempPdf file("annot-table");
    write_file(file.path(), two_squares_pdf("[10 0 R]"));
    OwnedDoc doc = reopen_file(file.str());
    ASSERT_TRUE(doc);
    // This first listing checks the starting state and also gives the engine a reason to file a
    // table before the change.
    ASSERT_EQ(pages_summary(doc.get()), "page 1:" + a + "; page 2:");
    // An edit of the annotation itself first: the table outlives it.
    ASSERT_EQ(kx_annot_set_contents(doc.get(), 0, 10, "A"), 0) << last_error();
    c.change(doc.get());
    EXPECT_EQ(pages_summary(doc.get()), c.after) << c.why;
  }
}

}  // namespace
}  // namespace kx::capi_test
