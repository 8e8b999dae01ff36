// Documents made of a catalog with the given /AcroForm and template objects.
#pragma once

#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::testing {

// Objects 1 and 2 are the catalog (with `acroform` as its /AcroForm value
// unless empty) and an empty page tree; `objects` follow.
inline DocPtr form_document(std::string_view acroform, std::string_view objects) {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R";
  if (!acroform.empty()) text += " /AcroForm " + std::string(acroform);
  text += " >> endobj\n{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n";
  text += objects;
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return document_of_bytes(PdfFixture::from_template(text).bytes);
}

}  // namespace kx::testing
