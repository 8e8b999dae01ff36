// CffFont on small built fonts: charsets, encodings, CID-keyed Font DICTs
// and FDSelect, widths and accented characters; the predefined tables are
// checked against FreeType's reading of the same fonts.
#include <gtest/gtest.h>

#include <sstream>

#include "../type1/freetype_outline.h"
#include "cff_builder.h"
#include "kx/font/cff.h"
#include "kx/font/encoding.h"

namespace kx {
namespace {
namespace cff_font_test {

using testing::ByteString;
using testing::CffFontRecipe;
using testing::T2;

// Writes a path as text, such as "M 0 0 L 1 0 Z", so that a failed comparison is readable. The
// letters are indexed by the segment kind and must stay in the order of that enumeration.
std::string describe(const Path& path) {
  std::ostringstream out;
  for (const PathSeg& s : path) {
    if (out.tellp() > 0) out << ' ';
    out << "MLQCZ"[static_cast<int>(s.kind)];
    for (const Point& p : s.points()) out << ' ' << p.x << ' ' << p.y;
  }
  return out.str();
}

// A glyph that draws a unit square at (x, 0) and has no width operand.
ByteString square(int x) { return T2().ns({x, 0}).op(21).ns({1, 0, 0, 1, -1, 0}).op(5).op(14); }

// n glyphs named by string ids first_sid, first_sid + 1, ... (charset format 0).
CffFontRecipe font_with_sids(int first_sid, int n) {
  // Glyph 0 is .notdef and is not listed in a charset, so n glyphs use n - 1 ids:
  // font_with_sids(1, 391) lists ids 1 to 390, the last one as bytes 1, 134.
  CffFontRecipe f;
  f.charset = {0};
  for (int g = 0; g < n; ++g) {
    f.charstrings.push_back(T2().op(14));
    if (g == 0) continue;
    const int sid = first_sid + g - 1;
    f.charset.push_back(static_cast<uint8_t>(sid >> 8));
    f.charset.push_back(static_cast<uint8_t>(sid));
  }
  return f;
}

// Nullopt means that the face has no charmap of this encoding, while 0 means that the charmap does
// not map the code. The charmap stays selected on the face afterwards.
std::optional<uint32_t> freetype_glyph(FT_Face face, FT_Encoding encoding, uint32_t code) {
  for (int k = 0; k < face->num_charmaps; ++k) {
    if (face->charmaps[k]->encoding == encoding) {
      FT_Set_Charmap(face, face->charmaps[k]);
      return FT_Get_Char_Index(face, code);
    }
  }
  return std::nullopt;
}

// Runs each font through both readers and compares the glyph count, all glyph names and the
// mapping of the 256 codes. With 391 glyphs the first two fonts name every standard string; the
// others rely on a predefined charset.
TEST(CffFont, StandardStringsAndPredefinedTablesAgreeWithFreeType) {
  struct Case {
    const char* name;
    CffFontRecipe recipe;
    FT_Encoding encoding;
  };
  std::vector<Case> cases;
  cases.push_back({"all standard strings, standard encoding", font_with_sids(1, 391), FT_ENCODING_ADOBE_STANDARD});
  Case expert{"all standard strings, expert encoding", font_with_sids(1, 391), FT_ENCODING_ADOBE_EXPERT};
  expert.recipe.encoding_id = 1;
  cases.push_back(expert);
  Case expert_charset{"expert charset", CffFontRecipe(), FT_ENCODING_ADOBE_EXPERT};
  expert_charset.recipe.charset_id = 1;
  expert_charset.recipe.encoding_id = 1;
  // 166 is the full length of the Expert charset with .notdef; 87 and 229 below are those of the
  // Expert Subset and ISOAdobe charsets, so that each table is compared to its end.
  expert_charset.recipe.charstrings.assign(166, T2().op(14));
  cases.push_back(expert_charset);
  Case subset_charset{"expert subset charset", CffFontRecipe(), FT_ENCODING_ADOBE_EXPERT};
  subset_charset.recipe.charset_id = 2;
  subset_charset.recipe.encoding_id = 1;
  subset_charset.recipe.charstrings.assign(87, T2().op(14));
  cases.push_back(subset_charset);
  Case iso{"ISOAdobe charset", CffFontRecipe(), FT_ENCODING_ADOBE_STANDARD};
  iso.recipe.charstrings.assign(229, T2().op(14));
  cases.push_back(iso);

  for (const auto& c : cases) {
    const ByteString bytes = c.recipe.build();
    auto font = CffFont::parse(bytes);
    ASSERT_TRUE(font.ok()) << c.name;
    testing::FreeTypeFont ft;
    ASSERT_TRUE(ft.open(bytes)) << c.name;
    // Stops the test on a mismatch, since the loop below asks both readers for the same glyph
    // indexes.
    ASSERT_EQ(font->glyph_count(), static_cast<uint32_t>(ft.face()->num_glyphs)) << c.name;
    for (uint32_t gid = 0; gid < font->glyph_count(); ++gid) {
      char buf[64] = {};
      ASSERT_EQ(FT_Get_Glyph_Name(ft.face(), gid, buf, sizeof buf), 0) << c.name;
      ASSERT_EQ(font->glyph_name(gid), std::string_view(buf)) << c.name << " glyph " << gid;
    }
    // Counts the codes that reach a glyph. Without it, two readers that map everything to glyph 0
    // would agree and the test would pass.
    int mapped = 0;
    for (uint32_t code = 0; code < 256; ++code) {
      auto theirs = freetype_glyph(ft.face(), c.encoding, code);
      ASSERT_TRUE(theirs.has_value()) << c.name;
      // FreeType's Expert table repeats Dotaccentsmall at code 175, where the
      // published table has Macronsmall.
      if (c.encoding == FT_ENCODING_ADOBE_EXPERT && code == 175) {
        if (uint32_t g = font->glyph_for_code(175)) {
          EXPECT_EQ(font->glyph_name(g), "Macronsmall") << c.name;
        }
        continue;
      }
      EXPECT_EQ(font->glyph_for_code(static_cast<uint8_t>(code)), *theirs) << c.name << " code " << code;
      mapped += *theirs != 0;
    }
    EXPECT_GT(mapped, 80) << c.name;
  }
}

// The font holds every standard string, so each code that the encoding names has to find its
// glyph, and the names can be compared with the table in encoding.h.
TEST(CffFont, StandardEncodingNamesMatchTheBuiltInTable) {
  const ByteString bytes = font_with_sids(1, 391).build();
  auto font = CffFont::parse(bytes);
  ASSERT_TRUE(font.ok());
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    uint32_t gid = font->glyph_for_code(static_cast<uint8_t>(code));
    // Glyph 0 is turned into nullopt because the built-in table is expected to give no name for
    // such codes, not ".notdef".
    auto ours = gid ? font->glyph_name(gid) : std::nullopt;
    EXPECT_EQ(ours, builtin_glyph_name(BaseEncoding::Standard, static_cast<uint8_t>(code))) << code;
    named += gid != 0;
  }
  // The standard encoding names 149 codes; a fixed count also catches both tables losing the same
  // entry.
  EXPECT_EQ(named, 149);
}

TEST(CffFont, CustomCharsetsAndEncodings) {
  struct Case {
    const char* name;
    ByteString charset;
    ByteString encoding;
    std::vector<std::string> names;                       // glyph names in order
    std::vector<std::pair<uint8_t, uint32_t>> code_glyph;  // code -> glyph
  };
  CffFontRecipe base;
  // These become string ids 391 and 392, the first after the standard strings. The format 0
  // charset below refers to them as 1, 135 and 1, 136.
  base.strings = {"first.alt", "second.alt"};
  // Range formats store a first value and how many follow it: charset {1, 0, 34, 2} covers ids 34,
  // 35, 36, that is A, B, C, and encoding {1, 1, 97, 2} is one range giving codes 97 to 99 to
  // glyphs 1 to 3. Charset format 2 differs in using two bytes for the number that follows.
  const Case cases[] = {
      {"format 0 charset, format 0 encoding", {0, 0, 34, 1, 135, 1, 136}, {0, 3, 65, 66, 67},
       {".notdef", "A", "first.alt", "second.alt"}, {{65, 1}, {66, 2}, {67, 3}, {68, 0}}},
      {"format 1 charset, format 1 encoding", {1, 0, 34, 2}, {1, 1, 97, 2},
       {".notdef", "A", "B", "C"}, {{97, 1}, {98, 2}, {99, 3}, {100, 0}}},
      {"format 2 charset, encoding with supplement", {2, 0, 66, 0, 2}, {0x80, 1, 65, 2, 200, 0, 66},
       {".notdef", "a", "b", "c"}, {{65, 1}, {200, 1}, {66, 0}}},
  };
  for (const auto& c : cases) {
    CffFontRecipe recipe = base;
    recipe.charstrings.assign(4, T2().op(14));
    recipe.charset = c.charset;
    recipe.encoding = c.encoding;
    const ByteString bytes = recipe.build();
    auto font = CffFont::parse(bytes);
    ASSERT_TRUE(font.ok()) << c.name;
    for (uint32_t g = 0; g < c.names.size(); ++g) EXPECT_EQ(font->glyph_name(g), c.names[g]) << c.name << " " << g;
    // The font has glyphs 0 to 3, so index 4 is the first one out of range.
    EXPECT_EQ(font->glyph_name(4), std::nullopt) << c.name;
    for (const auto& [code, glyph] : c.code_glyph) EXPECT_EQ(font->glyph_for_code(code), glyph) << c.name << " " << int(code);
    EXPECT_EQ(font->cid_for_glyph(1), std::nullopt) << c.name;
  }
}

// Both Font DICTs have a subroutine 0 and widths of their own, all different, so the path and
// width of a glyph show which Font DICT was used for it.
TEST(CffFont, CidKeyedFontDictsSelectPrivateData) {
  CffFontRecipe f;
  f.cid = true;
  // Glyph 1 and 2 call local subroutine 0 of their own Font DICT.
  f.charstrings = {T2().op(14), T2().n(10).ns({0, 0}).op(21).n(-107).op(10).op(14),
                   T2().ns({0, 0}).op(21).n(-107).op(10).op(14), T2().ns({0, 0}).op(21).op(14)};
  f.charset = {2, 0, 7, 0, 1, 0, 9, 0, 0};  // format 2: glyphs 1, 2 -> CIDs 7, 8; glyph 3 -> 9
  CffFontRecipe::Fd a, b;
  a.private_dict = {{20, {600}}, {21, {500}}};
  // The glyphs call it with operand -107 because the format adds a bias of 107 for small
  // subroutine lists: -107 + 107 = 0. This one draws a line by (1, 0), the one of b by (0, 2).
  a.local_subrs = {T2().ns({1, 0}).op(5).op(11)};
  // Operator 20 is the default width, for charstrings without a width operand, and 21 the nominal
  // width that such an operand is added to. Without the latter, b has a nominal width of 0.
  b.private_dict = {{20, {700}}};
  b.local_subrs = {T2().ns({0, 2}).op(5).op(11)};
  f.fds = {a, b};
  // Two ranges: the first starts at glyph 0 with Font DICT 0, the second at glyph 2 with Font DICT
  // 1; the closing 4 is the glyph count.
  f.fd_select = {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 4};  // format 3: glyphs 0-1 in FD 0, 2-3 in FD 1
  const ByteString bytes = f.build();
  auto font = CffFont::parse(bytes);
  ASSERT_TRUE(font.ok());
  EXPECT_TRUE(font->is_cid());
  // A CID-keyed charset holds CIDs in place of string ids, so glyphs have no names; nor is there
  // an encoding, so codes map to glyph 0.
  EXPECT_EQ(font->glyph_name(1), std::nullopt);
  EXPECT_EQ(font->cid_for_glyph(0), 0u);
  EXPECT_EQ(font->cid_for_glyph(1), 7u);
  EXPECT_EQ(font->cid_for_glyph(2), 8u);
  EXPECT_EQ(font->cid_for_glyph(3), 9u);
  EXPECT_EQ(font->cid_for_glyph(4), std::nullopt);
  EXPECT_EQ(font->glyph_for_code(65), 0u);

  CffGlyph g1 = font->glyph(1);
  ASSERT_TRUE(g1.ok);
  EXPECT_EQ(describe(g1.path), "M 0 0 L 1 0 Z");
  EXPECT_EQ(g1.width, 510.0f);  // nominal 500 + 10
  CffGlyph g2 = font->glyph(2);
  ASSERT_TRUE(g2.ok);
  EXPECT_EQ(describe(g2.path), "M 0 0 L 0 2 Z");
  EXPECT_EQ(g2.width, 700.0f);  // FD 1's default width
  EXPECT_EQ(font->glyph_width(3), 700.0f);
  // Past the last glyph the outline reports failure and the width is absent, not zero.
  EXPECT_FALSE(font->glyph(4).ok);
  EXPECT_EQ(font->glyph_width(4), std::nullopt);

  // FreeType reads the same structure (its glyph indexes of bare CID-keyed
  // data are CIDs).
  testing::FreeTypeFont ft;
  ASSERT_TRUE(ft.open(bytes));
  for (uint32_t gid = 1; gid < 3; ++gid) {
    std::vector<testing::Contour> theirs;
    float advance = 0;
    ASSERT_TRUE(ft.load(*font->cid_for_glyph(gid), theirs, advance)) << gid;
    EXPECT_EQ(testing::compare_contours(testing::contours_of(font->glyph(gid).path), theirs, 0.01f), "") << gid;
    EXPECT_EQ(advance, *font->glyph(gid).width) << gid;
  }

  // FDSelect format 0, and a Font DICT index beyond the FDArray.
  f.fd_select = {0, 1, 1, 5, 0};
  const ByteString bytes0 = f.build();
  auto font0 = CffFont::parse(bytes0);
  ASSERT_TRUE(font0.ok());
  EXPECT_EQ(font0->glyph(1).width, 10.0f);  // FD 1's nominal width is 0
  EXPECT_EQ(describe(font0->glyph(1).path), "M 0 0 L 0 2 Z");
  EXPECT_EQ(font0->glyph_width(3), 600.0f);  // FD 5 does not exist: FD 0
}

// An endchar with four operands builds a glyph from two others: an offset for the accent, then the
// codes of base and accent in the standard encoding. Code 65 is A and 194 is acute; they are found
// by name through the charset, as glyphs 1 and 2.
TEST(CffFont, AccentedCharactersFromEndchar) {
  CffFontRecipe f;
  // Glyphs .notdef, A, acute, Aacute (ISOAdobe string ids 0, 34, 125, 171).
  f.charset = {0, 0, 34, 0, 125, 0, 171};
  // The nominal width: the leading 500 in glyph 3 gives 100 + 500 = 600.
  f.private_dict = {{21, {100}}};
  f.charstrings = {T2().op(14), square(0), square(50),
                   T2().n(500).ns({30, 200, 65, 194}).op(14),
                   T2().ns({30, 200, 65, 190}).op(14)};  // accent code 190 has no standard name
  f.charset.insert(f.charset.end(), {0, 2});                // glyph 4: "exclam"
  const ByteString bytes = f.build();
  auto font = CffFont::parse(bytes);
  ASSERT_TRUE(font.ok());
  // The base square stays at (0, 0). The accent square, drawn at x = 50, moves by (30, 200) and so
  // starts at (80, 200).
  CffGlyph g = font->glyph(3);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(describe(g.path), "M 0 0 L 1 0 L 1 1 L 0 1 Z M 80 200 L 81 200 L 81 201 L 80 201 Z");
  EXPECT_EQ(g.width, 600.0f);
  EXPECT_FALSE(font->glyph(4).ok);

  testing::FreeTypeFont ft;
  ASSERT_TRUE(ft.open(bytes));
  std::vector<testing::Contour> theirs;
  float advance = 0;
  ASSERT_TRUE(ft.load(3, theirs, advance));
  // FreeType draws the accent first.
  EXPECT_EQ(testing::compare_contours(testing::sorted(testing::contours_of(g.path)), testing::sorted(theirs), 0.01f),
            "");
  // The advance has to be that of the composed glyph, not of A or acute, which carry no width
  // operand.
  EXPECT_EQ(advance, 600.0f);
}

}  // namespace cff_font_test
}  // namespace
}  // namespace kx
