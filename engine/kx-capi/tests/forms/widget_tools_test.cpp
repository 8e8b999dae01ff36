// Renaming fields, duplicating widgets and the widgets' tab order through
// the C interface, read back by qpdf and pdftoppm from saved files.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "../support/qpdf_form.h"
#include "../support/rasters.h"
#include "form_fixture.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

// Page 1: a.b.c (12) and a.b.y (13) under the fields a (10) and b (11), the
// check box cb (14), on, with its two state streams, and the signature sig
// (15). Page 2: a Link 16, widgets 17 and 18, and widget 19 of generation
// 1, ordered by rows.
FormLayout tools_form() {
  // The on state fills a 16 by 16 square inside its 20 by 20 box, and the off state paints
  // nothing, so the two can be told apart by whether there is ink.
  const std::string on_stream = "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length {{streamlen}} >>"
                                " stream\n0 0 1 rg 2 2 16 16 re f\nendstream";
  const std::string off_stream = "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length {{streamlen}} >>"
                                 " stream\n\nendstream";
  // Six root fields are listed, but a holds b, which holds two fields, so seven fields count in
  // the end: 12, 13, 14, 15, 17, 18 and 19. Widget 19 has to be referred to as "19 1 R" in both
  // lists, as its generation is 1.
  return {{"[12 0 R 13 0 R 14 0 R 15 0 R]", "[16 0 R 17 0 R 18 0 R 19 1 R] /Tabs /R"},
          "{{object 10 0}} << /T (a) /Kids [11 0 R] >> endobj\n"
          "{{object 11 0}} << /T (b) /Parent 10 0 R /Kids [12 0 R 13 0 R] >> endobj\n"
          "{{object 12 0}} << /Type /Annot /Subtype /Widget /T (c) /Parent 11 0 R /FT /Tx /V (val) /Ff 4096"
          " /DA (/Helv 10 Tf 0 g) /Rect [100 700 200 720] >> endobj\n"
          "{{object 13 0}} << /Type /Annot /Subtype /Widget /T (y) /Parent 11 0 R /FT /Tx"
          " /DA (/Helv 10 Tf 0 g) /Rect [100 650 200 670] >> endobj\n"
          "{{object 14 0}} << /Type /Annot /Subtype /Widget /T (cb) /FT /Btn /V /On /AS /On"
          " /Rect [300 700 320 720] /AP << /N << /On 30 0 R /Off 31 0 R >> >> >> endobj\n"
          "{{object 15 0}} << /Type /Annot /Subtype /Widget /T (sig) /FT /Sig /Rect [300 600 400 640] >> endobj\n"
          "{{object 16 0}} << /Type /Annot /Subtype /Link /Rect [10 10 50 50] >> endobj\n"
          "{{object 17 0}} << /Type /Annot /Subtype /Widget /T (p) /FT /Tx /Rect [100 100 200 120] >> endobj\n"
          "{{object 18 0}} << /Type /Annot /Subtype /Widget /T (q) /FT /Tx /Rect [100 200 200 220] >> endobj\n"
          "{{object 19 1}} << /Type /Annot /Subtype /Widget /T (r) /FT /Tx /Rect [100 300 200 320] >> endobj\n"
          "{{object 30 0}} " + on_stream + " endobj\n"
          "{{object 31 0}} " + off_stream + " endobj\n",
          "[10 0 R 14 0 R 15 0 R 17 0 R 18 0 R 19 1 R]"};
}

// The offset -1 asks for the step just done.
std::string history_label(KxDocument* doc) { return take_text(kx_doc_history_label(doc, -1)); }

