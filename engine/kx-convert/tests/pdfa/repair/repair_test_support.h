// Documents for the repair tests and the file checks other readers make.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../rules/rules_test_support.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"
#include "kx/writer/save.h"

namespace kx::conversion::test {

// Pages 3, 4, ... (one per entry of `pages`, each the text inside the page
// dictionary after /Type, /Parent and /MediaBox [0 0 100 100]) under the
// tree 2, whose own entries are `tree_entries`; `objects` are numbered by
// the caller from 3 + the page count on.
inline DocPtr pages_document(const std::vector<std::string>& pages, const std::string& objects,
                             const std::string& tree_entries = "") {
  std::string kids;
  std::string page_objects;
  for (size_t i = 0; i < pages.size(); ++i) {
    const uint32_t num = static_cast<uint32_t>(3 + i);
    kids += std::to_string(num) + " 0 R ";
    page_objects += object_text(num, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + pages[i] + " >>");
  }
  const std::string text = "{{header}}\n" + object_text(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                           object_text(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                              std::to_string(pages.size()) + " " + tree_entries + " >>") +
                           page_objects + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
}

// The stored object's dictionary (a stream's dictionary); empty when there is none.
inline Dict stored_dict(const Document& doc, uint32_t num) {
  const Result<Object> obj = doc.object(num);
  EXPECT_TRUE(obj.ok());
  const Dict* dict = obj.ok() ? obj.value().dict_like() : nullptr;
  return dict ? *dict : Dict();
}

// The stored object's entry as it is (references not followed); null when missing.
inline Object stored_entry(const Document& doc, uint32_t num, std::string_view key) {
  const Dict dict = stored_dict(doc, num);
  const Object* value = dict.get(key);
  return value ? *value : Object();
}

// The document written by the full rewrite into `dir`; qpdf must accept it
// when it is installed.
inline std::filesystem::path save_checked(const Document& doc, const testing::TempDir& dir, std::string_view name) {
  const std::filesystem::path path = dir.file(name);
  const Status saved = save_to_file(doc, path.string(), SaveOptions::default_options());
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().to_string());
  if (testing::have_tool("qpdf")) {
    const std::optional<testing::ToolOutput> check = testing::run_tool({"qpdf", "--check", path.string()});
    EXPECT_TRUE(check && check->exit_code == 0) << name << ": " << (check ? check->out : "qpdf did not run");
  }
  return path;
}

}  // namespace kx::conversion::test
