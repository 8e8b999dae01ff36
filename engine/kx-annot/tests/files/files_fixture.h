// Documents for the attached-file tests: objects written as given (binary
// stream data too) under a catalog (object 1, with extra entries) and a page
// tree (object 2) over pages 10, 11, ..., opened under chosen limits.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/document.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_writer.h"

namespace kx::testing {

// A stream object's body: the dictionary's extra entries, then the data.
inline std::string stream_body(const std::string& data, const std::string& entries = "") {
  return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

struct FilesDoc {
  // `pages` holds each page's extra entries ("/Annots [31 0 R]").
  FilesDoc(const std::string& catalog, const std::vector<std::string>& pages,
           const std::map<uint32_t, std::string>& objects, const Limits& limits = Limits{})
      : doc(make(catalog, pages, objects, limits)), provider(*doc) {}

  static std::string bytes(const std::string& catalog, const std::vector<std::string>& pages,
                           const std::map<uint32_t, std::string>& objects) {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>");
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(10 + i) + " 0 R ";
    w.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    for (size_t i = 0; i < pages.size(); ++i) {
      w.object(static_cast<uint32_t>(10 + i), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + pages[i] + " >>");
    }
    for (const auto& [num, body] : objects) w.object(num, body);
    return w.finish();
  }

  static DocPtr make(const std::string& catalog, const std::vector<std::string>& pages,
                     const std::map<uint32_t, std::string>& objects, const Limits& limits) {
    return document_of_bytes(bytes(catalog, pages, objects), limits);
  }

  DocPtr doc;
  DocumentProvider provider;
};

}  // namespace kx::testing
