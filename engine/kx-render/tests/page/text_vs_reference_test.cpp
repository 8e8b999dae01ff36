// Text drawn by us and by mutool (draw -O 0) and pdftoppm, compared with
// the text tolerance (anti-aliased glyph edges: at most 1 % of pixels more
// than 16 levels from every reference pixel within one pixel): generated
// pages for each kind of font program and text state, and corpus pages
// whose first page holds text but no images, shadings or groups (found
// with mutool trace).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "render_raster.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

const std::filesystem::path kMonoTtf = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
const std::filesystem::path kMonoT1 = "/usr/share/fonts/type1/urw-base35/NimbusMonoPS-Regular.t1";
const std::filesystem::path kMonoOtf = "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf";

std::string file_or_empty(const std::filesystem::path& path) {
  return std::filesystem::exists(path) ? testing::read_file(path) : std::string();
}

uint32_t be32(const std::string& s, size_t at) {
  if (at + 4 > s.size()) return 0;
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
         uint8_t(s[at + 3]);
}

// The bare CFF program of an OpenType font's "CFF " table.
std::string cff_table(const std::string& otf) {
  const uint32_t tables = otf.size() >= 6 ? (uint8_t(otf[4]) << 8 | uint8_t(otf[5])) : 0;
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t rec = 12 + 16 * size_t{i};
    if (otf.compare(rec, 4, "CFF ") == 0) {
      const uint32_t offset = be32(otf, rec + 8), length = be32(otf, rec + 12);
      if (size_t{offset} + length <= otf.size()) return otf.substr(offset, length);
    }
  }
  return {};
}

// A Type 1 program as /FontFile holds it, with the lengths of its
// clear-text and encrypted parts (the trailing zeros counted with the
// encrypted part, as readers allow).
struct Type1Program {
  std::string bytes;
  size_t lengths[3] = {0, 0, 0};
};
Type1Program type1_program(const std::string& t1) {
  const size_t eexec = t1.find("eexec");
  if (eexec == std::string::npos) return {};
  size_t clear = eexec + 5;
  while (clear < t1.size() && (t1[clear] == '\r' || t1[clear] == '\n')) ++clear;
  return {t1, {clear, t1.size() - clear, 0}};
}

std::string widths_600(int count) {
  std::string w = "[";
  for (int i = 0; i < count; ++i) w += " 600";
  return w + " ]";
}

const std::string kMonoDescriptor = "/FontDescriptor << /Type /FontDescriptor /FontName /Mono /Flags 33 "
                                    "/FontBBox [-50 -250 650 800] /ItalicAngle 0 /Ascent 800 /Descent -250 "
                                    "/CapHeight 600 /StemV 80 ";

// The font objects (from 5) of each kind of font, as /F.
std::string truetype_font(const std::string& ttf, const std::string& encoding = "") {
  return "{{object 5 0}} << /Type /Font /Subtype /TrueType /BaseFont /LiberationMono /FirstChar 32 /LastChar 126 "
         "/Widths " + widths_600(95) + " " + encoding + " " + kMonoDescriptor + "/FontFile2 6 0 R >> >> endobj\n" +
         testing::hex_stream_object(6, ttf);
}

std::string type1_font(const Type1Program& t1, const std::string& encoding = "") {
  return "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /NimbusMonoPS-Regular /FirstChar 32 "
         "/LastChar 126 /Widths " + widths_600(95) + " " + encoding + " " + kMonoDescriptor +
         "/FontFile 6 0 R >> >> endobj\n" +
         testing::hex_stream_object(6, t1.bytes,
                                    "/Length1 " + std::to_string(t1.lengths[0]) + " /Length2 " +
                                        std::to_string(t1.lengths[1]) + " /Length3 " + std::to_string(t1.lengths[2]));
}

std::string font_file3(const std::string& program, const std::string& subtype) {
  return "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /NimbusMonoPS-Regular /FirstChar 32 "
         "/LastChar 126 /Widths " + widths_600(95) + " " + kMonoDescriptor + "/FontFile3 6 0 R >> >> endobj\n" +
         testing::hex_stream_object(6, program, "/Subtype /" + subtype);
}

