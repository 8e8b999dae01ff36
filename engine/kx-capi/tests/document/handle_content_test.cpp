// What a handle shows after it was made, reloaded or copied, read through
// the page, history and metadata functions.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"

namespace handle_content_test {
namespace {

using kx::testing::TempDir;

using kx::capi_test::blank_pages_pdf;
using kx::capi_test::take_text;

// Declared before the call that fills it, so the handle is also closed when an ASSERT leaves the
// test early. After a failed open or snapshot the destructor passes null to kx_close. An instance
// must not be copied, because both copies would close the same handle.
struct Closer {
  KxDocument* doc = nullptr;
  ~Closer() { kx_close(doc); }
};

// The reload test depends on a document without a title reading as an empty string here.
std::string title(KxDocument* doc) { return take_text(kx_doc_metadata(doc, "Title")); }

TEST(HandleContent, MemoryHandleKeepsItsOwnCopy) {
  std::vector<char> bytes;
  const std::string pdf = blank_pages_pdf(3);
  bytes.assign(pdf.begin(), pdf.end());
  Closer doc;
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc.doc), 0);
  // The bytes are overwritten before they are dropped, so a handle that still read the caller's
  // buffer would meet 'x' instead of the old PDF.
  std::fill(bytes.begin(), bytes.end(), 'x');
  bytes = {};
  EXPECT_EQ(kx_doc_page_count(doc.doc), 3);
}

TEST(HandleContent, NewDocumentIsEmptyAndUnmodified) {
  Closer doc;
  ASSERT_EQ(kx_doc_new(&doc.doc), 0);
  EXPECT_EQ(kx_doc_page_count(doc.doc), 0);
  // A new empty document counts as unmodified, unlike one made by kx_open_image, which reports 1
  // from the start.
  EXPECT_EQ(kx_doc_is_modified(doc.doc), 0);
  EXPECT_EQ(kx_doc_can_undo(doc.doc), 0);
}

TEST(HandleContent, ReloadDiscardsEditsHistoryAndOpenOperations) {
  TempDir dir;
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(2));
  Closer doc;
  ASSERT_EQ(kx_open(dir.file("a.pdf").c_str(), nullptr, &doc.doc), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.doc, "Title", "edited"), 0);
  // This operation is never ended here. The reload has to drop it, or the snapshot at the end
  // would be refused.
  ASSERT_EQ(kx_doc_begin_op(doc.doc, "left open"), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.doc, "Author", "someone"), 0);

  // The same path now holds five pages instead of two, so the count tells a fresh read from the
  // old content. The null path in the next call makes the reload use the file the handle was
  // opened from.
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(5));
  ASSERT_EQ(kx_doc_reload(doc.doc, nullptr, nullptr), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_page_count(doc.doc), 5);
  EXPECT_EQ(title(doc.doc), "");
  EXPECT_EQ(kx_doc_is_modified(doc.doc), 0);
  EXPECT_EQ(kx_doc_can_undo(doc.doc), 0);
  EXPECT_EQ(kx_doc_history_count(doc.doc), 0);
  // No operation is open any more: a snapshot is allowed.
  Closer copy{kx_doc_snapshot(doc.doc)};
  EXPECT_NE(copy.doc, nullptr) << kx_last_error();
}

TEST(HandleContent, FailedReloadChangesNothing) {
  TempDir dir;
  kx::testing::write_file(dir.file("a.pdf"), blank_pages_pdf(2));
  kx::testing::write_file(dir.file("bad.pdf"), "not a PDF at all");
  Closer doc;
  ASSERT_EQ(kx_open(dir.file("a.pdf").c_str(), nullptr, &doc.doc), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.doc, "Title", "edited"), 0);
  // The first name was never created and the second exists but does not parse, so one reload fails
  // on reading and the other on content.
  const char* failing[] = {"missing.pdf", "bad.pdf"};
  // Both failures hit the same handle, so the second round also shows that the first left it
  // usable.
  for (const char* name : failing) {
    EXPECT_NE(kx_doc_reload(doc.doc, dir.file(name).c_str(), nullptr), 0) << name;
    EXPECT_EQ(kx_doc_page_count(doc.doc), 2) << name;
    EXPECT_EQ(title(doc.doc), "edited") << name;
    EXPECT_EQ(kx_doc_is_modified(doc.doc), 1) << name;
    EXPECT_EQ(kx_doc_can_undo(doc.doc), 1) << name;
  }
}

TEST(HandleContent, SnapshotRefusedWhileAnOperationIsOpen) {
  Closer doc;
  ASSERT_EQ(kx_doc_new(&doc.doc), 0);
  ASSERT_EQ(kx_doc_begin_op(doc.doc, "open"), 0);
  EXPECT_EQ(kx_doc_snapshot(doc.doc), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: cannot take a snapshot while an operation is open");
  // Ending the operation lifts the refusal on the same handle.
  ASSERT_EQ(kx_doc_end_op(doc.doc), 0);
  Closer copy{kx_doc_snapshot(doc.doc)};
  EXPECT_NE(copy.doc, nullptr);
}

TEST(HandleContent, SnapshotShowsCurrentEditsThenGoesItsOwnWay) {
  Closer source;
  const std::string pdf = blank_pages_pdf(3);
  ASSERT_EQ(kx_open_memory(pdf.data(), pdf.size(), nullptr, &source.doc), 0);
  ASSERT_EQ(kx_doc_set_metadata(source.doc, "Title", "before"), 0);
  Closer copy{kx_doc_snapshot(source.doc)};
  ASSERT_NE(copy.doc, nullptr);
  EXPECT_EQ(title(copy.doc), "before");
  EXPECT_EQ(kx_doc_page_count(copy.doc), 3);

  // Both sides are edited after the snapshot with different values. If they shared state, one
  // title would show the other's text.
  ASSERT_EQ(kx_doc_set_metadata(source.doc, "Title", "source's"), 0);
  ASSERT_EQ(kx_doc_set_metadata(copy.doc, "Title", "copy's"), 0);
  EXPECT_EQ(title(source.doc), "source's");
  EXPECT_EQ(title(copy.doc), "copy's");
}

TEST(HandleContent, SnapshotCarriesThePassword) {
  const std::string file = (kx::testing::corpus_dir() / "pdfminer/encryption/rc4-40.pdf").string();
  Closer source;
  // This file does not open without a password, so the later reload with a null password succeeds
  // only if the snapshot kept "baz".
  ASSERT_EQ(kx_open(file.c_str(), "baz", &source.doc), 0);
  Closer copy{kx_doc_snapshot(source.doc)};
  ASSERT_NE(copy.doc, nullptr);
  // No source path of its own, but the password came along.
  EXPECT_EQ(kx_doc_reload(copy.doc, file.c_str(), nullptr), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_page_count(copy.doc), 1);
}

}  // namespace
}  // namespace handle_content_test
