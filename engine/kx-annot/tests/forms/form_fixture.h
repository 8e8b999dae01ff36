// Documents made of a catalog with the given /AcroForm, pages and template
// objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::testing {

// Objects 1 and 2 are the catalog (with `acroform` as its /AcroForm value
// unless empty) and the page tree; page i is object 90 + i, 612 x 792, with
// the entries of `pages[i]` (its /Annots, say) added; `objects` follow.
inline DocPtr form_pages_document(std::string_view acroform, const std::vector<std::string>& pages,
                                  std::string_view objects) {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R";
  if (!acroform.empty()) text += " /AcroForm " + std::string(acroform);
  text += " >> endobj\n{{object 2 0}} << /Type /Pages /Kids [";
  for (size_t i = 0; i < pages.size(); ++i) text += std::to_string(90 + i) + " 0 R ";
  text += "] /Count " + std::to_string(pages.size()) + " >> endobj\n";
  for (size_t i = 0; i < pages.size(); ++i) {
    text += "{{object " + std::to_string(90 + i) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " +
            pages[i] + " >> endobj\n";
  }
  text += objects;
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return document_of_bytes(PdfFixture::from_template(text).bytes);
}

// The same with no pages.
inline DocPtr form_document(std::string_view acroform, std::string_view objects) {
  return form_pages_document(acroform, {}, objects);
}

// Object `num` of a template, whose dictionary or value is `body`.
inline std::string obj(uint32_t num, const std::string& body) {
  return "{{object " + std::to_string(num) + " 0}} " + body + " endobj\n";
}

}  // namespace kx::testing