std::string composite_font(const std::string& ttf, const std::string& cmap) {
  return "{{object 5 0}} << /Type /Font /Subtype /Type0 /BaseFont /LiberationMono /Encoding /" + cmap +
         " /DescendantFonts [7 0 R] >> endobj\n" + testing::hex_stream_object(6, ttf) +
         "{{object 7 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /LiberationMono /CIDSystemInfo "
         "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 600 /CIDToGIDMap /Identity " +
         kMonoDescriptor + "/FontFile2 6 0 R >> >> endobj\n";
}

std::string standard_font(const std::string& name) {
  return "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /" + name + " >> endobj\n";
}

std::string cjk_font(const std::string& cmap) {
  return "{{object 5 0}} << /Type /Font /Subtype /Type0 /BaseFont /KozMinPr6N-Regular /Encoding /" + cmap +
         " /DescendantFonts [7 0 R] >> endobj\n"
         "{{object 7 0}} << /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular /CIDSystemInfo "
         "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> /DW 1000 /FontDescriptor << /Type "
         "/FontDescriptor /FontName /KozMinPr6N-Regular /Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0 "
         "/Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> >> endobj\n";
}

// Two glyphs of a Type 3 font: A (d0) paints its own red square, B (d1)
// a triangle in the colour of the text.
std::string type3_font() {
  return "{{object 5 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
         "/CharProcs << /sq 6 0 R /tri 7 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq /tri] >> "
         "/FirstChar 65 /LastChar 66 /Widths [1100 1100] /Resources << >> >> endobj\n"
         "{{object 6 0}} << /Length {{streamlen}} >>\nstream\n1000 0 d0 1 0 0 rg 100 100 800 800 re f\nendstream\n"
         "endobj\n{{object 7 0}} << /Length {{streamlen}} >>\nstream\n1000 0 0 0 1000 1000 d1 100 100 m 900 100 l "
         "500 900 l f\nendstream\nendobj\n";
}

// Bitmap glyphs as dvips and Ghostscript write them: FontMatrix [1 0 0 1],
// each glyph an 8 x 8 image mask scaled to 40 x 56 units, so that a glyph
// is tens of text space units large.
std::string bitmap_type3_font() {
  const auto glyph = [](int object, const char* hex) {
    const std::string procedure =
        std::string("44 0 0 0 40 56 d1 q 40 0 0 56 0 0 cm BI /W 8 /H 8 /IM true /BPC 1 /D [1 0] /F /AHx ID ") + hex +
        "> EI Q";
    return "{{object " + std::to_string(object) + " 0}} << /Length {{streamlen}} >>\nstream\n" + procedure +
           "\nendstream\nendobj\n";
  };
  return "{{object 5 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 40 56] /FontMatrix [1 0 0 1 0 0] "
         "/CharProcs << /a 6 0 R /b 7 0 R >> /Encoding << /Type /Encoding /Differences [65 /a /b] >> "
         "/FirstChar 65 /LastChar 66 /Widths [44 44] /Resources << >> >> endobj\n" +
         glyph(6, "3C66C3C3FFC3C3C3") + glyph(7, "FCC6C6FCC6C3C3FE");
}

std::string text_page(const std::string& content, const std::string& font_objects) {
  return testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 120] /Resources << /Font << /F 5 0 R "
             ">> >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n" +
             font_objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::optional<testing::Raster8> ours_of(const std::string& pdf, uint32_t page, float scale) {
  return render_raster(pdf, page, scale);
}

constexpr double kTextTolerance = 0.01;

// With KX_TEXT_DUMP naming a directory, both renderings of each comparison
// are written there as PNM files, to look at the pixels that differ.
void dump(const std::string& name, const char* tool, const testing::Raster8& ours, const testing::Raster8& ref) {
  const char* dir = std::getenv("KX_TEXT_DUMP");
  if (!dir) return;
  std::string base;
  for (char c : name) base += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  testing::write_file(std::filesystem::path(dir) / (base + ".ours.ppm"), testing::to_pnm(ours));
  testing::write_file(std::filesystem::path(dir) / (base + "." + tool + ".ppm"), testing::to_pnm(ref));
}

