/*
 * Checks FontProgram from loading to drawing: the error for each kind of bad input, the values
 * read from real fonts, the order of cmap subtables, the rebuilding of a damaged collection face,
 * and outlines and advances against FreeType. Small fonts are built in memory where a precise
 * defect or table order is needed; the rest come from installed files, and most of those tests
 * skip when their file is absent. The retired program ids are state shared by the whole process,
 * so the test that reads them empties the list first.
 */
#include "kx/font/font_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../sfnt/test_font_builder.h"
#include "kx/font/cff.h"
#include "kx/font/sfnt_face.h"
#include "kx/font/type1.h"
#include "kx/testing/corpus.h"
#include "outline_compare.h"

namespace kx {
namespace {
namespace font_program_test {

using testing::cmap_format4_subtable;
using testing::cmap_table;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoSans = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kNimbusOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr const char* kNimbusT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

SharedBytes bytes_of(const std::vector<uint8_t>& v) { return SharedBytes::copy_of(Bytes(v)); }

// A destroyed program's id is handed out once, after the program is gone,
// so caches keyed by it can forget its entries; a live program's is not.
TEST(FontProgram, DestroyedProgramsAreRetiredOnce) {
  (void)take_retired_program_ids();
  // Ids retired by earlier tests have just been dropped, so the list below can only hold what this
  // test destroys. The same file is loaded twice to show that ids belong to programs, not to
  // files.
  auto kept = FontProgram::from_file(kDejaVu, 0);
  auto gone = FontProgram::from_file(kDejaVu, 0);
  ASSERT_TRUE(kept.ok() && gone.ok());
  // Read while the program still exists; afterwards there is nothing left to ask.
  const uint64_t gone_id = (*gone)->id();
  EXPECT_TRUE(take_retired_program_ids().empty());
  *gone = nullptr;
  // Taking the ids also clears them, which is why the second call must come back empty.
  const std::vector<uint64_t> retired = take_retired_program_ids();
  EXPECT_EQ(retired, std::vector<uint64_t>{gone_id});
  EXPECT_TRUE(take_retired_program_ids().empty());
  EXPECT_NE((*kept)->id(), gone_id);
}

TEST(FontProgram, LoadErrors) {
  struct Case {
    const char* name;
    std::string bytes;
    FontFormat hint;
    bool from_data;
    std::string message;
  };
  // Recognised leading bytes win over the hint: a CFF header hinted as sfnt fails as CFF, and an
  // sfnt header hinted as Type 1 fails as sfnt. The hint decides only when the bytes say nothing.
  // Empty data has its own message in from_bytes, while from_data reports it as unrecognised. The
  // length 11 is 4 header bytes plus the 7 of "garbage".
  const Case cases[] = {
      {"empty as sfnt", "", FontFormat::Sfnt, false, "empty font program"},
      {"empty as CFF", "", FontFormat::Cff, false, "empty font program"},
      {"empty as OpenType CFF", "", FontFormat::OpenTypeCff, false, "empty font program"},
      {"empty as Type 1", "", FontFormat::Type1, false, "empty font program"},
      {"unrecognised, hinted Type 1", "garbage bytes", FontFormat::Type1, false, "Type 1 font has no CharStrings"},
      {"unrecognised, hinted sfnt", "garbage bytes", FontFormat::Sfnt, false, "invalid TrueType/OpenType font"},
      {"unrecognised, hinted CFF", "garbage bytes", FontFormat::Cff, false, "invalid CFF font"},
      {"CFF header then garbage", std::string("\x01\x00\x04\x02garbage", 11), FontFormat::Sfnt, false,
       "invalid CFF font"},
      {"sfnt header then garbage", std::string("\x00\x01\x00\x00garbage", 11), FontFormat::Type1, false,
       "invalid TrueType/OpenType font"},
      {"from_data tries no hint", "garbage bytes", FontFormat::Sfnt, true, "unrecognized font program format"},
      {"from_data of nothing", "", FontFormat::Sfnt, true, "unrecognized font program format"},
  };
  for (const Case& c : cases) {
    auto bytes = SharedBytes::copy_of(c.bytes);
    // The hint column has no effect on the from_data rows.
    auto program = c.from_data ? FontProgram::from_data(bytes) : FontProgram::from_bytes(bytes, c.hint, 0);
    ASSERT_FALSE(program) << c.name;
    EXPECT_EQ(program.error(), Error::font(c.message)) << c.name;
  }
}

TEST(FontProgram, SfntValues) {
  if (!std::filesystem::exists(kDejaVu) || !std::filesystem::exists(kNotoSans)) GTEST_SKIP();
  auto tt = FontProgram::from_file(kDejaVu, 0);
  ASSERT_TRUE(tt);
  const FontProgram& p = **tt;
  EXPECT_EQ(p.format(), FontFormat::Sfnt);
  EXPECT_EQ(p.units_per_em(), 2048);
  // 1/2048 is a power of two and exact in a float, so the matrices can be compared for equality.
  EXPECT_EQ(p.font_matrix(), (Matrix{1.0f / 2048, 0, 0, 1.0f / 2048, 0, 0}));
  EXPECT_EQ(p.font_name(), "DejaVuSans");
  EXPECT_EQ(p.glyph_count(), p.sfnt()->glyph_count());
  EXPECT_FALSE(p.cid_keyed());
  EXPECT_FALSE(p.is_collection());
  EXPECT_FALSE(p.symbol_subtable());
  ASSERT_FALSE(p.unicode_subtables().empty());
  EXPECT_NE(p.unicode_subtables()[0].glyph('A'), 0);
  EXPECT_EQ(p.data().size(), std::filesystem::file_size(kDejaVu));
  EXPECT_TRUE(p.sfnt() && !p.cff() && !p.type1());
  // DejaVu's OS/2 table is version 1; Liberation's version 3.
  EXPECT_EQ(p.cap_and_x_height(), (std::pair<std::optional<float>, std::optional<float>>{}));
  auto liberation = FontProgram::from_file(kLiberation, 0);
  ASSERT_TRUE(liberation);
  // The two height fields entered the OS/2 table with version 2, so version 1 gives an empty pair
  // and version 3 gives both, in font units with the cap height first.
  EXPECT_EQ((*liberation)->cap_and_x_height(),
            (std::pair<std::optional<float>, std::optional<float>>{1409.0f, 1082.0f}));

  auto cjk = FontProgram::from_file(kNotoSans, 2);
  ASSERT_TRUE(cjk);
  EXPECT_EQ((*cjk)->format(), FontFormat::OpenTypeCff);
  EXPECT_EQ((*cjk)->face_index(), 2u);
  EXPECT_TRUE((*cjk)->cid_keyed());
  EXPECT_TRUE((*cjk)->is_collection());
  EXPECT_EQ((*cjk)->units_per_em(), 1000);
  EXPECT_EQ((*cjk)->unicode_subtables()[0].format(), 12);

  // A face index past the end is an error; it doesn't fall back to the first face.
  auto beyond = FontProgram::from_file(kNotoSans, 99);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error(), Error::font("invalid TrueType/OpenType font"));
}

TEST(FontProgram, CmapViewsInLookupOrder) {
  auto font = testing::make_small_font();
  // One group in format 12: 16 header bytes and 12 for the group make the length 28, and 'A' to
  // 'A' maps to glyph 2.
  std::vector<uint8_t> f12 = {0, 12, 0, 0, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'A', 0, 0, 0, 'A', 0, 0, 0, 2};
  // Format 6 with first code 'A', a count of 1 and glyph 1; 10 header bytes and one 2-byte glyph
  // make 12.
  std::vector<uint8_t> f6 = {0, 6, 0, 12, 0, 0, 0, 'A', 0, 1, 0, 1};
  auto f4 = cmap_format4_subtable({{'A', 1}});
  // The records are out of lookup order on purpose. The full-repertoire (3, 10) table must come
  // first, then (3, 1), then platform 0. The (3, 0) symbol tables stay out of the Unicode list,
  // and of the two the earlier one, in format 4, is used.
  font.set(sfnt_tag("cmap"), cmap_table({{3, 1, f4}, {0, 3, f4}, {3, 10, f12}, {3, 0, f4}, {3, 0, f6}}));
  auto program = FontProgram::from_bytes(bytes_of(font.bytes()), FontFormat::Sfnt, 0);
  ASSERT_TRUE(program);
  auto unicode = (*program)->unicode_subtables();
  ASSERT_EQ(unicode.size(), 3u);
  EXPECT_EQ(unicode[0].format(), 12);
  EXPECT_EQ(unicode[1].platform_id(), 3);
  EXPECT_EQ(unicode[2].platform_id(), 0);
  ASSERT_TRUE((*program)->symbol_subtable());
  EXPECT_EQ((*program)->symbol_subtable()->format(), 4);
}

// A damaged face of a collection is rebuilt into a standalone font: the
// program's data is no longer the collection, and its face index is 0.
TEST(FontProgram, RebuiltCollectionFace) {
  auto font = testing::make_small_font();
  // The patch must come before bytes() below, which writes the font out with the damaged table in
  // it.
  testing::put_u16(*font.find(sfnt_tag("head")), 50, 1);  // says long loca; it is short
  auto single = font.bytes();
  std::vector<uint8_t> good = testing::make_small_font().bytes();
  // ttcf header of three faces: two good copies, then the damaged one.
  std::vector<uint8_t> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 3};
  // 12 header bytes and three 4-byte offsets: the first face starts at byte 24.
  const uint32_t base = 12 + 12;
  const uint32_t offsets[] = {base, base + uint32_t(good.size()), base + 2 * uint32_t(good.size())};
  for (uint32_t o : offsets) testing::push_u32(ttc, o);
  for (int face = 0; face < 3; ++face) {
    const std::vector<uint8_t>& f = face < 2 ? good : single;
    // Taken before the insert, so it is where this face starts and equals offsets[face].
    size_t at = ttc.size();
    ttc.insert(ttc.end(), f.begin(), f.end());
    // Table offsets in a collection count from the start of the file, not of the face, so each
    // must grow by the face's position: a table at 200 in the standalone font moves to 224 in the
    // face at 24. Bytes 4 and 5 of a face hold its table count; the 16-byte records start at 12,
    // with the offset 8 bytes into each.
    for (size_t i = 0; i < testing::get_u16(f, 4); ++i) {
      size_t off = at + 12 + 16 * i + 8;
      uint32_t v = (uint32_t(ttc[off]) << 24 | uint32_t(ttc[off + 1]) << 16 | uint32_t(ttc[off + 2]) << 8 | ttc[off + 3]) +
                   uint32_t(at);
      ttc[off] = uint8_t(v >> 24), ttc[off + 1] = uint8_t(v >> 16), ttc[off + 2] = uint8_t(v >> 8), ttc[off + 3] = uint8_t(v);
    }
  }
  // The intact neighbour is loaded too, to show that only the damaged face is rebuilt and that
  // other faces keep their collection and index.
  auto face1 = FontProgram::from_bytes(bytes_of(ttc), FontFormat::Sfnt, 1);
  ASSERT_TRUE(face1);
  EXPECT_TRUE((*face1)->is_collection());
  EXPECT_EQ((*face1)->face_index(), 1u);
  auto face2 = FontProgram::from_bytes(bytes_of(ttc), FontFormat::Sfnt, 2);
  ASSERT_TRUE(face2);
  EXPECT_FALSE((*face2)->is_collection());
  EXPECT_EQ((*face2)->face_index(), 0u);
  EXPECT_EQ((*face2)->format(), FontFormat::Sfnt);
  // An outline for glyph 1 shows that the glyph locations can be read despite the false flag.
  ASSERT_NE((*face2)->glyph_path(1), nullptr);
}

// Bare CFF data (the CFF table of an OpenType font) draws what FreeType
// draws of the whole font, glyph for glyph.
TEST(FontProgram, BareCffAgreesWithFreeType) {
  if (!std::filesystem::exists(kNimbusOtf)) GTEST_SKIP();
  std::string file = testing::read_file(kNimbusOtf);
  auto dir = read_sfnt_directory(as_bytes(file), 0);
  ASSERT_TRUE(dir);
  // Only the CFF table is passed on, so the name and the units come from the CFF data itself, and
  // with no OS/2 table there are no heights.
  auto program = FontProgram::from_bytes(SharedBytes::copy_of(dir->table(sfnt_tag("CFF "))), FontFormat::Cff, 0);
  ASSERT_TRUE(program);
  const FontProgram& p = **program;
  EXPECT_EQ(p.format(), FontFormat::Cff);
  EXPECT_EQ(p.units_per_em(), 1000);
  EXPECT_EQ(p.font_name(), "NimbusSans-Regular");
  EXPECT_EQ(p.cap_and_x_height(), (std::pair<std::optional<float>, std::optional<float>>{}));
  ASSERT_NE(p.cff(), nullptr);

  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  // FreeType reads from this memory without copying it, so file must stay alive and unchanged
  // until FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(file.data()), FT_Long(file.size()), 0, &face), 0);
  EXPECT_EQ(p.glyph_count(), uint32_t(face->num_glyphs));
  size_t compared = 0;
  for (uint32_t g = 0; g < p.glyph_count(); ++g) {
    auto ref = testing::freetype_glyph(face, g);
    ASSERT_TRUE(ref) << g;
    auto ours = p.glyph_path(g);
    Path empty;
    // A null path means no outline, as for a space, and is compared as an empty path.
    EXPECT_EQ(testing::outline_difference(ours ? *ours : empty, ref->path, 1.0f), "") << "glyph " << g;
    EXPECT_NEAR(p.glyph_record(g).advance(), ref->advance, 1.0f) << "glyph " << g;
    ++compared;
  }
  EXPECT_GT(compared, 500u);
  // The face goes first: FT_Done_FreeType also destroys the faces still open in the library.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// A Type 1 font file draws what FreeType's Type 1 driver draws (glyphs
// matched by name: FreeType may order them differently).
TEST(FontProgram, Type1AgreesWithFreeType) {
  if (!std::filesystem::exists(kNimbusT1)) GTEST_SKIP();
  auto program = FontProgram::from_file(kNimbusT1, 0);
  ASSERT_TRUE(program);
  const FontProgram& p = **program;
  EXPECT_EQ(p.format(), FontFormat::Type1);
  EXPECT_EQ(p.units_per_em(), 1000);
  EXPECT_EQ(p.font_name(), "NimbusSans-Regular");
  ASSERT_NE(p.type1(), nullptr);

  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, kNimbusT1, 0, &face), 0);
  EXPECT_EQ(p.glyph_count(), uint32_t(face->num_glyphs));
  for (uint32_t g = 0; g < p.glyph_count(); ++g) {
    std::string name(*p.type1()->glyph_name(g));
    // FreeType answers 0 for a name it doesn't know, so a wrong name would show up below as a
    // mismatch with its glyph 0, not as a failed lookup.
    FT_UInt ft_gid = FT_Get_Name_Index(face, name.c_str());
    auto ref = testing::freetype_glyph(face, ft_gid);
    ASSERT_TRUE(ref) << name;
    auto ours = p.glyph_path(g);
    Path empty;
    EXPECT_EQ(testing::outline_difference(ours ? *ours : empty, ref->path, 1.0f), "") << name;
    EXPECT_NEAR(p.glyph_record(g).advance(), ref->advance, 1.0f) << name;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace font_program_test
}  // namespace
}  // namespace kx
