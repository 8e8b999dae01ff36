// Saving a document that holds applied redactions through the public
// functions. No export applies a redaction yet, so the test does the
// document's part itself through the engine and marks it through the
// annotation code's provider, as the redaction will.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/handle.h"
#include "kx/annot/doc_provider.h"
#include "kx/core/document.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kxengine.h"

namespace {

using Handle = std::unique_ptr<KxDocument, decltype(&kx_close)>;

Handle open_path(const std::string& path) {
  KxDocument* raw = nullptr;
  EXPECT_EQ(kx_open(path.c_str(), nullptr, &raw), 0) << kx_last_error();
  return Handle(raw, &kx_close);
}

// As a redaction leaves the page: drawn by a new stream, the old one with
// the secret unreferenced but still in the file; then marked.
void redact_page(const kx::Document& doc) {
  kx::Result<kx::ObjRef> content = doc.add_stream(kx::Dict(), kx::as_bytes("(account ####) Tj\n"), false);
  ASSERT_TRUE(content.ok());
  kx::Dict page = *doc.page_node_dict(3);
  page.set("Contents", kx::Object::from_ref(*content));
  ASSERT_TRUE(doc.set_object(3, 0, kx::Object::from_dict(page)).ok());
  kx::DocumentProvider(doc).mark_redacted();
}

TEST(RedactedSave, OnlyAWholeRewriteWithoutTheRemovedContent) {
  kx::testing::TempDir dir;
  const std::string source = dir.file("source.pdf").string();
  const std::string original = kx::testing::PdfFixture::from_template(
      "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n(account 7731) Tj\nendstream\nendobj\n"
      "{{xref}}{{trailer}}{{startxref}}").bytes;
  kx::testing::write_file(source, original);
  Handle doc = open_path(source);
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_doc_can_save_incrementally(doc.get()), 1);
  redact_page(*doc->document);
  EXPECT_EQ(kx_doc_can_save_incrementally(doc.get()), 0);

  const std::string target = dir.file("out.pdf").string();
  struct Refusal {
    const char* options;
    int code;
    std::string message;
  };
  const Refusal refusals[] = {
      {"incremental=yes", 3,
       "unsupported: cannot save incrementally: the document holds applied redactions, which an appended update "
       "would keep"},
      {"garbage=no", 10,
       "invalid argument: garbage=no cannot be used on a document that holds applied redactions: the objects no "
       "longer referenced would keep the content they removed"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(kx_doc_save(doc.get(), target.c_str(), r.options), r.code) << r.options;
    EXPECT_EQ(std::string(kx_last_error()), r.message) << r.options;
    // Memory saves are never incremental; they refuse garbage=no alike.
    if (r.code == 10) {
      KxBuffer buffer{};
      EXPECT_EQ(kx_doc_save_memory(doc.get(), r.options, &buffer), 10) << r.options;
      kx_free_buffer(&buffer);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(target));

  // Without options the interface keeps unreferenced objects of other
  // documents; of this one it drops them.
  ASSERT_EQ(kx_doc_save(doc.get(), target.c_str(), nullptr), 0) << kx_last_error();
  const std::string saved = kx::testing::read_file(target);
  EXPECT_NE(saved.substr(0, original.size()), original);
  EXPECT_EQ(saved.find("7731"), std::string::npos);
  EXPECT_NE(saved.find("####"), std::string::npos);
  KxBuffer memory{};
  ASSERT_EQ(kx_doc_save_memory(doc.get(), nullptr, &memory), 0) << kx_last_error();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.data), memory.len).find("7731"), std::string::npos);
  kx_free_buffer(&memory);

  Handle snapshot(kx_doc_snapshot(doc.get()), &kx_close);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->document->holds_applied_redactions());
  EXPECT_EQ(kx_doc_can_save_incrementally(snapshot.get()), 0);

  // The saved file no longer holds the removed content: opened again, it
  // takes updates. So does the source read again in place, edits dropped.
  Handle reopened = open_path(target);
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(reopened->document->holds_applied_redactions());
  EXPECT_EQ(kx_doc_can_save_incrementally(reopened.get()), 1);
  ASSERT_EQ(kx_doc_reload(doc.get(), nullptr, nullptr), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_can_save_incrementally(doc.get()), 1);
}

}  // namespace
