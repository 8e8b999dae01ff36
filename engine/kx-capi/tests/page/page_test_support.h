// Small page trees for the page tests, written from the entries of their
// page dictionaries (documents are those of the shared test support).
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_page_test {

using capi_test::new_doc;
using capi_test::open_bytes;
using capi_test::OwnedDoc;

// Object 1 is the catalog, 2 the root node (with `node_entries`), pages are
// 3, 4, ... in order; `extra` objects are added under their own numbers
// (keep them above the page numbers).
inline std::string pages_pdf(const std::vector<std::string>& page_entries, const std::string& node_entries = "",
                             const std::vector<std::pair<int, std::string>>& extra = {}) {
  std::string kids;
  std::string pages;
  for (size_t i = 0; i < page_entries.size(); ++i) {
    const std::string num = std::to_string(3 + i);
    kids += num + " 0 R ";
    pages += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R " + page_entries[i] + " >>\nendobj\n";
  }
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  text += "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_entries.size()) + " " +
          node_entries + " >>\nendobj\n";
  text += pages;
  for (const auto& [num, body] : extra) {
    text += "{{object " + std::to_string(num) + " 0}} " + body + "\nendobj\n";
  }
  text += "{{xref}}{{trailer}}{{startxref}}";
  return kx::testing::PdfFixture::from_template(text).bytes;
}

}  // namespace kx::capi_page_test
