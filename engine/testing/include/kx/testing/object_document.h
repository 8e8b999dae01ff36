// Open documents for tests that read dictionaries, streams and references
// through a Document: from bytes, from a file, or made of template objects.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::testing {

// The document of PDF bytes, opened under `limits`; bytes that do not
// open fail the test and give nullptr.
inline DocPtr document_of_bytes(std::string_view bytes, const Limits& limits = Limits{}) {
  auto source = Source::open(FileData::from_bytes(as_bytes(bytes)), "", limits, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// The document in a file, opened with `password`; nullptr when the file
// cannot be read or does not open (the caller says whether that fails the
// test). A document that still needs a password is returned as it is.
inline DocPtr document_of_file(const std::filesystem::path& path, const std::string& password = "") {
  Result<FileData> file = FileData::open(path.string());
  if (!file) return nullptr;
  auto source = Source::open(std::move(*file), password, Limits{}, false);
  if (!source) return nullptr;
  return Document::from_source(std::move(source).value());
}

// A document whose objects 1 and 2 are the catalog and an empty page tree,
// followed by `objects` (template text using {{object N 0}}), opened under
// `limits`.
inline DocPtr object_document(std::string_view objects, const Limits& limits = Limits{}) {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n";
  text += objects;
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return document_of_bytes(PdfFixture::from_template(text).bytes, limits);
}

// An ASCIIHex-encoded stream object holding `bytes`, with extra dictionary
// entries.
inline std::string hex_stream_object(uint32_t num, std::string_view bytes, std::string_view extra = "") {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2 + bytes.size() / 32 + 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
    if (i % 64 == 63) hex += '\n';
  }
  hex += '>';
  return "{{object " + std::to_string(num) + " 0}} << /Length {{streamlen}} /Filter /ASCIIHexDecode " +
         std::string(extra) + " >>\nstream\n" + hex + "\nendstream\nendobj\n";
}

}  // namespace kx::testing
