// Glyph lookups and advances of installed fonts against FreeType's: names,
// name lookups, CIDs, advances and Unicode lookups over every glyph and
// many code points of TrueType, OpenType CFF, CID-keyed and Type 1 faces.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_CID_H

#include <filesystem>
#include <map>
#include <string>

#include "kx/font/font_program.h"
#include "kx/font/glyph_names.h"
#include "kx/font/sfnt_face.h"

namespace kx {
namespace {

// Compares the glyph lookups of FontProgram with FreeType's over a list of installed faces,
// skipping those that are absent. Both sides read the same bytes: each test loads the program
// first and then opens its data and face index in FreeType. One test goes through the glyphs and
// checks names, advances and CIDs in both directions, the other goes through code points. Sfnt
// glyphs are matched by index and Type 1 glyphs by name, since the two sides number the latter
// differently.
struct InstalledFace {
  const char* path;
  uint32_t face;
  char32_t last_char;  // Unicode lookups are compared up to here
};

// The limit 0x2FFFF takes in planes 0 to 2, with the supplementary ideographs of plane 2, and
// makes 196608 lookups a face. The Type 1 faces stop at the end of plane 0. The second collection
// is opened at face 3 to cover an index other than 0.
const InstalledFace kFaces[] = {
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0, 0x2FFFF},
    {"/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf", 0, 0x2FFFF},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0x2FFFF},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", 0, 0x2FFFF},
    {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", 0, 0x2FFFF},
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0, 0x2FFFF},
    {"/usr/share/fonts/opentype/urw-base35/C059-Italic.otf", 0, 0x2FFFF},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, 0x2FFFF},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 3, 0x2FFFF},
    {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", 0, 0xFFFF},
    {"/usr/share/fonts/type1/urw-base35/P052-Roman.t1", 0, 0xFFFF},
};

