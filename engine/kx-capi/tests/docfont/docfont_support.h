// Documents and handles for the document font tests: a one-page file whose
// page takes its fonts from object 5 (empty unless the test says), texts
// written as glyph-id codes, and handles released at the end of a scope.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <memory>
#include <string>
#include <vector>

#include "../font/font_files.h"
#include "../support/owned_doc.h"
#include "../support/owned_font.h"
#include "../support/owned_obj.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {

// One page (object 3) drawing `content`; its /Font resources are object 5,
// holding `fonts` (dictionary entries). `objects` adds numbered objects from
// 6 on.
inline std::string page_pdf(const std::string& content, const std::string& fonts = "",
                            const std::string& objects = "") {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]"
             " /Resources << /Font 5 0 R >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" +
             content +
             "\nendstream\nendobj\n"
             "{{object 5 0}} << " +
             fonts + " >> endobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// The glyph ids of a UTF-32 text in a font, as a hex string of two-byte
// codes (the codes of a font embedded as a composite font).
inline std::string glyph_hex(KxFont* font, const std::u32string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "<";
  for (char32_t c : text) {
    const int g = kx_font_glyph(font, int(c));
    EXPECT_NE(g, 0) << "no glyph for U+" << std::hex << uint32_t(c);
    for (int shift : {12, 8, 4, 0}) out += digits[(g >> shift) & 15];
  }
  return out + ">";
}

// The text of the document's first page, without trailing line ends and
// spaces.
inline std::string page_text(KxDocument* doc) {
  KxTextPage* tp = kx_doc_text_page(doc, 0, 0);
  EXPECT_NE(tp, nullptr) << kx_last_error();
  if (!tp) return "<NULL>";
  char* text = kx_textpage_text(tp);
  std::string out = text ? text : "<NULL>";
  kx_free_text(text);
  kx_textpage_free(tp);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline int history_count(KxDocument* doc) { return kx_doc_history_count(doc); }

inline std::string history_label(KxDocument* doc, int index) {
  char* text = kx_doc_history_label(doc, index);
  std::string out = text ? text : "<NULL>";
  kx_free_text(text);
  return out;
}

}  // namespace kx::capi_test