TEST(WidgetTools, RenameKeepsTheParentsAndRefusesClashes) {
  OwnedDoc doc = open_form(tools_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // Only the last part of the full name is replaced, and the spaces around it are dropped: a.b.c
  // becomes a.b.x.
  ASSERT_EQ(kx_widget_set_field_name(d, 0, 12, " x "), 0) << kx_last_error();
  EXPECT_EQ(take_text(kx_widget_field_name(d, 0, 12)), "a.b.x");
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(history_label(d), "edit");
  // Two spaces are refused as empty because the name is trimmed first. The y is fine by itself but
  // clashes with widget 13, since the full name a.b.y is what has to be unique.
  const struct {
    const char* name;
    const char* message;
  } refused[] = {
      {".", "invalid argument: a field name must not be empty or contain '.'"},
      {"", "invalid argument: a field name must not be empty or contain '.'"},
      {"  ", "invalid argument: a field name must not be empty or contain '.'"},
      {"y", "invalid argument: a field named a.b.y already exists"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kx_widget_set_field_name(d, 0, 12, c.name), 10);
    EXPECT_EQ(last_error(), c.message);
  }
  // Still the one step of the successful rename: the refusals added none.
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(take_text(kx_widget_field_name(d, 0, 12)), "a.b.x");
}

TEST(WidgetTools, DuplicatingAMergedFieldSplitsItUnderANewParent) {
  OwnedDoc doc = open_form(tools_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // Widget 12 is field and widget in one dictionary, and one dictionary cannot stand on two pages
  // or places. The field's entries therefore move to a new object, which gets both widgets as
  // /Kids.
  const int copy = kx_widget_duplicate(d, 0, 12, 0);
  ASSERT_GT(copy, 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(take_text(kx_widget_field_name(d, 0, copy)), "a.b.c");
  EXPECT_EQ(take_text(kx_widget_value(d, 0, copy)), "val");
  // Asked through the copy and through the source, the field must be the same new object.
  const int parent = object_number_of(kx_widget_field(d, 0, copy));
  EXPECT_EQ(object_number_of(kx_widget_field(d, 0, 12)), parent);
  const std::string split = stored_object(d, parent);
  // The field entries, and the link to b, have to arrive in the new parent; otherwise the name
  // would no longer read a.b.c or the value would be lost.
  for (const char* entry : {"/FT /Tx", "/T (c)", "/V (val)", "/Ff 4096", "/DA (/Helv 10 Tf 0 g)", "/Parent 11 0 R"}) {
    EXPECT_NE(split.find(entry), std::string::npos) << entry << " in " << split;
  }
  EXPECT_NE(split.find("/Kids [ 12 0 R " + std::to_string(copy) + " 0 R ]"), std::string::npos) << split;
  // The tree must also lead downwards: b has to list the new parent.
  EXPECT_NE(stored_object(d, 11).find(std::to_string(parent) + " 0 R"), std::string::npos);
  // With /T left behind, the widget would be a further named level below its new parent. The space
  // after /T keeps the search from matching /Type.
  EXPECT_EQ(stored_object(d, 12).find("/T "), std::string::npos);
  // Splitting rearranges one field and adds none, so the count stays at seven.
  EXPECT_EQ(kx_doc_field_count(d), 7);

  EXPECT_EQ(kx_widget_duplicate(d, 0, 15, 1), -10);
  EXPECT_EQ(last_error(), "invalid argument: signature fields cannot be duplicated");
  EXPECT_EQ(kx_doc_history_count(d), 1);
}

TEST(WidgetTools, ADuplicatedCheckBoxDrawsAsTheSourceAndTurnsWithIt) {
  OwnedDoc doc = open_form(tools_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // The source drawn by the engine as well, so that both are drawn alike.
  ASSERT_EQ(kx_annot_update(d, 0, 14, 1), 0) << kx_last_error();
  // The copy goes to the second page but keeps its rectangle, which is why one crop box serves
  // both renderings below.
  const int copy = kx_widget_duplicate(d, 0, 14, 1);
  ASSERT_GT(copy, 0) << kx_last_error();
  EXPECT_EQ(kx_widget_is_checked(d, 1, copy), 1);
  kx::testing::TempDir dir;
  TempPdf file("duplicated-check-box");
  write_file(file.path(), saved_bytes(d));
  ASSERT_TRUE(qpdf_check_clean(file.str()));
  // Pages are numbered from 1 here, unlike in the C interface. At 72 dots per inch one pixel is
  // one point, so the box's rows are 792 - 720 = 72 to 792 - 700 = 92.
  const auto first = kx::testing::render_reference_page("pdftoppm", file.path(), 1, 72, true, dir.path(), true);
  const auto second = kx::testing::render_reference_page("pdftoppm", file.path(), 2, 72, true, dir.path(), true);
  ASSERT_TRUE(first && second);
  // The box over [300 700 320 720]: rows from the top of the 792-point page.
  const Area box{300, 72, 320, 92};
  const Raster8 source = crop(*first, box), copied = crop(*second, box);
  EXPECT_LT(kx::testing::compare_rasters(copied, source).off_share, 0.02);
  // Two blank crops would pass the comparison above, so dark samples are counted to show that
  // something is drawn.
  size_t ink = 0;
  for (const uint8_t v : copied.px) ink += v < 128;
  EXPECT_GT(ink, 50u) << "the copy draws its on state";

  // One field: turning the copy off turns the source off as well.
  ASSERT_EQ(kx_widget_set_checked(d, 1, copy, 0), 0) << kx_last_error();
  EXPECT_EQ(kx_widget_is_checked(d, 0, 14), 0);
  // The same link tested the other way: the toggle on the source must turn the copy on again.
  ASSERT_EQ(kx_widget_toggle(d, 0, 14), 0) << kx_last_error();
  EXPECT_EQ(kx_widget_is_checked(d, 1, copy), 1);
  EXPECT_EQ(take_text(kx_widget_value(d, 1, copy)), "On");
}

TEST(WidgetTools, TabOrderRewritesOnlyTheWidgetsKeepingTheirGenerations) {
  OwnedDoc doc = open_form(tools_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // 19 comes twice and counts once, at its first place. 18 is not named and follows the named
  // ones, so the order becomes 19, 17, 18.
  const int order[] = {19, 17, 19};
  ASSERT_EQ(kx_page_set_widget_order(d, 1, order, 3), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(d), 1);
  int ids[4] = {};
  ASSERT_EQ(kx_page_widgets(d, 1, ids, 4), 3);
  EXPECT_EQ(ids[0], 19);
  EXPECT_EQ(ids[1], 17);
  EXPECT_EQ(ids[2], 18);
  // Object 4 is the second page. The Link 16 keeps its place in front, and 19 keeps generation 1;
  // written as "19 0 R" the reference would no longer reach it.
  const std::string page = stored_object(d, 4);
  EXPECT_NE(page.find("/Annots [ 16 0 R 19 1 R 17 0 R 18 0 R ]"), std::string::npos) << page;
  // /Tabs /R asks viewers to go by rows, which would override the order just set, so the entry has
  // to go.
  EXPECT_EQ(page.find("/Tabs"), std::string::npos) << page;
  EXPECT_EQ(take_text(kx_widget_field_name(d, 1, 19)), "r");
  // Filled, the widget of generation 1 stays the object its references reach.
  ASSERT_EQ(kx_widget_set_text(d, 1, 19, "typed"), 0) << kx_last_error();
  TempPdf file("generation-one");
  write_file(file.path(), saved_bytes(d));
  EXPECT_TRUE(qpdf_check_clean(file.str()));
  bool found = false;
  // If qpdf's output cannot be read, the empty form gives no widgets, found stays false and the
  // check after the loop fails instead of passing unnoticed.
  for (const QpdfWidget& w : qpdf_form(file.str()).value_or(QpdfForm{}).widgets) {
    if (w.fullname != "r") continue;
    found = true;
    // qpdf's JSON marks text strings with the prefix "u:".
    EXPECT_EQ(w.value, "u:typed");
  }
  EXPECT_TRUE(found);

  // No ids keep the order and still drop a /Tabs.
  ASSERT_EQ(kx_page_set_widget_order(d, 0, nullptr, 0), 0) << kx_last_error();
  // Object 3 is the first page, and its widgets stay as the layout has them.
  EXPECT_NE(stored_object(d, 3).find("/Annots [ 12 0 R 13 0 R 14 0 R 15 0 R ]"), std::string::npos);
}

}  // namespace
}  // namespace kx::capi_test
