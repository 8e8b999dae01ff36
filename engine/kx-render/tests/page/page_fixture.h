// Test documents of whole pages: each page's box, content and resources
// given as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::page_test {

// The strings go into the file unescaped as PDF syntax: box between the brackets of /MediaBox,
// resources as a complete dictionary, extra straight after /Contents inside the page dictionary.
struct PageText {
  PageText(std::string content_text, std::string box_text = "0 0 200 100", std::string resources_text = "<< >>",
           std::string extra_entries = "")
      : content(std::move(content_text)),
        box(std::move(box_text)),
        resources(std::move(resources_text)),
        extra(std::move(extra_entries)) {}
  std::string content;
  std::string box;
  std::string resources;
  std::string extra;  // more page entries, e.g. "/Rotate 90"
};

// Page i becomes object 3 + 2i and its content 4 + 2i, so page 0 is 3 and 4 and page 1 is 5 and 6.
// Text that refers to any other number above 2 names an object that is not in the file.
inline DocPtr page_document(const std::vector<PageText>& pages, const Limits& limits = Limits{}) {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n{{object 2 0}} "
                     "<< /Type /Pages /Count " + std::to_string(pages.size()) + " /Kids [";
  for (size_t i = 0; i < pages.size(); ++i) text += " " + std::to_string(3 + 2 * i) + " 0 R";
  text += " ] >> endobj\n";
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string page = std::to_string(3 + 2 * i), content = std::to_string(4 + 2 * i);
    text += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [" + pages[i].box +
            "] /Resources " + pages[i].resources + " /Contents " + content + " 0 R " + pages[i].extra +
            " >> endobj\n";
    text += "{{object " + content + " 0}} << /Length {{streamlen}} >>\nstream\n" + pages[i].content +
            "\nendstream\nendobj\n";
  }
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const auto fixture = testing::PdfFixture::from_template(text);
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", limits, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  // Null when the source fails to open: the EXPECT above records the failure but does not return,
  // so callers assert on the pointer before using it.
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

}  // namespace kx::page_test
