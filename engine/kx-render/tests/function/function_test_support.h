// Small documents holding function and colour-space objects.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::test {

// A document whose objects 1 and 2 are the catalog and an empty page tree,
// followed by `objects` (template text using {{object N 0}}).
inline DocPtr object_document(std::string_view objects) {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n";
  text += objects;
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const auto fixture = testing::PdfFixture::from_template(text);
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// A stream object holding `bytes` as hexadecimal (so any byte can be
// written), with extra dictionary entries.
inline std::string stream_object(uint32_t num, std::string_view extra, std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
    if (i % 64 == 63) hex += '\n';
  }
  return "{{object " + std::to_string(num) + " 0}} << " + std::string(extra) +
         " /Length {{streamlen}} /Filter /ASCIIHexDecode >>\nstream\n" + hex + ">\nendstream\nendobj\n";
}

// A plain object.
inline std::string plain_object(uint32_t num, std::string_view body) {
  return "{{object " + std::to_string(num) + " 0}} " + std::string(body) + " endobj\n";
}

}  // namespace kx::test
