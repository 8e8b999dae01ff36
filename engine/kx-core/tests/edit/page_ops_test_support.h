// Small documents for the page-operation and page-revision tests, and
// pictures of their state to compare.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../pages/page_test_support.h"
#include "kx/core/document.h"
#include "kx/core/page_tree.h"

namespace kx::test {

// A catalog (1), a root (2) and `n` pages 3.. with /Label (Pi), i from 1.
inline DocPtr doc_with_pages(size_t n, std::string_view root_extra = "") {
  std::string kids;
  std::string pages;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t num = static_cast<uint32_t>(3 + i);
    kids += std::to_string(num) + " 0 R ";
    pages += obj(num, "<< /Type /Page /Parent 2 0 R /Label (P" + std::to_string(i + 1) + ") >>");
  }
  return open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                      obj(2, "<< /Type /Pages /Count " + std::to_string(n) + " /Kids [" + kids + "] " +
                                 std::string(root_extra) + " >>") +
                      pages);
}

// The /Label of every listed page, in order ("?" for none).
inline std::vector<std::string> page_labels(const Document& doc) {
  std::vector<std::string> out;
  const size_t count = doc.page_list()->size();
  for (size_t i = 0; i < count; ++i) {
    auto page = doc.page(i);
    const Object* label = page.ok() ? page->dict.get("Label") : nullptr;
    auto text = label ? label->as_string() : std::nullopt;
    out.push_back(text ? std::string(*text) : "?");
  }
  return out;
}

// Every edited object and the trailer: equal dumps mean equal documents.
struct EditDump {
  std::vector<std::pair<uint32_t, Object>> objects;
  Dict trailer;
  bool operator==(const EditDump&) const = default;
};

inline EditDump dump(const Document& doc) {
  EditDump d;
  for (auto& e : doc.edited_objects()) d.objects.emplace_back(e.num, e.value);
  d.trailer = doc.trailer();
  return d;
}

}  // namespace kx::test
