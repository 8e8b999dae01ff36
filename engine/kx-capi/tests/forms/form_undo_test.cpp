// The undo steps of the form exports, a failure inside the caller's
// operation, and fills from two threads at once.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <thread>

#include "form_fixture.h"

namespace kx::capi_test {
namespace {

// Text fields 10 (one, default "d1") and 11 (two), the check box 12 and the
// read-only check box 13, all on page 1.
FormLayout undo_form() {
  // Field 10 holds v1 over a default of d1 and field 11 has no /DV, so a reset shows on both: the
  // first goes to d1, the second to an empty text. Field 13 carries /Ff 1, the read-only bit the
  // refused fill relies on.
  return {{"[10 0 R 11 0 R 12 0 R 13 0 R]"},
          "{{object 10 0}} << /Type /Annot /Subtype /Widget /FT /Tx /T (one) /V (v1) /DV (d1)"
          " /DA (/Helv 10 Tf 0 g) /Rect [100 700 200 720] >> endobj\n"
          "{{object 11 0}} << /Type /Annot /Subtype /Widget /FT /Tx /T (two) /V (v2)"
          " /DA (/Helv 10 Tf 0 g) /Rect [100 650 200 670] >> endobj\n"
          "{{object 12 0}} << /Type /Annot /Subtype /Widget /FT /Btn /T (box) /V /Off /AS /Off"
          " /AP << /N << /On null /Off null >> >> /Rect [300 700 320 720] >> endobj\n"
          "{{object 13 0}} << /Type /Annot /Subtype /Widget /FT /Btn /Ff 1 /T (fixed) /V /Off /AS /Off"
          " /Rect [300 650 320 670] >> endobj\n",
          "[10 0 R 11 0 R 12 0 R 13 0 R]"};
}

std::string value_of(KxDocument* d, int id) { return take_text(kx_widget_value(d, 0, id)); }

TEST(FormUndo, EachExportIsOneStepOutsideAnOperation) {
  const KxRect rect{10, 10, 110, 30};
  const struct {
    const char* label;
    // Returns 0 on success. The create and duplicate calls return a widget id instead, so their
    // rows turn an id above 0 into 0 and the rest into 1.
    std::function<int(KxDocument*)> call;
  } steps[] = {
      {"Fill form field", [](KxDocument* d) { return kx_widget_set_text(d, 0, 10, "typed"); }},
      {"Fill form field", [](KxDocument* d) { return kx_widget_set_checked(d, 0, 12, 1); }},
      {"Fill form field", [](KxDocument* d) { return kx_widget_toggle(d, 0, 12); }},
      {"Reset form", [](KxDocument* d) { return kx_doc_reset_form(d); }},
      {"edit", [&](KxDocument* d) { return kx_widget_create(d, 0, KX_WIDGET_CHECKBOX, &rect, nullptr, nullptr, 0, 0) > 0 ? 0 : 1; }},
      {"edit", [](KxDocument* d) { return kx_widget_duplicate(d, 0, 11, 0) > 0 ? 0 : 1; }},
      {"edit", [](KxDocument* d) { return kx_widget_set_field_name(d, 0, 11, "renamed"); }},
      {"edit", [](KxDocument* d) {
         // Two of the six widgets on the page by then: the four of the layout, the created check
         // box and the copy of 11.
         const int ids[] = {12, 10};
         return kx_page_set_widget_order(d, 0, ids, 2);
       }},
  };
  OwnedDoc doc = open_form(undo_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  int count = 0;
  // The calls run in order on one document and build on each other: the box is checked, then
  // toggled off, and the reset still has "typed" in field 10 to take back. A failed call ends the
  // test, since later counts depend on it.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    ASSERT_EQ(step.call(d), 0) << kx_last_error();
    EXPECT_EQ(kx_doc_history_count(d), ++count);
    // Offset -1 names the step just made.
    EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), step.label);
  }
  // A form without calculations changes nothing: no step.
  EXPECT_EQ(kx_doc_form_recalculate(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), count);
}

TEST(FormUndo, AFailedFillKeepsTheCallersOperationAndItsEdits) {
  OwnedDoc doc = open_form(undo_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  ASSERT_EQ(kx_doc_begin_op(d, "several"), 0);
  ASSERT_EQ(kx_widget_set_text(d, 0, 10, "kept"), 0) << kx_last_error();
  // The expected 10 is the return code of the refusal, not widget 10; the widget here is 13.
  EXPECT_EQ(kx_widget_set_checked(d, 0, 13, 1), 10);
  EXPECT_EQ(last_error(), "invalid argument: the field is read-only");
  // Still one level open: closing it commits the caller's step, with the
  // edit made before the failure.
  EXPECT_EQ(kx_doc_can_undo(d), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  // One step, though two fills were tried inside the operation.
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "several");
  EXPECT_EQ(value_of(d, 10), "kept");
  EXPECT_EQ(kx_widget_is_checked(d, 0, 13), 0);
}

TEST(FormUndo, ResetThenUndoGivesTheValuesBack) {
  OwnedDoc doc = open_form(undo_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // A step of its own before the reset. The single undo below must stop short of it, so the box
  // comes back checked and not /Off as the file has it.
  ASSERT_EQ(kx_widget_set_checked(d, 0, 12, 1), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_reset_form(d), 0) << kx_last_error();
  EXPECT_EQ(value_of(d, 10), "d1");
  EXPECT_EQ(value_of(d, 11), "");
  EXPECT_EQ(kx_widget_is_checked(d, 0, 12), 0);
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(value_of(d, 10), "v1");
  EXPECT_EQ(value_of(d, 11), "v2");
  EXPECT_EQ(kx_widget_is_checked(d, 0, 12), 1);
}

TEST(FormUndo, TwoThreadsFillingTwoFieldsKeepBothLastValues) {
  OwnedDoc doc = open_form(undo_form());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  constexpr int kRounds = 1000;
  // Each field has one writer, so its last value is certain however the threads interleave: round
  // 999 leaves "10-999" and "11-999". A failed fill is reported and the loop goes on.
  const auto fill = [d](int id) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string value = std::to_string(id) + "-" + std::to_string(i);
      if (kx_widget_set_text(d, 0, id, value.c_str()) != 0) ADD_FAILURE() << kx_last_error();
    }
  };
  std::thread first(fill, 10), second(fill, 11);
  // Both threads use d, so they must end before the values are read and before doc is released.
  first.join();
  second.join();
  EXPECT_EQ(value_of(d, 10), "10-999");
  EXPECT_EQ(value_of(d, 11), "11-999");
}

}  // namespace
}  // namespace kx::capi_test