const std::string kLine = "BT /F 28 Tf 12 70 Td (Kestrel AbgQ&9) Tj 0 -40 Td (fix 0.5 @ {x}) Tj ET";

// Where a page differs beyond the text tolerance, the share of pixels
// allowed and why: a change that moves or loses glyphs still fails.
struct Allowance {
  double mutool = kTextTolerance;
  double pdftoppm = kTextTolerance;
  const char* why = nullptr;

  double of(std::string_view tool) const { return tool == "mutool" ? mutool : pdftoppm; }
};

// Poppler hints glyph outlines and draws Type 1 and CFF stems darker; we
// and MuPDF take the outlines' coverage as they are.
constexpr const char* kPopplerHints = "poppler's hinted, darker glyph edges";

struct TextCase {
  const char* name;
  std::string font_objects;
  std::string content;
  Allowance allow{};
};

// MuPDF draws CJK text without a font program in its own built-in font;
// we and poppler in Noto Sans CJK.
const Allowance kCjkAllowance{0.03, kTextTolerance, "MuPDF's built-in CJK font is another font"};

std::vector<TextCase> text_cases(const std::string& ttf, const Type1Program& t1, const std::string& otf) {
  std::vector<TextCase> cases;
  if (!ttf.empty()) {
    cases.push_back({"embedded TrueType", truetype_font(ttf), kLine, {0.01, 0.02, kPopplerHints}});
    cases.push_back({"text state: Tc Tw Tz TJ Ts", truetype_font(ttf),
                     "BT /F 20 Tf 8 80 Td 2 Tc 9 Tw 80 Tz (A B C) Tj 6 Ts [(D) -500 (E) 250 (F)] TJ 0 Ts 0 Tc 0 Tw "
                     "100 Tz 0 -24 TD (G) ' 4 1 (H I) \" ET"});
    cases.push_back({"rendering modes 0 to 3", truetype_font(ttf),
                     "1 0 0 RG 0 0 1 rg 1.5 w BT /F 36 Tf 8 70 Td (A) Tj 1 Tr (B) Tj 2 Tr (C) Tj 3 Tr (D) Tj 0 Tr "
                     "(E) Tj ET"});
    cases.push_back({"clipping modes 4 to 7", truetype_font(ttf),
                     "1 0 0 RG 0 0 1 rg 1.5 w "
                     "q BT /F 36 Tf 4 Tr 8 70 Td (AB) Tj ET 0 1 0 rg 0 60 300 40 re f Q "
                     "q BT /F 36 Tf 5 Tr 100 70 Td (CD) Tj ET 0 1 0 rg 0 60 300 40 re f Q "
                     "q BT /F 36 Tf 6 Tr 200 70 Td (EF) Tj ET 0 1 0 rg 0 60 300 40 re f Q "
                     "q BT /F 48 Tf 7 Tr 8 12 Td (WMW) Tj ET 0 0.5 0 rg 0 0 300 60 re f Q",
                     {0.03, 0.03, "the clip's anti-aliased edge lies over the glyph's own: each edge counts twice"}});
    cases.push_back({"composite, Identity-H", composite_font(ttf, "Identity-H"),
                     "BT /F 28 Tf 12 70 Td <002400250026002700480049004A> Tj ET"});
    cases.push_back({"composite, vertical", composite_font(ttf, "Identity-V"),
                     "BT /F 20 Tf 140 110 Td <0024002500260027> Tj ET"});
    cases.push_back({"/Differences over TrueType", truetype_font(ttf, "/Encoding << /Differences [65 /Z /Y] >>"),
                     "BT /F 28 Tf 12 70 Td (ABAB) Tj ET"});
  }
  if (!t1.bytes.empty()) {
    cases.push_back({"embedded Type 1", type1_font(t1), kLine, {0.01, 0.02, kPopplerHints}});
    cases.push_back({"/Differences over Type 1",
                     type1_font(t1, "/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /B /C /D] >>"),
                     "BT /F 28 Tf 12 70 Td (ABCD) Tj ET"});
  }
  if (!otf.empty()) {
    cases.push_back({"embedded CFF", font_file3(cff_table(otf), "Type1C"), kLine, {0.01, 0.02, kPopplerHints}});
    cases.push_back(
        {"embedded OpenType (CFF outlines)", font_file3(otf, "OpenType"), kLine, {0.01, 0.02, kPopplerHints}});
  }
  cases.push_back({"Type 3, d0 and d1", type3_font(), "0 0 1 rg BT /F 40 Tf 12 40 Td (ABAB) Tj ET"});
  cases.push_back({"Type 3 bitmap glyphs, FontMatrix [1 0 0 1]", bitmap_type3_font(),
                   "0 0 1 rg BT /F 0.5 Tf 12 70 Td (ABBAABAB) Tj 0.5 -45 Td (BAAB) Tj ET"});
  // Same widths, other shapes: the font component substitutes Liberation
  // Sans and Serif; MuPDF draws its built-in and poppler fontconfig's URW
  // Nimbus Sans and Roman.
  const Allowance other_shapes{0.05, 0.05, "the substitutes are other fonts of the same widths"};
  cases.push_back({"standard 14 not embedded: Helvetica", standard_font("Helvetica"), kLine, other_shapes});
  cases.push_back({"standard 14 not embedded: Times-Roman", standard_font("Times-Roman"), kLine, other_shapes});
  cases.push_back({"CJK not embedded, horizontal", cjk_font("UniJIS-UCS2-H"),
                   "BT /F 28 Tf 12 60 Td <65E5672C8A9E306E6587> Tj ET", kCjkAllowance});
  cases.push_back(
      {"CJK not embedded, vertical", cjk_font("UniJIS-UCS2-V"), "BT /F 24 Tf 140 112 Td <65E5672C8A9E> Tj ET",
       kCjkAllowance});
  return cases;
}

