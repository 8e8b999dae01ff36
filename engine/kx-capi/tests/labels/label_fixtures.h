// Small documents with a given /PageLabels entry, and the range records
// read back as plain values.
#pragma once

#include <kxengine.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {

// `pages` pages (objects 3 ..), the catalog's extra entries (such as a
// /PageLabels entry) and extra objects, which take numbers from 100 up.
inline std::string labels_pdf(int pages, std::string_view catalog_extra, std::string_view extra_objects = "",
                              std::string_view trailer_extra = "") {
  std::string kids;
  std::string page_objects;
  for (int i = 0; i < pages; ++i) {
    const std::string num = std::to_string(3 + i);
    kids += num + " 0 R ";
    page_objects += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n";
  }
  std::string text = "{{header}}\n";
  text += "{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + std::string(catalog_extra) + " >> endobj\n";
  text += "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >> endobj\n";
  text += page_objects;
  text += extra_objects;
  text += "\n{{xref}}\n{{trailer /Root 1 0 R " + std::string(trailer_extra) + "}}\n{{startxref}}\n";
  return kx::testing::PdfFixture::from_template(text).bytes;
}

struct Range {
  int start_page;
  int style;
  int first_number;
  std::string prefix;
  bool operator==(const Range&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Range& r) {
  return os << "{" << r.start_page << ", " << r.style << ", " << r.first_number << ", \"" << r.prefix << "\"}";
}

// The document's ranges; a failed call fails the test.
inline std::vector<Range> read_ranges(KxDocument* doc) {
  KxPageLabelRange* ranges = nullptr;
  int count = -1;
  const int status = kx_doc_page_label_ranges(doc, &ranges, &count);
  EXPECT_EQ(status, 0) << kx_last_error();
  std::vector<Range> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({ranges[i].start_page, ranges[i].style, ranges[i].first_number, ranges[i].prefix});
  }
  if (count == 0) {
    EXPECT_EQ(ranges, nullptr);
  }
  kx_free_page_label_ranges(ranges, count);
  return out;
}

inline std::string label_of(KxDocument* doc, int page) {
  char* text = kx_doc_page_label(doc, page);
  std::string copy = text ? text : "(null)";
  kx_free_text(text);
  return copy;
}

// Labels of pages 0 .. count-1.
inline std::vector<std::string> labels_of(KxDocument* doc, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(label_of(doc, i));
  return out;
}

// The document's kept warnings, oldest first.
inline std::vector<std::string> warnings_of(KxDocument* doc) {
  std::vector<std::string> out;
  const int count = kx_doc_warning_count(doc);
  for (int i = 0; i < count; ++i) {
    char* text = kx_doc_warning(doc, i);
    out.push_back(text ? text : "(null)");
    kx_free_text(text);
  }
  return out;
}

}  // namespace kx::capi_test
