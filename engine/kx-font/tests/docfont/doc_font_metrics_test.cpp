// Advances of document fonts against published metrics: non-embedded
// standard-14 fonts measure with the AFM widths, composite fonts with their
// /W arrays as qpdf prints them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "doc_font_test_support.h"
#include "kx/font/doc_font.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using test::font_document;
using test::object_dict;

// Glyph name -> WX of an AFM file, read directly from the published file.
std::map<std::string, int> afm_widths(const std::string& font) {
  // Each metrics line holds a width and a name between semicolons: "C 65 ; WX 667 ; N A ; B ..."
  // stores widths["A"] = 667. Unencoded glyphs start with "C -1", so they pass the same prefix
  // test and are kept too.
  std::map<std::string, int> widths;
  std::istringstream in(testing::read_file(testing::data_dir() / "core14-afm" / (font + ".afm")));
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("C ")) continue;
    const size_t wx = line.find("WX "), n = line.find("; N ");
    if (wx == std::string::npos || n == std::string::npos) continue;
    const size_t name_end = line.find(' ', n + 4);
    // The name runs up to the next space, and stoi stops at the space behind the number, so
    // neither picks up the rest of the line.
    widths[line.substr(n + 4, name_end - n - 4)] = std::stoi(line.substr(wx + 3));
  }
  return widths;
}