TEST(TextAgainstReferences, GeneratedFontsAndTextStates) {
  const std::string ttf = file_or_empty(kMonoTtf);
  const Type1Program t1 = type1_program(file_or_empty(kMonoT1));
  const std::string otf = file_or_empty(kMonoOtf);
  testing::TempDir dir;
  for (const TextCase& c : text_cases(ttf, t1, otf)) {
    const std::string pdf = text_page(c.content, c.font_objects);
    const auto ours = ours_of(pdf, 0, 1);
    ASSERT_TRUE(ours) << c.name;
    for (const char* tool : {"mutool", "pdftoppm"}) {
      const auto ref = testing::render_reference(tool, pdf, false, dir.path());
      if (!ref) continue;
      const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
      std::printf("%-40s %-8s off %.4f (%zu px), flat %d\n", c.name, tool, d.off_share, d.off, d.max_flat);
      dump(c.name, tool, *ours, *ref);
      EXPECT_LE(d.off_share, c.allow.of(tool)) << c.name << " against " << tool << ": "
                                                << (c.allow.why ? c.allow.why : "");
    }
  }
}

std::optional<testing::Raster8> ours_of_file(const std::filesystem::path& path, uint32_t page, uint32_t dpi) {
  return ours_of(testing::read_file(path), page - 1, static_cast<float>(dpi) / 72.0f);
}

// Whether mutool draws more than we do on the page: annotations and form
// widgets (we do not draw them yet; pdftoppm is told to leave them out).
bool has_annotations(const std::string& file) {
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    if (f.path == file) return f.has_tag("annot") || f.has_tag("form");
  }
  return true;
}

struct CorpusTextPage {
  const char* file;
  uint32_t page;
  const char* fonts;
  Allowance allow{};
};

