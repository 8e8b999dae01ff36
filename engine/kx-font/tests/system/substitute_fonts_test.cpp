/*
 * Tests which font stands in for a requested name that may not be installed. The name and style
 * flags are first classified into a kind such as sans, serif or CJK, and the substitute is then
 * looked up by name, by class and finally among whatever is installed. Sandbox tests control
 * exactly which files exist, so each can show one step of that fallback. The installed tests go
 * through the process-wide index and therefore run only in a process of their own. Names from the
 * standard 14 also carry their standard widths on the program that is returned.
 */
#include "kx/font/substitute_fonts.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "installed_font_builder.h"
#include "kx/font/font.h"
#include "kx/font/standard14.h"
#include "kx/testing/own_process.h"

namespace kx {
namespace {

using testing::FontSandbox;

// The arguments are positional flags in the order bold, italic, serif, fixed pitch: style_of(0, 0,
// 0, 1) is fixed pitch only, and style_of(0, 1, 1, 0) is an italic serif. Other members keep their
// defaults.
FontStyle style_of(uint8_t bold, uint8_t italic, uint8_t serif, uint8_t fixed) {
  FontStyle s;
  s.bold = bold;
  s.italic = italic;
  s.serif = serif;
  s.fixed_pitch = fixed;
  return s;
}

TEST(ClassifyFontName, KindsInOrderOfTests) {
  struct Case {
    const char* name;
    FontStyle style;
    FontKind kind;
    const char* language;  // for Cjk
    bool bold, italic;
  };
  const FontStyle plain{};
  // Bold and italic may come from either source: "Arial Black" is bold by its name, Georgia by the
  // flag. The fixed pitch flag outranks a known sans family, so Helvetica turns Monospace, but it
  // does not outrank Symbol. "Symbo" shows that a name one letter short gets no such exception.
  const Case cases[] = {
      {"Helvetica-BoldOblique", plain, FontKind::Sans, "", true, true},
      {"ABCDEF+Batang", plain, FontKind::Cjk, "ko", false, false},
      {"Symbol", style_of(0, 0, 0, 1), FontKind::Symbol, "", false, false},  // tested before fixed pitch
      {"Symbo", style_of(0, 0, 0, 1), FontKind::Monospace, "", false, false},
      {"ZapfDingbats", plain, FontKind::Dingbats, "", false, false},
      {"\xED\x95\x9C\xEC\x96\x91\xEC\x8B\xA0\xEB\xAA\x85\xEC\xA1\xB0", plain, FontKind::Cjk, "ko", false, false},
      {"\xE3\x83\x92\xE3\x83\xA9\xE3\x82\xAE\xE3\x83\x8E", plain, FontKind::Cjk, "ja", false, false},  // katakana
      {"KozMinPro-Regular", plain, FontKind::Cjk, "ja", false, false},
      {"MingLiU", plain, FontKind::Cjk, "zh-Hant", false, false},
      {"STSong-Light", plain, FontKind::Cjk, "zh-Hans", false, false},
      {"Courier New,Italic", plain, FontKind::Monospace, "", false, true},
      {"Helvetica", style_of(0, 0, 0, 1), FontKind::Monospace, "", false, false},
      {"Arial Black", plain, FontKind::Sans, "", true, false},
      {"Georgia", style_of(1, 0, 0, 0), FontKind::Serif, "", true, false},
      {"Times New Roman", plain, FontKind::Serif, "", false, false},
      {"MyFont", plain, FontKind::Sans, "", false, false},
      {"MyFont", style_of(0, 1, 1, 0), FontKind::Serif, "", false, true},
      {"NanumGothic", plain, FontKind::Cjk, "ko", false, false},  // Korean before the sans keyword gothic
      {"MS-Gothic", plain, FontKind::Cjk, "ja", false, false},   // "msgothic" appears once normalised
      {"Gothic720", plain, FontKind::Sans, "", false, false},
  };
  for (const auto& c : cases) {
    FontClass got = classify_font_name(c.name, c.style);
    EXPECT_EQ(got.kind, c.kind) << c.name;
    // The language has a meaning only for CJK; in the other rows the empty string is a filler and
    // is not checked.
    if (c.kind == FontKind::Cjk) {
      EXPECT_EQ(cjk_language_text(got.language), c.language) << c.name;
    }
    EXPECT_EQ(got.bold, c.bold) << c.name;
    EXPECT_EQ(got.italic, c.italic) << c.name;
    // The hint repeats the caller's flag and not the resulting kind: "Times New Roman" with plain
    // flags is classified as Serif, yet its hint stays 0.
    EXPECT_EQ(got.serif_hint, c.style.serif) << c.name;
  }
}

std::string program_name(const FontProgramPtr& program) {
  return program && program->font_name() ? *program->font_name() : "";
}

struct SubstituteSandbox : ::testing::Test {
  FontSandbox box;
  // The one name serves as both family and PostScript name, so a test can recognise the chosen
  // file by it. Unless told otherwise the face covers only the letter A.
  void add(const std::string& file, const std::string& ps, std::vector<uint16_t> chars = {'A'}) {
    auto recipe = testing::face_named(ps, ps);
    recipe.chars = std::move(chars);
    box.add(file, testing::face_bytes(recipe));
  }
  // The index is built again on each call, so a test can add files between lookups and have them
  // seen.
  SystemFontDatabase database() { return font_database_from_index(build_font_index(false)); }
  std::string substitute(const char* name, FontStyle style = {}) {
    auto program = system_font_for_name(name, style, database());
    // The prefix keeps a failed lookup from being mistaken for a font name and lets tests compare
    // the message itself.
    return program ? program_name(*program) : "error: " + program.error().message();
  }
};

TEST_F(SubstituteSandbox, StandardFamiliesGoByStyledFiles) {
  add("arial.ttf", "ArialMT");
  add("arialbi.ttf", "Arial-BoldItalicMT");
  add("cour.ttf", "CourierNewPSMT");
  add("symbol.ttf", "SymbolMT");
  add("LiberationSerif-Italic.ttf", "LiberationSerif-Italic");
  struct Case {
    const char* name;
    FontStyle style;
    const char* expected;
  };
  // What is absent matters as much as what is there. The only serif file is an italic, so
  // Times-Italic gets it, while Times-Roman does not settle for the wrong slant and goes to the
  // regular sans.
  const Case cases[] = {
      {"Helvetica-BoldOblique", {}, "Arial-BoldItalicMT"},
      {"Helvetica-Bold", {}, "ArialMT"},  // no arialbd.ttf: the regular file
      {"Helvetica", style_of(0, 0, 0, 1), "CourierNewPSMT"},
      {"Symbol", style_of(0, 0, 0, 1), "SymbolMT"},
      {"Times-Italic", {}, "LiberationSerif-Italic"},  // the free font's file
      {"Times-Roman", {}, "ArialMT"},                   // no serif at all: the regular sans
  };
  for (const auto& c : cases) EXPECT_EQ(substitute(c.name, c.style), c.expected) << c.name;
}

TEST_F(SubstituteSandbox, StandardNamesCarryTheirWidths) {
  add("arialbi.ttf", "Arial-BoldItalicMT");
  // One database serves the whole test, unlike substitute(), which builds a new one each time. The
  // pointer comparisons below depend on that.
  SystemFontDatabase db = database();
  auto first = system_font_for_name("Helvetica-BoldOblique", {}, db);
  ASSERT_TRUE(first);
  const auto& widths = (*first)->widths_by_name();
  ASSERT_TRUE(widths);
  const Std14Font* std14 = std14_font_for_name("Helvetica-BoldOblique");
  ASSERT_TRUE(std14);
  // The installed face covers just the letter A, so a list as long as the standard font's shows
  // that the widths come from the standard metrics and not from the file.
  EXPECT_EQ(widths->size(), std14->width_count());
  bool found_a = false;
  for (const NamedWidth& w : *widths) {
    // The flag stays false if no entry is named A, so a missing entry fails the test just as a
    // wrong width or character does.
    if (w.name == "A") found_a = (w.width == std14->glyph_width("A") && w.scalar == U'A');
  }
  EXPECT_TRUE(found_a);
  auto again = system_font_for_name("Helvetica-BoldOblique", {}, db);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first) << "derived once per substitute and standard font";
  // Asking by class skips the step that attaches widths, which gives the shared substitute to
  // compare with.
  auto plain = base14_substitute_program(classify_font_name("Helvetica-BoldOblique", {}), db);
  ASSERT_TRUE(plain);
  EXPECT_NE(plain, *first) << "the widths go on a second parse, not on the shared substitute";
  EXPECT_FALSE(plain->widths_by_name());