// Compares code by code through the glyph name: the encoding gives the name, and the AFM file
// gives the width published for it.
TEST(DocFontMetrics, StandardFourteenFontsMeasureWithTheirAfmWidths) {
  struct Case {
    const char* base_font;
    const char* encoding;  // /Encoding entry, or empty
    const char* afm;
    const char* flags;
  };
  // The last two rows ask for names outside the standard fourteen and expect the widths of the
  // standard font they stand for, so base_font and afm differ there.
  const Case cases[] = {
      {"Helvetica", "/WinAnsiEncoding", "Helvetica", "32"},
      {"Helvetica", "", "Helvetica", "32"},
      {"Times-Bold", "/MacRomanEncoding", "Times-Bold", "34"},
      {"Courier-Oblique", "/WinAnsiEncoding", "Courier-Oblique", "35"},
      {"Times-Italic", "", "Times-Italic", "98"},
      {"Symbol", "", "Symbol", "4"},
      {"ZapfDingbats", "", "ZapfDingbats", "4"},
      {"Arial,Bold", "/WinAnsiEncoding", "Helvetica-Bold", "32"},
      {"TimesNewRoman,BoldItalic", "/WinAnsiEncoding", "Times-BoldItalic", "34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base_font);
    const std::map<std::string, int> afm = afm_widths(c.afm);
    // An AFM file that yields few or no widths would leave nothing to compare, so the row stops
    // here.
    ASSERT_GT(afm.size(), 90u);
    // The dictionary carries no /Widths and no font file, so the advances can only come from the
    // engine's own metrics.
    DocPtr doc = font_document(std::string("{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /") + c.base_font +
                               (*c.encoding ? std::string(" /Encoding ") + c.encoding : std::string()) +
                               " /FontDescriptor << /Flags " + c.flags + " >> >> endobj\n");
    ASSERT_TRUE(doc);
    auto font = DocFont::from_dict(*doc, object_dict(*doc, 3));
    ASSERT_TRUE(font.ok());
    const DocFontSimple* s = font->simple();
    ASSERT_TRUE(s);
    int checked = 0;
    for (int code = 0; code < 256; ++code) {
      const auto name = s->encoding.get(static_cast<uint8_t>(code));
      // Codes without a name, and names the AFM file lacks, are skipped and not counted as
      // failures.
      if (!name) continue;
      const auto it = afm.find(std::string(*name));
      if (it == afm.end()) continue;
      EXPECT_EQ(font->code_advance(code), it->second) << "code " << code << " /" << *name;
      ++checked;
    }
    // Because of those skips, an encoding with hardly any names would pass unnoticed without this
    // lower bound.
    EXPECT_GT(checked, 90) << "codes compared";
  }
}

// doc_font_code_advance answers in em, whereas DocFont::code_advance above gives thousandths, so
// the published sum is divided by 1000.
TEST(DocFontMetrics, AdvanceOfAKnownString) {
  DocPtr doc = font_document(
      "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n");
  ASSERT_TRUE(doc);
  const std::map<std::string, int> afm = afm_widths("Helvetica");
  const std::pair<char, const char*> text[] = {{'H', "H"}, {'e', "e"}, {'l', "l"}, {'l', "l"}, {'o', "o"},
                                               {',', "comma"}, {' ', "space"}, {'W', "W"}, {'o', "o"},
                                               {'r', "r"}, {'l', "l"}, {'d', "d"}};
  float ours = 0;
  int published = 0;
  for (const auto& [code, name] : text) {
    auto advance = doc_font_code_advance(*doc, Object::from_ref(3, 0), static_cast<uint8_t>(code));
    ASSERT_TRUE(advance.ok());
    ours += *advance;
    published += afm.at(name);
  }
  EXPECT_FLOAT_EQ(ours, published / 1000.0f);  // "Hello, World": 5.445 em
  // Pins the sum itself: 722 + 556 + 222 + 222 + 556 + 278 + 278 + 944 + 556 + 333 + 222 + 556.
  EXPECT_EQ(published, 5445);
}

// The /W array of an object as qpdf prints it, read into ranges without
// the engine's parser: CID [w w ...] and first last w.
std::optional<std::vector<CidWidthRange>> qpdf_widths(const std::string& file, uint32_t object) {
  auto out = testing::run_tool({"qpdf", "--show-object=" + std::to_string(object), file});
  if (!out || out->exit_code != 0) return std::nullopt;
  // Finds only an array written inside the dictionary; a /W given as a reference gives nullopt.
  const size_t w = out->out.find("/W [");
  if (w == std::string::npos) return std::nullopt;
  std::vector<CidWidthRange> ranges;
  std::istringstream in(out->out.substr(w + 4));
  // Numbers wait here until their form is known. For "1 [ 500 600 ] 10 20 250 ]" the bracket
  // arrives after one number and gives CID 1 = 500 and CID 2 = 600; the next three numbers give
  // CIDs 10 to 20 = 250.
  std::vector<double> pending;
  for (std::string token; in >> token;) {
    // The inner loop consumes the bracket that closes a width list, so this one ends the whole
    // array.
    if (token == "]") break;
    if (token == "[") {
      std::string inner;
      uint32_t cid = static_cast<uint32_t>(pending.at(0));
      while (in >> inner && inner != "]") {
        ranges.push_back({cid, cid, static_cast<float>(std::stod(inner))});
        ++cid;
      }
      pending.clear();
      continue;
    }
    pending.push_back(std::stod(token));
    if (pending.size() == 3) {
      ranges.push_back({uint32_t(pending[0]), uint32_t(pending[1]), float(pending[2])});
      pending.clear();
    }
  }
  return ranges;
}

TEST(DocFontMetrics, IdentityCidFontsMeasureWithTheirWArrays) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  struct Case {
    const char* file;
    uint32_t type0;  // an Identity-H Type0 font
  };
  const Case cases[] = {
      {"pdfjs/issue14297.pdf", 14},
      {"pdfjs/issue14297.pdf", 15},
      {"pyhanko/layout-tests/ja-vert-stamps.pdf", 6},
      {"verapdf/PDF_UA-1/7.21.3.2-t01-pass-a.pdf", 10},
  };
  size_t checked = 0;
  for (const auto& c : cases) {
    const std::string path = (testing::corpus_dir() / c.file).string();
    auto source = Source::open(FileData::from_bytes(as_bytes(testing::read_file(path))), "", Limits{}, false);
    ASSERT_TRUE(source.ok());
    DocPtr doc = Document::from_source(std::move(source).value());
    const Dict type0 = object_dict(*doc, c.type0);
    auto font = DocFont::from_dict(*doc, type0);
    ASSERT_TRUE(font.ok()) << c.file;
    const DocFontType0* t0 = font->type0();
    ASSERT_TRUE(t0);
    // With an identity encoding code and CID are the same number, so the CIDs of /W can be passed
    // to code_advance below.
    ASSERT_TRUE(t0->encoding->is_identity());
    // The descendant's number: /DescendantFonts is [n 0 R], directly or behind a reference.
    auto list = doc->get_resolved(type0, "DescendantFonts");
    ASSERT_TRUE(list.ok() && list->as_array() && !list->as_array()->empty()) << c.file;
    // The entry has to be a reference, because its object number is what qpdf is asked to show.
    const auto descendant_ref = list->as_array()->front().as_ref();
    ASSERT_TRUE(descendant_ref) << c.file;
    const uint32_t descendant = descendant_ref->num;
    auto ranges = qpdf_widths(path, descendant);
    ASSERT_TRUE(ranges) << c.file << " object " << descendant;
    ASSERT_FALSE(ranges->empty());
    for (const CidWidthRange& r : *ranges) {
      // Tests at most the first 50 CIDs of a range, so a range over thousands of CIDs stays cheap.
      for (uint32_t cid = r.first; cid <= r.last && cid < r.first + 50; ++cid) {
        EXPECT_EQ(font->code_advance(cid), r.width) << c.file << " CID " << cid;
        ++checked;
      }
    }
    // A CID outside every range has the default width.
    EXPECT_EQ(font->code_advance(0xFFFF), t0->default_width);
  }
  // Counted over all files together, so that short ranges in one file do not fail the test.
  EXPECT_GT(checked, 50u);
}

}  // namespace
}  // namespace kx