// Text pages without images, shadings or groups, of every kind of font.
const CorpusTextPage kCorpusPages[] = {
    {"py-pdf-samples/021-pdfa/crazyones-pdfa.pdf", 1, "embedded Type 1"},
    {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", 1, "embedded Type 1 (pdfTeX)",
     {0.01, 0.03, kPopplerHints}},
    {"py-pdf-samples/014-outlines/mistitled_outlines_example.pdf", 1, "embedded Type 1"},
    {"pdfminer/zen_of_python_corrupted.pdf", 1, "embedded Type 1"},
    {"py-pdf-samples/016-libre-office-link/libre-office-link.pdf", 1, "embedded TrueType"},
    {"pdfminer/font-size-test.pdf", 1, "embedded TrueType subsets, Korean"},
    {"py-pdf-samples/022-pdfkit/pdfkit.pdf", 1, "composite TrueType (pdfkit)"},
    {"py-pdf-samples/015-arabic/habibi-oneline-cmap.pdf", 1, "composite, Arabic"},
    {"pyhanko/layout-tests/ja-vert-stamps.pdf", 1, "composite, vertical Japanese"},
    {"pyhanko/layout-tests/arabic-box.pdf", 1, "composite, Arabic"},
    {"pdfcpu/samples/grid/GridFromPDF.pdf", 1, "Type 3 and composite, text heavy",
     {0.015, 0.03, "4,779 runs of small Type 3 and composite text: every edge difference shows"}},
    {"pdfjs/bug1146106.pdf", 1, "various"},
    {"pdfjs/issue6782.pdf", 1, "various"},
    {"pdfjs/issue7901.pdf", 1, "composite OpenType, name-keyed CFF with a CIDToGIDMap stream",
     {0.01, 0.03, kPopplerHints}},
    {"pdfjs/issue12823.pdf", 1, "fill and stroke text"},
    {"pdfjs/arial_unicode_en_cidfont.pdf", 1, "composite TrueType"},
    {"pdf20examples/Simple_PDF_2.0_file.pdf", 1, "standard 14, not embedded"},
    {"qpdf/object-stream.pdf", 1, "standard 14, not embedded"},
    {"pdf-lib/stuff_following_header.pdf", 1, "TrueType, not embedded",
     {0.035, 0.045, "Times New Roman not embedded: substitutes of other shapes, white text on dark fills"}},
    {"openpreserve/pdfCabinetOfHorrors/text_only_fontsNotEmbedded.pdf", 1, "TrueType, not embedded"},
};

TEST(TextAgainstReferences, CorpusTextPages) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  testing::TempDir dir;
  for (const CorpusTextPage& c : kCorpusPages) {
    const auto path = testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    const auto ours = ours_of_file(path, c.page, 100);
    ASSERT_TRUE(ours) << c.file;
    for (const char* tool : {"mutool", "pdftoppm"}) {
      if (has_annotations(c.file) && std::string_view(tool) == "mutool") continue;
      const auto ref = testing::render_reference_page(tool, path, c.page, 100, false, dir.path());
      if (!ref) continue;
      const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
      std::printf("%-60s %-8s off %.4f (%zu px), flat %d\n", c.file, tool, d.off_share, d.off, d.max_flat);
      dump(c.file, tool, *ours, *ref);
      EXPECT_LE(d.off_share, c.allow.of(tool)) << c.file << " (" << c.fonts << ") against " << tool << ": "
                                                << (c.allow.why ? c.allow.why : "");
    }
  }
}

// Every page listed (one corpus path a line) in the file named by
// KX_TEXT_SURVEY, against both tools, figures printed: run by hand with
// --gtest_also_run_disabled_tests to find the pages that differ.
TEST(TextAgainstReferences, DISABLED_Survey) {
  const char* list = std::getenv("KX_TEXT_SURVEY");
  if (!list) GTEST_SKIP() << "KX_TEXT_SURVEY names no list";
  testing::TempDir dir;
  std::istringstream lines(testing::read_file(list));
  for (std::string file; std::getline(lines, file);) {
    const auto path = testing::corpus_dir() / file;
    const auto ours = ours_of_file(path, 1, 100);
    for (const char* tool : {"mutool", "pdftoppm"}) {
      const auto ref = testing::render_reference_page(tool, path, 1, 100, false, dir.path());
      if (!ours || !ref) {
        std::printf("SURVEY\t%s\t%s\tnone\n", file.c_str(), tool);
        continue;
      }
      const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
      std::printf("SURVEY\t%s\t%s\t%.4f\t%d\t%d\n", file.c_str(), tool, d.off_share, d.max_flat,
                  has_annotations(file) ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace kx
