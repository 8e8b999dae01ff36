// The order and wording of the widget and form families' checks, and what
// their getters give at the edges.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>

#include "../support/check_cases.h"
#include "form_fixture.h"

namespace kx::capi_test {
namespace {

// Drives the widget and form calls of the C interface against one small two-page form built in
// memory. A table of refused calls pins which check answers first, its exact message and its
// result code, and then shows that the document saved after them matches the one saved before. The
// tests after it open their own document and look at the getters, the page lists, renaming and
// copying, a file with no form, and default names. Page arguments count from 0. Error text is read
// straight after the call it belongs to, since the next call may replace it.
constexpr int kDirectWidget = 0x7F000006;  // the seventh /Annots entry, written in place
// Both ids are 0x7F000000 plus the zero-based position in /Annots, so position 6 on the first page
// gives 2130706438, the number the refusal message below prints.
constexpr int kSecondPageWidget = 0x7F000000;  // the second page's only one

// Page 1: widgets 10 (Text1), 12 (cb), 13 (combo), 14 (read-only Text2),
// 15 (plain), a Square 11 and a widget written into /Annots; page 2 holds
// only such a widget.
FormLayout checks_form() {
  // The same dictionary is written into both pages' /Annots with no object number of its own. It
  // is also absent from the field list at the end of the layout, so neither copy counts as a
  // field.
  const std::string direct = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (direct) /Rect [0 0 10 10] >>";
  // The layout holds the pages' /Annots arrays, then the numbered objects, then the list of root
  // fields. The odd values are there for the tests: the real number in /Ff, the mix of a plain and
  // a paired /Opt entry, and the fields that have no /V.
  return {{"[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R " + direct + "]", "[" + direct + "]"},
          "{{object 10 0}} << /Type /Annot /Subtype /Widget /FT /Tx /T (Text1) /V (hello) /Ff 3.9"
          " /Rect [100 700 200 720] /DA (/Helv 10 Tf 0 g) >> endobj\n"
          "{{object 11 0}} << /Type /Annot /Subtype /Square /Rect [10 10 50 50] >> endobj\n"
          "{{object 12 0}} << /Type /Annot /Subtype /Widget /FT /Btn /T (cb) /Rect [100 650 115 665] >> endobj\n"
          "{{object 13 0}} << /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (combo)"
          " /Opt [(a) [(x) (Ex)]] /Rect [100 600 200 620] /DA (/Helv 10 Tf 0 g) >> endobj\n"
          "{{object 14 0}} << /Type /Annot /Subtype /Widget /FT /Tx /Ff 1 /T (Text2) /V (fixed)"
          " /Rect [100 550 200 570] /DA (/Helv 10 Tf 0 g) >> endobj\n"
          "{{object 15 0}} << /Type /Annot /Subtype /Widget /FT /Tx /T (plain)"
          " /Rect [100 500 200 520] /DA (/Helv 10 Tf 0 g) >> endobj\n",
          "[10 0 R 12 0 R 13 0 R 14 0 R 15 0 R]"};
}

// The document rewritten, without the file identifier each save renews.
std::string saved_without_id(KxDocument* doc) {
  std::string bytes = saved_bytes(doc);
  // Only the first identifier array is cut, from its slash through the closing bracket: with
  // "/ID[" at 100 and "]" at 170, 71 characters go. Bytes with no such array come back unchanged.
  const size_t id = bytes.find("/ID[");
  if (id != std::string::npos) bytes.erase(id, bytes.find(']', id) + 1 - id);
  return bytes;
}

// Fixes the page to the first one and the last argument to 0, so that a case spells out only the
// arguments whose checks it exercises.
int create(KxDocument* d, int kind, const KxRect* rect, const char* name, const char* const* options, int count) {
  return kx_widget_create(d, 0, kind, rect, name, options, count, 0);
}

// Many cases hand over several bad arguments at once, and the message then shows which check ran
// first. Kind 8 with a NULL rect reports the rect, so the rect is checked before the kind; page 2
// with the same faults reports the page, so the page comes earlier still.
TEST(WidgetChecks, RunInTheirOrderWithTheirMessagesAndChangeNothing) {
  const KxRect rect{10, 10, 110, 30};
  // The first option is good, so the refusal has to come from looking at the second one.
  const char* one_missing[] = {"a", nullptr};
  // 0xC3 opens a two-byte sequence and needs a byte from 0x80 to 0xBF next; 0x28 is a plain "(",
  // so the text is not valid UTF-8.
  const char* not_utf8[] = {"\xC3\x28"};
  // The 3 passes the test on ids and the 0 fails it. The case passes no document either, so the
  // message about the id proves that the ids are looked at before the handle.
  const int repeated_bad[] = {3, 0};
  // The failure value depends on what a call returns. Calls giving an id or a count return a
  // negated status such as -10, setters return the positive status 10, the type query returns 0,
  // and the text getters appear as -1 through text_result. A new case must use the convention of
  // its call.
  const CheckCase cases[] = {
      {"kind past the last", [&](KxDocument* d) { return create(d, 8, &rect, "x", nullptr, 0); }, -10,
       "invalid argument: unknown widget kind"},
      {"a negative kind", [&](KxDocument* d) { return create(d, -1, &rect, nullptr, nullptr, 0); }, -10,
       "invalid argument: unknown widget kind"},
      {"kind 0", [&](KxDocument* d) { return create(d, 0, &rect, nullptr, nullptr, 0); }, -10,
       "invalid argument: unknown widget kind"},
      {"the page before the rect", [](KxDocument* d) { return kx_widget_create(d, 2, 8, nullptr, nullptr, nullptr, 0, 0); },
       -10, "invalid argument: page 2 out of range (document has 2 pages)"},
      {"rect before the kind", [](KxDocument* d) { return create(d, 8, nullptr, nullptr, nullptr, 0); }, -10,
       "invalid argument: rect must not be NULL"},
      {"a name that is not UTF-8", [&](KxDocument* d) { return create(d, 8, &rect, "\xC3\x28", nullptr, 0); }, -10,
       "invalid argument: name is not valid UTF-8"},
      {"a name with a dot", [&](KxDocument* d) { return create(d, 7, &rect, "a.b", nullptr, 0); }, -10,
       "invalid argument: a field name must not be empty or contain '.'"},
      {"options missing", [&](KxDocument* d) { return create(d, 8, &rect, nullptr, nullptr, 2); }, -10,
       "invalid argument: options must not be NULL"},
      {"the second option missing", [&](KxDocument* d) { return create(d, 3, &rect, nullptr, one_missing, 2); },
       -10, "invalid argument: option must not be NULL"},
      {"an option not UTF-8", [&](KxDocument* d) { return create(d, 3, &rect, nullptr, not_utf8, 1); }, -10,
       "invalid argument: option is not valid UTF-8"},
      {"the text before the handle", [](KxDocument*) { return kx_widget_set_text(nullptr, 0, 5, nullptr); }, 10,
       "invalid argument: text must not be NULL"},
      {"the handle before the id", [](KxDocument*) { return kx_widget_set_choice(nullptr, 0, 0, "a"); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"the id of a fill", [](KxDocument* d) { return kx_widget_toggle(d, 0, 0); }, 10,
       "invalid argument: bad annotation id 0"},
      {"the id before the handle", [](KxDocument*) { return kx_widget_type(nullptr, 0, -3); }, 0,
       "invalid argument: bad annotation id -3"},
      {"a Square", [](KxDocument* d) { return kx_widget_type(d, 0, 11); }, 0,
       "invalid argument: annotation 11 is not a widget"},
      {"a widget written into /Annots", [](KxDocument* d) { return text_result(kx_widget_value(d, 0, kDirectWidget)); },
       -1, "invalid argument: annotation 2130706438 is not a widget"},
      {"another page's widget", [](KxDocument* d) { return kx_widget_is_checked(d, 1, 12); }, -11,
       "not found: annotation 12 is not on page 2"},
      {"the option at the count", [](KxDocument* d) { return text_result(kx_widget_option(d, 0, 13, 2)); }, -1,
       "invalid argument: option 2 out of range"},
      {"a negative option", [](KxDocument* d) { return text_result(kx_widget_option(d, 0, 13, -1)); }, -1,
       "invalid argument: option -1 out of range"},
      {"a read-only field", [](KxDocument* d) { return kx_widget_set_text(d, 0, 14, "new"); }, 10,
       "invalid argument: the field is read-only"},
      {"a text field checked", [](KxDocument* d) { return kx_widget_set_checked(d, 0, 15, 1); }, 10,
       "invalid argument: not a check box or radio button"},
      {"a rename to nothing", [](KxDocument* d) { return kx_widget_set_field_name(d, 0, 15, " "); }, 10,
       "invalid argument: a field name must not be empty or contain '.'"},
      {"a rename's name missing", [](KxDocument* d) { return kx_widget_set_field_name(d, 0, 15, nullptr); }, 10,
       "invalid argument: name must not be NULL"},
      {"a duplicate to a page past the last", [](KxDocument* d) { return kx_widget_duplicate(d, 0, 15, 2); }, -10,
       "invalid argument: page 2 out of range (document has 2 pages)"},
      {"a negative order count", [](KxDocument* d) { return kx_page_set_widget_order(d, 0, nullptr, -1); }, 10,
       "invalid argument: ids must hold n widget ids"},
      {"order ids before the handle",
       [&](KxDocument*) { return kx_page_set_widget_order(nullptr, 0, repeated_bad, 2); }, 10,
       "invalid argument: bad annotation id 0"},
      {"an order naming the Square", [](KxDocument* d) {
         // 12 is a proper widget of the page and 11 is the Square, so one good id does not let the
         // list through. Nothing may be reordered by then, which the comparison at the end would
         // show.
         const int ids[] = {12, 11};
         return kx_page_set_widget_order(d, 0, ids, 2);
       }, 10, "invalid argument: annotation 11 is not a widget of page 1"},
      {"names without a count", [](KxDocument* d) {
         // Only the count pointer is missing here, yet the message names both. The call fails, so
         // there is no array to free.
         char** names = nullptr;
         return kx_doc_field_names(d, &names, nullptr);
       }, 10, "invalid argument: names and count must not be NULL"},
      {"field count without a handle", [](KxDocument*) { return kx_doc_field_count(nullptr); }, -10,
       "invalid argument: document handle must not be NULL"},
      {"reset without a handle", [](KxDocument*) { return kx_doc_reset_form(nullptr); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"recalculation without a handle", [](KxDocument*) { return kx_doc_form_recalculate(nullptr); }, -10,
       "invalid argument: document handle must not be NULL"},
  };
  OwnedDoc doc = open_form(checks_form());
  ASSERT_TRUE(doc);
  // Taken before the first case, as the reference for the comparison after the loop.
  const std::string before = saved_without_id(doc.get());
  // The cases share one document, so each of them also relies on the earlier ones having changed
  // nothing. EXPECT rather than ASSERT lets the rest run after a mismatch.
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(doc.get()), c.result);
    EXPECT_EQ(last_error(), c.message);
  }
  // A refused call must not leave an undo step either, which the saved bytes alone would not
  // reveal.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(saved_without_id(doc.get()), before);
}

TEST(WidgetChecks, GettersReadTheFieldThroughTheWidget) {
  OwnedDoc doc = open_form(checks_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  EXPECT_EQ(kx_widget_type(d, 0, 10), KX_WIDGET_TEXT);
  EXPECT_EQ(kx_widget_type(d, 0, 12), KX_WIDGET_CHECKBOX);
  EXPECT_EQ(kx_widget_type(d, 0, 13), KX_WIDGET_COMBOBOX);
  // A real /Ff is cut toward zero; none reads 0 with no error left.
  EXPECT_EQ(kx_widget_field_flags(d, 0, 10), 3);
  // A 0 could be a real value or a failure, so the empty error text on the following line is what
  // tells them apart.
  EXPECT_EQ(kx_widget_field_flags(d, 0, 15), 0);
  EXPECT_STREQ(kx_last_error(), "");
  EXPECT_EQ(take_text(kx_widget_value(d, 0, 10)), "hello");
  EXPECT_EQ(take_text(kx_widget_value(d, 0, 12)), "Off");  // neither /V nor /AS
  EXPECT_EQ(take_text(kx_widget_value(d, 0, 15)), "");
  EXPECT_EQ(take_text(kx_widget_field_name(d, 0, 13)), "combo");
  // The layout gives this widget no label of its own, and the field name is expected in its place.
  EXPECT_EQ(take_text(kx_widget_label(d, 0, 13)), "combo");
  EXPECT_EQ(kx_widget_is_checked(d, 0, 12), 0);
  EXPECT_EQ(kx_widget_option_count(d, 0, 13), 2);
  // A text field has no options: that is a count of 0 and not an error.
  EXPECT_EQ(kx_widget_option_count(d, 0, 10), 0);
  // Option 1 is the pair [(x) (Ex)], and the getter gives the second string, the one shown to the
  // user, not the export value x.
  EXPECT_EQ(take_text(kx_widget_option(d, 0, 13, 1)), "Ex");
  // Widget and field are one merged dictionary here, so the field found through widget 13 is
  // object 13 itself.
  KxObj* field = kx_widget_field(d, 0, 13);
  EXPECT_EQ(object_number_of(field), 13);
}

TEST(WidgetChecks, PageListsTakeTheirCapAndSkipWidgetsWrittenInPlace) {
  OwnedDoc doc = open_form(checks_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // Filled with -1 so that a slot the call did not write can be recognised.
  int ids[5] = {-1, -1, -1, -1, -1};
  // The result is the full number of widgets, not the number written. NULL is accepted for the
  // ids, and a cap of 2 still returns 5 while filling two slots and leaving the third at -1. Id 11
  // is passed over because it is a Square.
  EXPECT_EQ(kx_page_widgets(d, 0, nullptr, 5), 5);
  EXPECT_EQ(kx_page_widgets(d, 0, ids, 2), 5);
  EXPECT_EQ(ids[0], 10);
  EXPECT_EQ(ids[1], 12);
  EXPECT_EQ(ids[2], -1);
  EXPECT_EQ(kx_page_widget_count(d, 0), 5);
  // The page does have an annotation, but its only widget is written in place and is not listed.
  EXPECT_EQ(kx_page_widget_count(d, 1), 0);
  EXPECT_EQ(kx_page_widgets(d, 2, ids, 5), -10);
}

TEST(WidgetChecks, RenamingOrCopyingAWidgetWrittenInPlaceMakesItAnObjectInTheSameStep) {
  OwnedDoc doc = open_form(checks_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // ASSERT, because the later checks build on this rename. It must add exactly one undo step,
  // although it both creates an object and changes the name.
  ASSERT_EQ(kx_widget_set_field_name(d, 0, kDirectWidget, "moved"), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(d), 1);
  // The id names the new object from now on, for the queries as well.
  EXPECT_EQ(take_text(kx_widget_field_name(d, 0, kDirectWidget)), "moved");
  // Copies from the second page to the first. The source has to become an object as well, so that
  // both widgets can belong to one field, and that is again a single step.
  const int copy = kx_widget_duplicate(d, 1, kSecondPageWidget, 0);
  ASSERT_GT(copy, 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(d), 2);
  EXPECT_EQ(take_text(kx_widget_field_name(d, 0, copy)), "direct");
  // An object number above 0 shows that the source is no longer written in place.
  EXPECT_GT(object_number_of(kx_widget_field(d, 1, kSecondPageWidget)), 0);
  EXPECT_EQ(kx_page_widget_count(d, 0), 7);  // the one made an object, and the copy
  // Two steps were made, so two undos bring back the five widgets of the opened file.
  ASSERT_EQ(kx_doc_undo(d), 0);
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_page_widget_count(d, 0), 5);
}

TEST(WidgetChecks, FormWideCallsOnAFileWithoutAForm) {
  OwnedDoc doc = open_form({{"[]"}, "", ""});
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_doc_field_count(doc.get()), 0);
  // Neither starting value is a valid result, so the checks pass only if the call stores both
  // outputs even when there are no fields. The array is then released with the count it was
  // returned with.
  char** names = reinterpret_cast<char**>(1);
  int count = -1;
  EXPECT_EQ(kx_doc_field_names(doc.get(), &names, &count), 0);
  EXPECT_EQ(count, 0);
  kx_free_text_array(names, count);
  EXPECT_EQ(kx_doc_form_recalculate(doc.get()), 0);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
}

TEST(WidgetChecks, NewFieldsTakeTheNextFreeDefaultName) {
  OwnedDoc doc = open_form(checks_form());
  ASSERT_TRUE(doc);
  const KxRect rect{10, 10, 110, 30};
  // NULL asks for a default name. Text1 and Text2 are taken in the layout, so the first free one
  // is Text3.
  const int made = kx_widget_create(doc.get(), 0, KX_WIDGET_TEXT, &rect, nullptr, nullptr, 0, 0);
  ASSERT_GT(made, 0) << kx_last_error();
  EXPECT_EQ(take_text(kx_widget_field_name(doc.get(), 0, made)), "Text3");
  // An empty name is treated like NULL here, while renaming a field to an empty name is refused.
  // Text3 now exists, so this one becomes Text4.
  const int unnamed = kx_widget_create(doc.get(), 0, KX_WIDGET_TEXT, &rect, "", nullptr, 0, 0);
  EXPECT_EQ(take_text(kx_widget_field_name(doc.get(), 0, unnamed)), "Text4");
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(kx_doc_field_names(doc.get(), &names, &count), 0);
  // Five fields from the layout and two new ones. ASSERT guards the access to names[6] below.
  ASSERT_EQ(count, 7);
  EXPECT_STREQ(names[0], "Text1");
  EXPECT_STREQ(names[6], "Text4");
  kx_free_text_array(names, count);
  EXPECT_EQ(kx_doc_field_count(doc.get()), 7);
}

}  // namespace
}  // namespace kx::capi_test
