// Documents for the C interface tests: opened from fixture bytes or corpus
// files through the public functions, closed when they go out of scope.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <memory>
#include <string>

#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {

struct DocCloser {
  void operator()(KxDocument* doc) const { kx_close(doc); }
};
using OwnedDoc = std::unique_ptr<KxDocument, DocCloser>;

// Opens the bytes; a failure fails the test and gives a null handle.
inline OwnedDoc open_bytes(const std::string& bytes, const char* password = nullptr) {
  KxDocument* doc = nullptr;
  const int status = kx_open_memory(bytes.data(), bytes.size(), password, &doc);
  EXPECT_EQ(status, 0) << kx_last_error();
  return OwnedDoc(doc);
}

inline OwnedDoc open_corpus(const std::string& name, const char* password = nullptr) {
  KxDocument* doc = nullptr;
  const std::string path = (kx::testing::corpus_dir() / name).string();
  const int status = kx_open(path.c_str(), password, &doc);
  EXPECT_EQ(status, 0) << name << ": " << kx_last_error();
  return OwnedDoc(doc);
}

// A file of `count` blank 200 x 300 pages under one page-tree node.
inline std::string blank_pages_pdf(int count) {
  std::string kids, objects;
  for (int i = 0; i < count; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    objects += "{{object " + std::to_string(3 + i) + " 0}} << /Type /Page /Parent 2 0 R >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
             " /MediaBox [0 0 200 300] >> endobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

inline OwnedDoc new_doc() {
  KxDocument* doc = nullptr;
  EXPECT_EQ(kx_doc_new(&doc), 0) << kx_last_error();
  return OwnedDoc(doc);
}

// The whole document rewritten into memory, as bytes.
inline std::string saved_bytes(KxDocument* doc) {
  KxBuffer buffer{};
  EXPECT_EQ(kx_doc_save_memory(doc, "", &buffer), 0) << kx_last_error();
  std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.len);
  kx_free_buffer(&buffer);
  return bytes;
}

// The last error as a string (for comparisons that outlive the next call).
inline std::string last_error() { return kx_last_error(); }

// A text handed out by the engine, released at the end of the statement;
// NULL reads as "(null)".
inline std::string take_text(char* text) {
  std::string copy = text ? text : "(null)";
  kx_free_text(text);
  return copy;
}

}  // namespace kx::capi_test