  // This resolves to the same bold italic file, the only one installed, so the difference lies in
  // the requested name alone.
  auto other = system_font_for_name("MyFont,BoldItalic", {}, db);
  ASSERT_TRUE(other);
  EXPECT_FALSE((*other)->widths_by_name()) << "not a standard-14 name: the substitute unchanged";
}

TEST_F(SubstituteSandbox, KoreanFaceNamesPickCollectionMembers) {
  std::vector<std::vector<uint8_t>> gulim, batang;
  // The order here fixes the place of each face in its collection: Gulim is 0, GulimChe 1, Dotum 2
  // and DotumChe 3. A lookup that always opened the first face would return Gulim for DotumChe.
  for (const char* ps : {"Gulim", "GulimChe", "Dotum", "DotumChe"}) {
    gulim.push_back(testing::face_bytes(testing::face_named(ps, ps)));
  }
  for (const char* ps : {"Batang", "BatangChe", "Gungsuh", "GungsuhChe"}) {
    batang.push_back(testing::face_bytes(testing::face_named(ps, ps)));
  }
  box.add("gulim.ttc", testing::make_collection(gulim));
  box.add("batang.ttc", testing::make_collection(batang));
  add("malgun.ttf", "MalgunGothic");
  add("malgunbd.ttf", "MalgunGothicBold");
  // Each Korean name must reach its own member, whether it is written in Latin letters or in
  // Hangul. "DotumChe,Bold" still gives DotumChe because the collection has no bold face, whereas
  // Malgun Gothic has a separate bold file to switch to.
  const std::pair<const char*, const char*> cases[] = {
      {"GulimChe", "GulimChe"},
      {"Gulim", "Gulim"},
      {"ABCDEF+Batang", "Batang"},
      {"DotumChe,Bold", "DotumChe"},
      {"GungsuhChe", "GungsuhChe"},
      {"\xEB\x8F\x8B\xEC\x9B\x80", "Dotum"},             // 돋움
      {"\xEB\xB0\x94\xED\x83\x95\xEC\xB2\xB4", "BatangChe"},  // 바탕체
      {"Malgun Gothic", "MalgunGothic"},
      {"Malgun Gothic,Bold", "MalgunGothicBold"},
      {"\xEB\xA7\x91\xEC\x9D\x80 \xEA\xB3\xA0\xEB\x94\x95", "MalgunGothic"},  // 맑은 고딕
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(substitute(name), expected) << name;
}

TEST_F(SubstituteSandbox, NamesThenClassThenAnythingThenError) {
  // With nothing installed the lookup fails, and the message quotes the name as it was asked for,
  // subset tag included.
  EXPECT_EQ(substitute("MyFont"), "error: no substitute font for 'MyFont'");
  EXPECT_EQ(substitute("ABCDEF+MyFont"), "error: no substitute font for 'ABCDEF+MyFont'");

  // Files stay in place as more are added. The later checks therefore also show that a match by
  // name or class beats this last resort.
  add("zz-other.ttf", "Zeta");
  EXPECT_EQ(substitute("MyFont"), "Zeta") << "any installed face rather than nothing";

  add("calibri.ttf", "Calibri");
  // Covers one Hangul syllable in place of the default letter A.
  add("hangul.ttf", "Noto Sans CJK KR", {0xD55C});
  add("DejaVuSerif.ttf", "DejaVu Serif");
  EXPECT_EQ(substitute("ABCDEF+Calibri"), "Calibri");
  EXPECT_EQ(substitute("\xED\x95\x9C\xEC\x96\x91"), "Noto Sans CJK KR") << "Hangul name: the Korean fallback";
  EXPECT_EQ(substitute("Garamond"), "DejaVu Serif") << "serif class by family name";
}

// The installed free fonts (Liberation, URW base-35, DejaVu, Nanum, Noto
// CJK) through the process-wide index; each test runs in a process of its
// own.
struct InstalledSubstitutes : ::testing::Test {
  // Must be declared before `home`, whose initialiser reads this path; members are initialised in
  // the order of declaration.
  testing::TempDir cache;
  // No value at all, as opposed to an empty string.
  testing::ScopedEnv dirs{"KXPDF_FONT_DIRS", std::nullopt};
  // A fresh cache folder keeps files left by earlier runs from influencing the result.
  testing::ScopedEnv home{"XDG_CACHE_HOME", cache.path().string()};
};

TEST_F(InstalledSubstitutes, StandardAndWindowsNamesFindTheRightStyle) {
  // The guard has to come before the first lookup, since the index and caches are shared by the
  // whole process and would carry over from one test to another.
  if (!testing::in_own_process()) return;
  struct Case {
    const char* name;
    FontStyle style;
    const char* expected;  // PostScript name of the substitute
    bool std14;
  };
  const FontStyle plain{};
  // The last column tells whether standard widths are attached, which depends on the name and not
  // on the substitute. Arial and Verdana both end at LiberationSans, but only Arial counts as a
  // name for a standard font.
  const Case cases[] = {
      {"Helvetica", plain, "LiberationSans", true},
      {"Helvetica-Bold", plain, "LiberationSans-Bold", true},
      {"Helvetica-Oblique", plain, "LiberationSans-Italic", true},
      {"Helvetica-BoldOblique", plain, "LiberationSans-BoldItalic", true},
      {"Times-Roman", plain, "LiberationSerif", true},
      {"Times-Bold", plain, "LiberationSerif-Bold", true},
      {"Times-Italic", plain, "LiberationSerif-Italic", true},
      {"Times-BoldItalic", plain, "LiberationSerif-BoldItalic", true},
      {"Courier", plain, "LiberationMono", true},
      {"Courier-Bold", plain, "LiberationMono-Bold", true},
      {"Courier-Oblique", plain, "LiberationMono-Italic", true},
      {"Courier-BoldOblique", plain, "LiberationMono-BoldItalic", true},
      {"Symbol", plain, "StandardSymbolsPS", true},
      {"ZapfDingbats", plain, "D050000L", true},
      {"Arial", plain, "LiberationSans", true},
      {"Arial,BoldItalic", plain, "LiberationSans-BoldItalic", true},
      {"ABCDEF+Arial-BoldMT", plain, "LiberationSans-Bold", true},
      {"TimesNewRomanPS-BoldMT", plain, "LiberationSerif-Bold", true},
      {"Times New Roman", style_of(0, 1, 1, 0), "LiberationSerif-Italic", true},
      {"CourierNewPSMT", plain, "LiberationMono", true},
      {"Courier New,Bold", plain, "LiberationMono-Bold", true},
      {"Verdana", plain, "LiberationSans", false},
      {"Calibri,Bold", plain, "LiberationSans-Bold", false},
      {"Georgia-Italic", plain, "LiberationSerif-Italic", false},
      {"Consolas", plain, "LiberationMono", false},
      {"DejaVuSans-Bold", plain, "DejaVuSans-Bold", false},
      {"NimbusRoman-Italic", plain, "NimbusRoman-Italic", false},
      {"Segoe UI Symbol", plain, "LiberationSans", false},
      {"Wingdings", plain, "LiberationSans", false},
      // The Korean fallback: TrueType NanumGothic before Noto Sans CJK's collection.
      {"Malgun Gothic", plain, "NanumGothic", false},
      {"Batang", plain, "NanumGothic", false},
      {"NanumMyeongjo", plain, "NanumMyeongjo", false},
      {"MS-Mincho", plain, "NotoSansCJKjp-Regular", false},
      {"SimSun", plain, "NotoSansCJKsc-Regular", false},
      {"MingLiU", plain, "NotoSansCJKtc-Regular", false},
      {"UnknownFace", style_of(0, 0, 1, 0), "LiberationSerif", false},
  };
  for (const auto& c : cases) {
    // Without a database argument the lookup uses the process-wide index.
    auto program = system_font_for_name(c.name, c.style);
    // A fatal check, because the next lines dereference the result.
    ASSERT_TRUE(program) << c.name;
    EXPECT_EQ(program_name(*program), c.expected) << c.name;
    EXPECT_EQ(bool((*program)->widths_by_name()), c.std14) << c.name;
  }
}

TEST_F(InstalledSubstitutes, Base14FontsForTheCInterface) {
  if (!testing::in_own_process()) return;
  // This function is stricter than system_font_for_name: Calibri gets no font here, although the
  // general lookup finds a sans for it. An empty expected name means a null result.
  const std::pair<const char*, const char*> cases[] = {
      {"Helvetica", "LiberationSans"},
      {"Helvetica-BoldOblique", "LiberationSans-BoldItalic"},
      {"Arial-Black", "LiberationSans-Bold"},
      {"Times-Italic", "LiberationSerif-Italic"},
      {"Courier-Bold", "LiberationMono-Bold"},
      {"Symbol", "StandardSymbolsPS"},
      {"ZapfDingbats", "D050000L"},
      {"Calibri", ""},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) {
    FontPtr font = base14_substitute_font(name);
    EXPECT_EQ(font ? font->name() : "", expected) << name;
  }
}

TEST_F(InstalledSubstitutes, ThreadsMissingTogetherAgree) {
  if (!testing::in_own_process()) return;
  // Eight threads meet empty caches at once: each may build, all must agree.
  const char* names[] = {"Helvetica-Bold", "Times-Italic", "Batang", "MS-Mincho", "Courier", "Verdana"};
  // The eight rows exist before any thread starts, and each thread appends only to its own row, so
  // no lock is needed.
  std::vector<std::vector<std::string>> seen(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < seen.size(); ++t) {
    // The index is captured by value because the loop goes on changing `t` while threads run. The
    // rest is captured by reference and outlives them, since they are joined below.
    threads.emplace_back([&, t] {
      for (const char* name : names) {
        auto program = system_font_for_name(name, {});
        seen[t].push_back(program ? program_name(*program) : "error");
      }
      // A direct lookup by family with bold set and italic clear, so the last entry of each row
      // should be the bold face.
      FontPtr font = find_system_font("Liberation Serif", true, false);
      seen[t].push_back(font ? font->name() : "none");
    });
  }
  // The rows may be read only after every thread has finished.
  for (auto& thread : threads) thread.join();
  for (const auto& row : seen) EXPECT_EQ(row, seen[0]);
  // Equal rows alone would also pass if each lookup had failed in the same way; this pins one real
  // name.
  EXPECT_EQ(seen[0].back(), "LiberationSerif-Bold");
}

}  // namespace
}  // namespace kx
