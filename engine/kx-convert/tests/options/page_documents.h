// Documents of a given number of blank pages, for the page-list tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::conversion {

// Builds a small PDF from a text template and, on request, opens it as a Document. Tests that need
// a file take the bytes from pages_pdf; those that need a page count to resolve against take
// pages_document, which opens the same bytes in memory.
inline std::string pages_pdf(int pages) {
  std::string kids;
  std::string objects;
  for (int i = 0; i < pages; ++i) {
    // Objects 1 and 2 are the catalog and the page tree, so five pages take objects 3 to 7.
    const std::string num = std::to_string(3 + i);
    kids += num + " 0 R ";
    objects += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >> endobj\n";
  }
  return testing::PdfFixture::from_template("{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                            "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " +
                                            std::to_string(pages) + " >> endobj\n" + objects +
                                            "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

inline DocPtr pages_document(int pages) {
  const std::string bytes = pages_pdf(pages);
  auto source = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  // Callers must check for null before dereferencing.
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

}  // namespace kx::conversion
