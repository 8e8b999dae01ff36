// Real Type 1 fonts: outlines and advances agree with FreeType's and with
// the fonts' AFM metrics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "freetype_outline.h"
#include "kx/font/type1.h"

namespace kx {
namespace {

using testing::Contour;

// Ends in a slash because file names are appended to it directly.
const char* const kUrwDir = "/usr/share/fonts/type1/urw-base35/";

// Glyph widths by name from an AFM file's C lines ("C 65 ; WX 722 ; N A ; ...").
std::map<std::string, float> afm_widths(const std::string& path) {
  std::map<std::string, float> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // The space matters: it keeps out other lines that start with C, such as Comment, while
    // unencoded glyphs ("C -1 ;") still pass.
    if (line.rfind("C ", 0) != 0) continue;
    std::istringstream fields(line);
    std::string item, name;
    float width = -1;
    // Each piece between semicolons is a key and its value, and >> skips the space in front. The
    // line "C 65 ; WX 722 ; N A ;" ends as out["A"] = 722.
    while (std::getline(fields, item, ';')) {
      std::istringstream kv(item);
      std::string key;
      kv >> key;
      if (key == "WX") kv >> width;
      if (key == "N") kv >> name;
    }
    // The initial -1 marks a line without WX, so a glyph whose real width is 0 is still kept.
    if (!name.empty() && width >= 0) out[name] = width;
  }
  return out;
}

// The file name without its extension, used for both the .t1 and the .afm file, and the FontName
// expected inside.
struct FontCase {
  const char* file;
  const char* font_name;
};

const FontCase kFonts[] = {
    {"NimbusSans-Regular", "NimbusSans-Regular"},
    {"NimbusRoman-Italic", "NimbusRoman-Italic"},
    {"NimbusMonoPS-Bold", "NimbusMonoPS-Bold"},
    {"C059-BdIta", "C059-BdIta"},
    {"URWBookman-Light", "URWBookman-Light"},
    {"Z003-MediumItalic", "Z003-MediumItalic"},
    {"StandardSymbolsPS", "StandardSymbolsPS"},
    {"D050000L", "D050000L"},
};

TEST(Type1Fonts, OutlinesAndAdvancesAgreeWithFreeType) {
  if (!std::filesystem::exists(kUrwDir)) GTEST_SKIP() << "URW base-35 fonts are not installed";
  for (const FontCase& fc : kFonts) {
    const std::string path = std::string(kUrwDir) + fc.file + ".t1";
    std::vector<uint8_t> bytes = testing::read_bytes(path);
    // Only a missing directory skips the test. Once it exists, each listed font has to be
    // readable.
    ASSERT_FALSE(bytes.empty()) << path;
    auto parsed = Type1Program::parse(bytes);
    ASSERT_TRUE(parsed.ok()) << fc.file << ": " << parsed.error().to_string();
    const Type1Program& prog = *parsed;
    EXPECT_EQ(prog.font_name(), fc.font_name) << fc.file;
    EXPECT_EQ(prog.font_matrix(), (Matrix{0.001f, 0, 0, 0.001f, 0, 0})) << fc.file;

    testing::FreeTypeFont ft;
    ASSERT_TRUE(ft.open(bytes)) << fc.file;
    EXPECT_EQ(prog.glyph_count(), static_cast<uint32_t>(ft.face()->num_glyphs)) << fc.file;

    const std::map<std::string, float> afm = afm_widths(std::string(kUrwDir) + fc.file + ".afm");
    int compared = 0, afm_checked = 0, failures = 0;
    for (uint32_t gid = 0; gid < prog.glyph_count(); ++gid) {
      // glyph_name is dereferenced unchecked, which relies on gid being below glyph_count. The
      // std::string supplies the terminating NUL that FT_Get_Name_Index needs.
      const std::string name(*prog.glyph_name(gid));
      // FreeType swaps .notdef into slot 0 where we move it: match glyphs by name.
      FT_UInt ft_index = FT_Get_Name_Index(ft.face(), name.c_str());
      std::vector<Contour> theirs;
      float their_advance = 0;
      // Glyphs FreeType cannot load are passed over without a failure. The minimum counts after
      // the loop keep the test from passing with hardly anything compared.
      if (!ft.load(ft_index, theirs, their_advance)) continue;
      auto outline = prog.glyph_outline(gid);
      ASSERT_TRUE(outline.has_value()) << fc.file << " " << name;
      std::string diff = testing::compare_contours(testing::contours_of(outline->path), theirs, 1.01f);
      // Reports at most five outline differences per font, as failures starts again at 0 for each
      // one. Advances below are checked without such a limit.
      if (!diff.empty() && ++failures <= 5) ADD_FAILURE() << fc.file << " glyph " << name << ": " << diff;
      EXPECT_NEAR(outline->advance, their_advance, 0.5f) << fc.file << " " << name;
      if (auto it = afm.find(name); it != afm.end()) {
        EXPECT_NEAR(outline->advance, it->second, 0.5f) << fc.file << " " << name << " (AFM)";
        ++afm_checked;
      }
      ++compared;
    }
    std::printf("%s: %d glyphs compared, %d with AFM\n", fc.file, compared, afm_checked);
    EXPECT_GT(compared, 190) << fc.file;
    EXPECT_GT(afm_checked, 180) << fc.file;
    // Glyphs reached through the built-in encoding.
    auto a = prog.glyph_for_code(fc.file[0] == 'S' || fc.file[0] == 'D' ? 0x20 : 'A');
    // The code asked for is 0x20 in StandardSymbolsPS and D050000L, picked by the first letter of
    // the file name, and 'A' in the other fonts.
    EXPECT_TRUE(a.has_value()) << fc.file;
  }
}

}  // namespace
}  // namespace kx