// Owns the library and one face, and releases the face first. FreeType keeps pointing into the
// bytes given to open, so they must outlive this object; the tests declare the program before it,
// and locals are destroyed in reverse order. Call open once per object, since only the latest face
// is kept.
class FreeType {
 public:
  FreeType() { FT_Init_FreeType(&lib_); }
  ~FreeType() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FT_Face open(const SharedBytes& bytes, uint32_t face) {
    // The error code isn't looked at here; the tests assert that the face isn't null.
    FT_New_Memory_Face(lib_, bytes.data(), FT_Long(bytes.size()), FT_Long(face), &face_);
    return face_;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// No name table, a failed call and an empty name all give nullopt, so the result can be compared
// directly with the optional from glyph_name.
std::optional<std::string> ft_glyph_name(FT_Face face, uint32_t g) {
  char name[256];
  if (!FT_HAS_GLYPH_NAMES(face) || FT_Get_Glyph_Name(face, g, name, sizeof name) != 0 || !name[0]) {
    return std::nullopt;
  }
  return std::string(name);
}

class InstalledFaceLookups : public ::testing::TestWithParam<InstalledFace> {};

TEST_P(InstalledFaceLookups, NamesAdvancesAndCidsMatchFreeType) {
  const InstalledFace& c = GetParam();
  if (!std::filesystem::exists(c.path)) GTEST_SKIP() << c.path << " is not installed";
  auto program = FontProgram::from_file(c.path, c.face);
  ASSERT_TRUE(program.ok()) << c.path;
  const FontProgram& p = **program;
  FreeType ft;
  FT_Face face = ft.open(p.data(), p.face_index());
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(p.glyph_count(), uint32_t(face->num_glyphs));
  // Type 1 programs number their glyphs in CharStrings order with .notdef
  // moved to the front, FreeType swaps .notdef with the first glyph: their
  // glyphs are matched by name.
  const bool by_name = p.type1() != nullptr;

  // emplace keeps the first entry, so when several glyphs share a name or a CID the lowest glyph
  // number is remembered, and the reverse lookups below must return that one. The numbers are
  // FreeType's.
  std::map<std::string, uint32_t> first_of_name;
  std::map<uint32_t, uint32_t> first_of_cid;
  size_t named = 0;
  for (uint32_t g = 0; g < p.glyph_count(); ++g) {
    auto expected_name = ft_glyph_name(face, g);
    uint32_t ours = g;
    if (by_name) {
      ASSERT_TRUE(expected_name);
      auto found = p.glyph_for_name(*expected_name);
      ASSERT_TRUE(found) << *expected_name;
      // From here g is FreeType's number and ours is the program's; they differ only for Type 1.
      ours = *found;
    }
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE gives the advance in whole font units, so no size has to be set and no
    // fixed-point conversion is needed.
    ASSERT_EQ(FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &advance), 0);
    ASSERT_FLOAT_EQ(p.glyph_advance(ours), float(advance)) << c.path << " glyph " << g;

    auto name = p.glyph_name(ours);
    ASSERT_EQ(name.has_value(), expected_name.has_value()) << c.path << " glyph " << g;
    if (name) {
      ASSERT_EQ(*name, *expected_name) << c.path << " glyph " << g;
      first_of_name.emplace(*expected_name, g);
      ++named;
    }

    FT_UInt cid = 0;
    if (p.cid_keyed()) {
      ASSERT_EQ(FT_Get_CID_From_Glyph_Index(face, g, &cid), 0);
      ASSERT_EQ(p.cid_for_glyph(g), std::optional<uint32_t>(cid)) << c.path << " glyph " << g;
      first_of_cid.emplace(cid, g);
    } else {
      // Without CID keying, CIDs and glyph numbers are the same in both directions.
      ASSERT_EQ(p.cid_for_glyph(g), std::optional<uint32_t>(g));
      ASSERT_EQ(p.glyph_for_cid(g), std::optional<uint16_t>(g));
    }
  }
  // Past the last glyph the advance is 0 rather than an error, and there is no CID.
  EXPECT_EQ(p.glyph_advance(p.glyph_count() + 5), 0.0f);
  EXPECT_EQ(p.cid_for_glyph(p.glyph_count()), std::nullopt);
  // Guards against a pass in which both sides merely agree that there are no names.
  if (FT_HAS_GLYPH_NAMES(face) && !p.cid_keyed()) {
    EXPECT_GT(named, p.glyph_count() / 2) << c.path;
  }
  for (const auto& [name, g] : first_of_name) {
    // For Type 1 the program's own lookup was already used above to find each glyph, and its
    // numbers can't be compared with g.
    if (!by_name) {
      ASSERT_EQ(p.glyph_for_name(name), std::optional<uint16_t>(g)) << c.path << " " << name;
    }
    ASSERT_EQ(FT_Get_Name_Index(face, name.c_str()), g) << c.path << " " << name;
  }
  for (const auto& [cid, g] : first_of_cid) {
    ASSERT_EQ(p.glyph_for_cid(cid), std::optional<uint16_t>(g));
  }
  if (p.cid_keyed()) {
    EXPECT_FALSE(first_of_cid.empty());
    // The map is sorted, so its last key is the highest CID in use and the one after it must have
    // no glyph.
    EXPECT_EQ(p.glyph_for_cid(first_of_cid.rbegin()->first + 1), std::nullopt);
  }
}

// FreeType's Unicode charmap for sfnt fonts is the cmap; for Type 1 fonts it
// is made from the glyph names. Where FreeType finds nothing our lookup may
// still find a glyph, but only one whose name stands for the character.
TEST_P(InstalledFaceLookups, UnicodeLookupsMatchFreeType) {
  const InstalledFace& c = GetParam();
  if (!std::filesystem::exists(c.path)) GTEST_SKIP() << c.path << " is not installed";
  auto program = FontProgram::from_file(c.path, c.face);
  ASSERT_TRUE(program.ok());
  const FontProgram& p = **program;
  FreeType ft;
  FT_Face face = ft.open(p.data(), p.face_index());
  ASSERT_NE(face, nullptr);
  // FT_Get_Char_Index looks in the selected charmap, so this has to come before the loop.
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
  size_t found = 0;
  for (char32_t u = 0; u <= c.last_char; ++u) {
    const FT_UInt expected = FT_Get_Char_Index(face, u);
    const auto got = p.glyph_for_char(u);
    // Type 1 glyph numbers differ between the two sides, so the names of the glyphs found are
    // compared.
    if (expected != 0 && p.type1()) {
      ASSERT_TRUE(got) << c.path << " U+" << std::hex << uint32_t(u);
      ASSERT_EQ(p.glyph_name(*got), ft_glyph_name(face, expected)) << c.path << " U+" << std::hex << uint32_t(u);
      ++found;
    } else if (expected != 0) {
      ASSERT_EQ(got, std::optional<uint16_t>(expected)) << c.path << " U+" << std::hex << uint32_t(u);
      ++found;
    } else if (got) {
      auto name = p.glyph_name(*got);
      ASSERT_TRUE(name && char_for_glyph_name(*name) == u) << c.path << " U+" << std::hex << uint32_t(u);
    }
    ASSERT_EQ(p.has_glyph_for_char(u), got.has_value());
  }
  EXPECT_GT(found, 200u) << c.path;
  // OpenType CFF faces count as sfnt here; only the Type 1 faces have no cmap.
  EXPECT_EQ(p.has_unicode_cmap(), p.sfnt() != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fonts, InstalledFaceLookups, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<InstalledFace>& info) {
                           // GoogleTest wants unique names of letters, digits and underscores. The
                           // extension keeps the two NimbusSans-Regular files apart, and the face
                           // index follows it: face 3 of NotoSerifCJK-Regular.ttc becomes
                           // NotoSerifCJK_Regularttc3.
                           std::string name = std::filesystem::path(info.param.path).stem().string() +
                                              std::filesystem::path(info.param.path).extension().string().substr(1) +
                                              std::to_string(info.param.face);
                           for (char& ch : name) {
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace kx
