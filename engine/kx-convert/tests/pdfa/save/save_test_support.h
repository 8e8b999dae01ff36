// Documents for the PDF/A pass and save tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::conversion::test {

// The document of a fixture template, opened as a file is.
inline DocPtr open_pdf(const std::string& text) {
  const std::string bytes = testing::PdfFixture::from_template(text).bytes;
  Result<std::unique_ptr<Source>> source =
      Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits::defaults(), false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  return Document::from_source(std::move(source).value());
}

}  // namespace kx::conversion::test
