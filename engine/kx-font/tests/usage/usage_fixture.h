// Documents for the font-usage and subsetting tests: pages drawing text in
// two composite fonts (/F1 is object 10, /F2 object 11) whose codes are
// glyph ids, each with its own small embedded TrueType program of 12
// glyphs, plus whatever objects a test adds.
#pragma once

#include <string>
#include <vector>

#include "../sfnt/test_font_builder.h"
#include "kx/core/document.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::test {

// A program of 12 glyphs: glyph g (g > 0) is a box g * 40 units wide;
// 'A' + g - 1 maps to glyph g.
inline std::vector<uint8_t> twelve_glyph_font() {
  std::vector<testing::TestGlyph> glyphs;
  std::vector<std::pair<uint16_t, uint16_t>> cmap;
  glyphs.push_back({{{{50, 0}, {450, 0}, {450, 700}, {50, 700}}}, 500});
  for (int16_t g = 1; g < 12; ++g) {
    glyphs.push_back({{{{0, 0}, {int16_t(g * 40), 0}, {int16_t(g * 40), 600}, {0, 600}}}, uint16_t(g * 40 + 50)});
    cmap.emplace_back(uint16_t('A' + g - 1), uint16_t(g));
  }
  return testing::make_truetype_font(glyphs, cmap).bytes();
}

// Objects 10..15: the two Type0 fonts, their CIDFonts, descriptors and
// programs (20 and 21).
inline std::string two_font_objects() {
  const auto program = twelve_glyph_font();
  const std::string bytes(program.begin(), program.end());
  std::string out;
  for (int i = 0; i < 2; ++i) {
    const std::string font = std::to_string(10 + i), cid = std::to_string(12 + i), desc = std::to_string(14 + i),
                      file = std::to_string(20 + i);
    out += "{{object " + font + " 0}} << /Type /Font /Subtype /Type0 /BaseFont /Test" + font +
           " /Encoding /Identity-H /DescendantFonts [" + cid + " 0 R] >> endobj\n";
    out += "{{object " + cid + " 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /Test" + font +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity"
           " /FontDescriptor " + desc + " 0 R /DW 500 >> endobj\n";
    out += "{{object " + desc + " 0}} << /Type /FontDescriptor /FontName /Test" + font +
           " /Flags 4 /FontBBox [0 0 500 700] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80"
           " /FontFile2 " + file + " 0 R >> endobj\n";
    out += testing::hex_stream_object(uint32_t(20 + i), bytes, "/Length1 " + std::to_string(bytes.size()));
  }
  return out;
}

struct FixturePage {
  FixturePage(std::string c, std::string r = "<< /Font << /F1 10 0 R /F2 11 0 R >> >>", std::string e = "")
      : content(std::move(c)), resources(std::move(r)), extra(std::move(e)) {}
  std::string content;
  std::string resources;
  std::string extra;  // more page dictionary entries (/Annots ...)
};

// Pages are objects 3, 4, ...; their contents 100, 101, ...; `objects`
// adds any other numbers (30 and up are free).
inline std::string usage_pdf(const std::vector<FixturePage>& pages, const std::string& objects) {
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + i) + " 0 R ";
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " +
                     std::to_string(pages.size()) + " >> endobj\n";
  for (size_t i = 0; i < pages.size(); ++i) {
    text += "{{object " + std::to_string(3 + i) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100]"
            " /Resources " + pages[i].resources + " /Contents " + std::to_string(100 + i) + " 0 R " +
            pages[i].extra + " >> endobj\n";
    text += "{{object " + std::to_string(100 + i) + " 0}} << /Length {{streamlen}} >>\nstream\n" +
            pages[i].content + "\nendstream\nendobj\n";
  }
  text += two_font_objects();
  text += objects;
  text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return testing::PdfFixture::from_template(text).bytes;
}

inline DocPtr open_pdf(const std::string& bytes) {
  auto source = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok()) << source.error().to_string();
  if (!source.ok()) return nullptr;
  return Document::from_source(std::move(source).value());
}

// A stream object of content text.
inline std::string content_object(int num, const std::string& dict_entries, const std::string& content) {
  return "{{object " + std::to_string(num) + " 0}} << " + dict_entries + " /Length {{streamlen}} >>\nstream\n" +
         content + "\nendstream\nendobj\n";
}

}  // namespace kx::test
