// Small Letter documents with one word per page for the conversion tests,
// a recorder of progress calls, and readers of what the conversions write:
// PNG header fields, page words.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../support/output_files.h"
#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_convert_test {

using capi_test::folder_names;
using capi_test::last_error;
using capi_test::OwnedDoc;
using capi_test::take_text;
using kx::testing::read_file;
using kx::testing::TempDir;
using kx::testing::write_file;

// Page n (1-based) shows kWords[n - 1], each word found on no other page.
inline const std::vector<std::string> kWords = {"Apple", "Banana", "Cherry", "Damson", "Elder", "Figwort", "Grape"};

// `count` Letter pages (612 x 792) under one node, page n showing its word in
// Helvetica; count 0 gives a tree with no kids.
inline std::string letter_pdf(int count) {
  std::string kids, objects;
  for (int i = 0; i < count; ++i) {
    const std::string page = std::to_string(10 + i), content = std::to_string(40 + i);
    kids += page + " 0 R ";
    objects += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /Contents " + content +
               " 0 R >>\nendobj\n{{object " + content + " 0}} << /Length {{streamlen}} >>\nstream\n" +
               "BT /F1 36 Tf 72 600 Td (" + kWords.at(i) + ") Tj ET\nendstream\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
             " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>\nendobj\n"
             "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// The fixture written into the folder under `name`; its path.
inline std::string letter_file(const TempDir& dir, int count, const std::string& name = "in.pdf") {
  const std::filesystem::path path = dir.file(name);
  write_file(path, letter_pdf(count));
  return path.string();
}

using Calls = std::vector<std::pair<int, int>>;

// Records every progress call; answers 0 once `done` reaches stop_at.
struct Progress {
  int stop_at = -1;
  Calls calls;

  static int hear(void* user, int done, int total) {
    auto* self = static_cast<Progress*>(user);
    self->calls.emplace_back(done, total);
    return self->stop_at >= 0 && done >= self->stop_at ? 0 : 1;
  }
};

inline OwnedDoc open_file(const std::string& path, const char* password = nullptr) {
  KxDocument* doc = nullptr;
  EXPECT_EQ(kx_open(path.c_str(), password, &doc), 0) << path << ": " << kx_last_error();
  return OwnedDoc(doc);
}

// The page's text as the engine extracts it.
inline std::string page_text(KxDocument* doc, int page) {
  KxTextPage* tp = kx_doc_text_page(doc, page, 0);
  EXPECT_NE(tp, nullptr) << kx_last_error();
  if (!tp) return {};
  std::string text = take_text(kx_textpage_text(tp));
  kx_textpage_free(tp);
  return text;
}

// For each page of the PDF file, the index (0-based) of the fixture word it
// shows, -1 when it shows none.
inline std::vector<int> page_words(const std::string& path) {
  std::vector<int> words;
  const OwnedDoc doc = open_file(path);
  if (!doc) return words;
  const int count = kx_doc_page_count(doc.get());
  for (int page = 0; page < count; ++page) {
    const std::string text = page_text(doc.get(), page);
    int found = -1;
    for (size_t w = 0; w < kWords.size(); ++w) {
      if (text.find(kWords[w]) != std::string::npos) found = static_cast<int>(w);
    }
    words.push_back(found);
  }
  return words;
}

// The fields of a PNG file the tests compare: IHDR's size and colour type,
// pHYs's pixels per metre on x (0 when there is no pHYs chunk).
struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int colour_type = -1;
  uint32_t pixels_per_metre = 0;
  bool operator==(const PngHeader&) const = default;
};

inline uint32_t big_endian32(const std::string& bytes, size_t at) {
  return (uint32_t{static_cast<uint8_t>(bytes[at])} << 24) | (uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(bytes[at + 3])};
}

// Walks the chunks up to IDAT; a file that is not PNG fails the test.
inline PngHeader png_header(const std::filesystem::path& path) {
  PngHeader header;
  const std::string bytes = read_file(path);
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    ADD_FAILURE() << path << " is not a PNG file";
    return header;
  }
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const uint32_t length = big_endian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    const size_t data = at + 8;
    if (data + length > bytes.size() || type == "IDAT") break;
    if (type == "IHDR") {
      header.width = big_endian32(bytes, data);
      header.height = big_endian32(bytes, data + 4);
      header.colour_type = static_cast<uint8_t>(bytes[data + 9]);
    } else if (type == "pHYs") {
      header.pixels_per_metre = big_endian32(bytes, data);
    }
    at = data + length + 4;
  }
  return header;
}

// The DOCX package's word/document.xml, read with the engine's zip reader;
// empty (and a failure) when the entry is missing.
inline std::string docx_body(const std::string& path) {
  KxZipReader* zip = kx_zip_open(path.c_str());
  EXPECT_NE(zip, nullptr) << kx_last_error();
  if (!zip) return {};
  std::string body;
  bool found = false;
  const int count = kx_zip_entry_count(zip);
  for (int i = 0; i < count && !found; ++i) {
    if (take_text(kx_zip_entry_name(zip, i)) != "word/document.xml") continue;
    KxBuffer buf{};
    EXPECT_EQ(kx_zip_entry_data(zip, i, &buf), 0) << kx_last_error();
    body.assign(reinterpret_cast<const char*>(buf.data), buf.len);
    kx_free_buffer(&buf);
    found = true;
  }
  kx_zip_reader_free(zip);
  EXPECT_TRUE(found) << path << " has no word/document.xml";
  return body;
}

}  // namespace kx::capi_convert_test
