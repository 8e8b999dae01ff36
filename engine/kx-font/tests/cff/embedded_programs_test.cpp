// Font programs embedded in the corpus PDFs: Type 1 (FontFile) and CFF
// (FontFile3) programs load, or fail with the font error, and draw what
// FreeType draws from the same bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "corpus_fonts.h"
#include "../type1/freetype_outline.h"
#include "kx/font/cff.h"
#include "kx/font/type1.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using testing::Contour;
using ByteString = std::vector<uint8_t>;

// Sends each font program of the corpus through our parser and through FreeType and compares the
// glyphs both can draw. The test picks check_type1 or check_cff by the program's key; each accepts
// one particular error as a refusal, and hands its outlines to compare. A Tally for each format
// collects the counts on the way: loaded means our parser took the program, compared that FreeType
// opened it too. The totals are printed and checked at the end, so a run that compared next to
// nothing fails.
struct Tally {
  int programs = 0, loaded = 0, compared = 0, glyphs = 0, failures = 0;
};

// Our path is first put through as_freetype_sees with the font matrix, because the two sides must
// be in the same units before contours can be compared. Differences beyond the tenth of a format
// are counted without a message.
void compare(const std::string& label, const Path& ours, const Matrix& font_matrix, const std::vector<Contour>& theirs,
             Tally& t) {
  ++t.glyphs;
  // Sorted: FreeType draws the accent of a composite glyph first.
  std::string diff = testing::compare_contours(
      testing::sorted(testing::contours_of(testing::as_freetype_sees(ours, font_matrix))), testing::sorted(theirs),
      1.01f);
  if (!diff.empty() && ++t.failures <= 10) ADD_FAILURE() << label << ": " << diff;
}

void check_type1(const testing::EmbeddedFontProgram& p, Tally& t) {
  const std::string label = p.file + " object " + p.object;
  auto parsed = Type1Program::parse(p.bytes);
  if (!parsed) {
    // A program may be refused, but only with this error; it then stays out of the loaded count.
    EXPECT_EQ(parsed.error(), Error::font("Type 1 font has no CharStrings")) << label;
    return;
  }
  ++t.loaded;
  const Type1Program& prog = *parsed;
  testing::FreeTypeFont ft;
  const bool freetype = ft.open(p.bytes);
  t.compared += freetype;
  for (uint32_t gid = 0; gid < prog.glyph_count(); ++gid) {
    auto outline = prog.glyph_outline(gid);
    // The glyph is drawn before this check, so our interpreter runs over all glyphs even of a
    // program FreeType refuses.
    if (!freetype) continue;
    const std::string name(*prog.glyph_name(gid));
    std::vector<Contour> theirs;
    float advance = 0;
    // FreeType may number the glyphs in another order, so they are matched by name and not by gid.
    if (!ft.load(FT_Get_Name_Index(ft.face(), name.c_str()), theirs, advance)) continue;
    // Our outline must exist only where FreeType has one. A failure ends the check of this
    // program, and the test goes on to the next.
    ASSERT_TRUE(outline.has_value()) << label << " glyph " << name;
    compare(label + " glyph " + name, outline->path, prog.font_matrix(), theirs, t);
    EXPECT_NEAR(outline->advance, advance, 0.51f) << label << " glyph " << name;
  }
}

// The 'CFF ' table of OpenType data, or nothing.
ByteString cff_table_of(const ByteString& otf) {
  // Does no bounds check of its own; the loop below calls it only for records that lie wholly
  // inside the data.
  auto be32 = [&](size_t at) {
    return uint32_t{otf[at]} << 24 | uint32_t{otf[at + 1]} << 16 | uint32_t{otf[at + 2]} << 8 | otf[at + 3];
  };
  if (otf.size() < 12) return {};
  const uint32_t tables = uint32_t{otf[4]} << 8 | otf[5];
  // The size condition ends the loop when the header promises more tables than there are: 28 bytes
  // hold record 0, since 12 + 16 = 28, but record 1 would need 44.
  for (uint32_t k = 0; k < tables && 12 + 16 * (k + 1) <= otf.size(); ++k) {
    const size_t rec = 12 + 16 * k;
    if (std::memcmp(otf.data() + rec, "CFF ", 4) != 0) continue;
    const uint32_t off = be32(rec + 8), len = be32(rec + 12);
    // A matching record that points outside the data is passed over, and the search goes on.
    if (off <= otf.size() && len <= otf.size() - off) return ByteString(otf.begin() + off, otf.begin() + off + len);
  }
  return {};
}

void check_cff(const testing::EmbeddedFontProgram& p, Tally& t) {
  const std::string label = p.file + " object " + p.object + " (" + p.subtype + ")";
  // Only the OpenType subtype wraps the CFF data in tables. If the table is not found, data is
  // empty and must be refused like other invalid CFF.
  const ByteString data = p.subtype == "OpenType" ? cff_table_of(p.bytes) : p.bytes;
  auto info = parse_cff_program(data);
  if (!info) {
    EXPECT_EQ(info.error(), Error::font("invalid CFF font")) << label;
    return;
  }
  ++t.loaded;
  const CffFont& font = info->font;
  testing::FreeTypeFont ft;
  const bool freetype = ft.open(data);
  t.compared += freetype;
  for (uint32_t gid = 0; gid < font.glyph_count(); ++gid) {
    CffGlyph g = font.glyph(gid);
    if (!freetype) continue;
    // FreeType's glyph indexes of bare CID-keyed data are CIDs.
    const uint32_t index = font.is_cid() ? font.cid_for_glyph(gid).value_or(0) : gid;
    std::vector<Contour> theirs;
    float advance = 0;
    // In a CID-keyed font a glyph with gid 1 and CID 7 is asked for as 7 here, while our own calls
    // go on using 1.
    if (!ft.load(index, theirs, advance)) continue;
    ASSERT_TRUE(g.ok) << label << " glyph " << gid;
    compare(label + " glyph " + std::to_string(gid), g.path, font.font_matrix(), theirs, t);
    ASSERT_TRUE(g.width.has_value()) << label << " glyph " << gid;
    EXPECT_NEAR(*g.width, advance, 1.0f) << label << " glyph " << gid;  // FreeType rounds down
  }
}

TEST(EmbeddedPrograms, LoadOrFailWithAFontErrorAndAgreeWithFreeType) {
  if (!testing::have_tool("qpdf") || testing::corpus_manifest().empty()) GTEST_SKIP() << "no corpus or qpdf";
  Tally type1, cff;
  for (const auto& p : testing::corpus_font_programs()) {
    // The extraction leaves bytes empty when qpdf fails or its output lacks the object, so a
    // listed program that was not decoded stops the test here.
    ASSERT_FALSE(p.bytes.empty()) << p.file << " object " << p.object;
    if (p.key == "FontFile") {
      ++type1.programs;
      check_type1(p, type1);
    } else {
      ++cff.programs;
      check_cff(p, cff);
    }
  }
  for (const auto& [name, t] : {std::pair{"FontFile (Type 1)", type1}, std::pair{"FontFile3 (CFF)", cff}}) {
    std::printf("%s: %d programs, %d loaded, %d read by FreeType too, %d glyphs compared\n", name, t.programs,
                t.loaded, t.compared, t.glyphs);
  }
  EXPECT_GT(type1.programs, 40);
  EXPECT_GT(type1.glyphs, 1000);
  EXPECT_GT(cff.programs, 150);
  EXPECT_GT(cff.glyphs, 1000);
}

}  // namespace
}  // namespace kx
