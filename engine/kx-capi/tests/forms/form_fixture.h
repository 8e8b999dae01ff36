// Small forms for the widget tests: 612 x 792 pages whose /Annots, field
// objects and /AcroForm a test writes out.
#pragma once

#include <kxengine.h>

#include <string>
#include <vector>

#include "../annot/annot_doc.h"

namespace kx::capi_test {

struct FormLayout {
  std::vector<std::string> annots;  // the /Annots of each page, e.g. "[10 0 R]"
  std::string objects;              // "{{object 10 0}} << ... >> endobj\n" lines
  std::string fields;               // the /AcroForm /Fields array; empty: no /AcroForm
};

// Objects 1 catalog, 2 page tree, 3.. pages; fields and widgets from 10 on.
inline std::string form_pdf(const FormLayout& layout) {
  std::string kids, pages;
  for (size_t i = 0; i < layout.annots.size(); ++i) {
    const std::string num = std::to_string(3 + i);
    kids += num + " 0 R ";
    pages += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R";
    if (!layout.annots[i].empty()) pages += " /Annots " + layout.annots[i];
    pages += " >> endobj\n";
  }
  const std::string form = layout.fields.empty() ? "" : " /AcroForm << /Fields " + layout.fields + " >>";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R" + form + " >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(layout.annots.size()) +
             " /MediaBox [0 0 612 792] >> endobj\n" + pages + layout.objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

inline OwnedDoc open_form(const FormLayout& layout) { return open_bytes(form_pdf(layout)); }

}  // namespace kx::capi_test
