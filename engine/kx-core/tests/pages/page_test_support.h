// Documents made from small PDF texts for the page tests, and a compact
// picture of a page list to compare against.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"
#include "kx/core/parser.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::test {

// "{{object n 0}}" + body + endobj.
inline std::string obj(uint32_t num, std::string_view body) {
  return "{{object " + std::to_string(num) + " 0}}\n" + std::string(body) + "\nendobj\n";
}

// The catalog (1) over the root node (2).
inline const std::string kCatalog = obj(1, "<< /Type /Catalog /Pages 2 0 R >>");

// A page under the root node.
inline std::string page(uint32_t num) { return obj(num, "<< /Type /Page /Parent 2 0 R >>"); }

// A whole file around `objects`; object 1 is expected to be the catalog.
inline std::string pdf_text(std::string_view objects, std::string_view trailer_keys = "/Root 1 0 R") {
  return "{{header}}\n" + std::string(objects) + "{{xref}}\n{{trailer " + std::string(trailer_keys) +
         "}}\n{{startxref}}";
}

inline DocPtr open_bytes(std::string_view bytes, const Limits& limits = Limits{}) {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), "", limits, false);
  if (!src.ok()) {
    ADD_FAILURE() << "open failed: " << src.error().to_string();
    return nullptr;
  }
  return Document::from_source(std::move(src).value());
}

inline DocPtr open_objects(std::string_view objects, const Limits& limits = Limits{}) {
  return open_bytes(kx::testing::PdfFixture::from_template(pdf_text(objects)).bytes, limits);
}

// The list as text: "N" for a page reached through N 0 R ("N.G" for another
// generation), "d" for a direct dictionary, "pN" for a placeholder.
inline std::string describe(const PageList& list) {
  std::string out;
  for (const PageEntry& e : list) {
    if (!out.empty()) out += ' ';
    if (e.is_placeholder) out += 'p';
    if (!e.reference) {
      out += 'd';
      continue;
    }
    out += std::to_string(e.reference->num);
    if (e.reference->gen != 0) out += "." + std::to_string(e.reference->gen);
  }
  return out;
}

inline Object parse(std::string_view text) {
  kx::Parser parser(text, 0);
  auto obj = parser.parse_object();
  EXPECT_TRUE(obj.ok()) << text;
  return obj.ok() ? std::move(obj).value() : Object();
}

// Replaces object `num` in the edit overlay, as an edit would.
inline void put_edited(const Document& doc, uint32_t num, Object value) {
  {
    std::unique_lock lock(doc.edit_lock());
    doc.edit_state_locked().overlay[num] = OverlayEntry{std::move(value), doc.bump_revision()};
    doc.refresh_modified_locked();
  }
  doc.invalidate_page_tree();
}

}  // namespace kx::test
