// Documents for the navigation tests: a catalog (object 1) with extra
// entries, a page tree (object 2) over pages at objects 10, 11, ... and
// further objects from template text.
#pragma once

#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx::testing {

struct NavDoc {
  // `pages` holds each page's extra entries (e.g. "/Rotate 90").
  NavDoc(const std::string& catalog, const std::vector<std::string>& pages, const std::string& objects)
      : doc(make(catalog, pages, objects)), provider(*doc) {}

  static DocPtr make(const std::string& catalog, const std::vector<std::string>& pages, const std::string& objects) {
    std::string kids;
    std::string page_objects;
    for (size_t i = 0; i < pages.size(); ++i) {
      const std::string num = std::to_string(10 + i);
      kids += num + " 0 R ";
      page_objects += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + pages[i] +
                      " >> endobj\n";
    }
    const std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + catalog +
                             " >> endobj\n{{object 2 0}} << /Type /Pages /Kids [" + kids +
                             "] /Count " + std::to_string(pages.size()) + " >> endobj\n" + objects + page_objects +
                             "{{xref}}\n{{trailer}}\n{{startxref}}\n";
    return document_of_bytes(PdfFixture::from_template(text).bytes);
  }

  size_t warnings() const { return doc->warnings().size(); }

  DocPtr doc;
  DocumentProvider provider;
};

}  // namespace kx::testing
