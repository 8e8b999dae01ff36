// Failures inside the engine never leave the library: a caller callback
// that throws through engine code comes back as code 12, and calls made
// from inside a callback keep the outer call's state intact.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <stdexcept>
#include <string>

#include "kx/testing/pdf_fixture.h"

namespace {

const char* kTwoPages = R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj
{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 300] >> endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj
{{object 4 0}} << /Type /Page /Parent 2 0 R >> endobj
{{xref}}
{{trailer}}
{{startxref}}
)";

struct Doc {
  KxDocument* doc = nullptr;
  Doc() {
    const std::string bytes = kx::testing::PdfFixture::from_template(kTwoPages).bytes;
    EXPECT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc), 0);
  }
  ~Doc() { kx_close(doc); }
};

int throwing_progress(void*, int, int) { throw std::runtime_error("callback threw"); }
int throwing_anything(void*, int, int) { throw 7; }

TEST(InterfaceContainment, CallbackExceptionBecomesCode12) {
  struct Case {
    KxProgressFn progress;
    const char* message;
  };
  const Case cases[] = {
      {throwing_progress, "internal error (panic): callback threw"},
      {throwing_anything, "internal error (panic): unknown panic"},
  };
  for (const Case& c : cases) {
    Doc doc;
    EXPECT_EQ(kx_doc_inspect(doc.doc, c.progress, nullptr), -12) << c.message;
    EXPECT_STREQ(kx_last_error(), c.message);
    // The handle is still sound.
    EXPECT_EQ(kx_doc_page_count(doc.doc), 2);
    EXPECT_STREQ(kx_last_error(), "");
  }
}

TEST(InterfaceContainment, CallersOpenOperationSurvivesAContainedFailure) {
  // The failing call opened no operation of its own, so the caller's stays
  // open with its change and still commits.
  Doc doc;
  ASSERT_EQ(kx_doc_begin_op(doc.doc, "caller's step"), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.doc, "Title", "kept"), 0);
  EXPECT_EQ(kx_doc_inspect(doc.doc, throwing_progress, nullptr), -12);
  EXPECT_EQ(kx_doc_can_undo(doc.doc), 0);  // still inside the operation
  ASSERT_EQ(kx_doc_end_op(doc.doc), 0);
  EXPECT_EQ(kx_doc_can_undo(doc.doc), 1);
  char* label = kx_doc_history_label(doc.doc, -1);
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label, "caller's step");
  kx_free_text(label);
  char* title = kx_doc_metadata(doc.doc, "Title");
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "kept");
  kx_free_text(title);
}

struct Nested {
  KxDocument* doc = nullptr;
  int calls = 0;
  int inner_failure = 0;
  std::string inner_message;
};

int progress_calling_in(void* user, int, int) {
  auto* nested = static_cast<Nested*>(user);
  if (nested->calls++ == 0) {
    nested->inner_failure = kx_doc_page_count(nullptr);
    nested->inner_message = kx_last_error();
    KxDocument* copy = kx_doc_snapshot(nested->doc);
    kx_close(copy);
  }
  return 1;
}

TEST(InterfaceContainment, CallsFromInsideACallback) {
  Doc doc;
  Nested nested;
  nested.doc = doc.doc;
  EXPECT_GE(kx_doc_inspect(doc.doc, progress_calling_in, &nested), 0);
  EXPECT_GT(nested.calls, 0);
  EXPECT_EQ(nested.inner_failure, -10);
  EXPECT_EQ(nested.inner_message, "invalid argument: document handle must not be NULL");
  // The outer call ended last and succeeded.
  EXPECT_STREQ(kx_last_error(), "");
}

}  // namespace
