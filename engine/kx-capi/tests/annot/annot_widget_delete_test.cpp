// Deleting a widget takes its field out of the form, as one undo step.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "../support/owned_doc.h"
#include "annot_doc.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

// Field names are compared across three full saves: before the delete, after it and after the
// undo. The files on disk are checked rather than the engine's own view of the form, and the test
// is skipped when qpdf is absent.
TEST(AnnotWidgetDelete, TheFieldOfTheOnlyWidgetLeavesTheForm) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  OwnedDoc doc = open_corpus("pdf-lib/fancy_fields.pdf");
  ASSERT_TRUE(doc);
  TempPdf before("widget-delete-before"), after("widget-delete-after"), undone("widget-delete-undone");
  ASSERT_EQ(kx_doc_save(doc.get(), before.str().c_str(), "incremental=no"), 0) << last_error();
  const std::multiset<std::string> names = qpdf_field_names(before.str());
  const std::string first_name = "First Name \xF0\x9F\x9A\x80";
  // The name has to occur exactly once, because the erase by value further down removes every
  // equal entry from the multiset.
  ASSERT_EQ(names.count(first_name), 1u);

  // Object 73 is the field and its widget in one.
  ASSERT_EQ(kx_annot_delete(doc.get(), 0, 73), 0) << last_error();
  // A single history entry is what lets the one undo below bring back the full set of names.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  ASSERT_EQ(kx_doc_save(doc.get(), after.str().c_str(), "incremental=no"), 0) << last_error();
  std::multiset<std::string> expected = names;
  expected.erase(first_name);
  EXPECT_EQ(qpdf_field_names(after.str()), expected);
  EXPECT_TRUE(qpdf_check_clean(after.str()));

  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << last_error();
  ASSERT_EQ(kx_doc_save(doc.get(), undone.str().c_str(), "incremental=no"), 0) << last_error();
  EXPECT_EQ(qpdf_field_names(undone.str()), names);
}

}  // namespace
}  // namespace kx::capi_test
