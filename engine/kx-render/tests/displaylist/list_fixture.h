// Small documents for the display-list tests: objects given as text by
// number (object 1 is the catalog), streams written as "<<dict>> stream
// data" and given their lengths.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::list_test {

// `objects[n]` is the body of object n; a body of the form
// "<< ... >> stream\n...\nendstream" gets a /Length.
inline DocPtr document_of(const std::map<int, std::string>& objects, const Limits& limits = Limits{}) {
  std::string text = "{{header}}\n";
  for (const auto& [num, body] : objects) {
    text += "{{object " + std::to_string(num) + " 0}} ";
    const size_t s = body.find(">> stream\n");
    if (s != std::string::npos) {
      text += body.substr(0, s) + " /Length {{streamlen}} >>\nstream\n" + body.substr(s + 10);
    } else {
      text += body;
    }
    text += "\nendobj\n";
  }
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const auto fixture = testing::PdfFixture::from_template(text);
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", limits, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// One page (object 3) of `box` drawing `content` (object 4) with
// `resources`, plus `extra` page entries and further objects from 5 on.
inline DocPtr one_page(const std::string& content, const std::string& resources = "<< >>",
                       const std::string& extra = "", const std::string& box = "0 0 200 100",
                       std::map<int, std::string> more = {}, const Limits& limits = Limits{}) {
  more[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  more[2] = "<< /Type /Pages /Count 1 /Kids [3 0 R] >>";
  more[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Resources " + resources +
            " /Contents 4 0 R " + extra + " >>";
  more[4] = "<< >> stream\n" + content + "\nendstream";
  return document_of(more, limits);
}

}  // namespace kx::list_test
