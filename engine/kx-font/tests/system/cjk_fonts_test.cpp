/*
 * Checks how language names are read and which font is picked for Korean, Japanese and the two
 * Chinese scripts. The sandbox tests write small fonts into a folder, build an index from it and
 * pass that to the search, so the outcome depends only on the files added. The two tests that go
 * through the process-wide index run in a process of their own, since what it finds once stays
 * fixed for later calls.
 */
#include "kx/font/cjk_fonts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installed_font_builder.h"
#include "kx/font/font.h"
#include "kx/testing/own_process.h"

namespace kx {
namespace {

using testing::FontSandbox;

TEST(CjkLanguageNames, SpellingsAndOrderings) {
  struct Case {
    const char* text;
    const char* language;  // "" for none
  };
  // Case and the choice of '-' or '_' do not matter, so "KO_kr" is Korean. Nothing is trimmed or
  // cut off: a leading space, an encoding suffix or an extra region makes the name unknown.
  const Case cases[] = {
      {"ko", "ko"},           {"KO_kr", "ko"},         {"kr-9", "ko"},          {"Adobe-Korea1", "ko"},
      {"JA", "ja"},           {"Adobe-Japan1", "ja"},  {"japanese", "ja"},      {"zh", "zh-Hans"},
      {"zh_CN", "zh-Hans"},   {"Adobe-GB1", "zh-Hans"}, {"chi_sim", "zh-Hans"}, {"ZH_TW", "zh-Hant"},
      {"zh-Hant", "zh-Hant"}, {"zh-HK", "zh-Hant"},    {"cns1", "zh-Hant"},     {"zh-Hant-TW", ""},
      {"chinese", ""},        {"", ""},                {"ko_KR.UTF-8", ""},     {" ko", ""},
  };
  for (const auto& c : cases) {
    auto language = canonical_cjk_language(c.text);
    // An empty string stands in for no language, so both outcomes go through one comparison.
    EXPECT_EQ(language ? cjk_language_text(*language) : "", c.language) << c.text;
  }
  // Character collection orderings are matched exactly, unlike the names above: "japan1" gives
  // nothing although "Adobe-Japan1" is accepted in any case there.
  const std::pair<const char*, const char*> orderings[] = {
      {"Korea1", "ko"}, {"KR", "ko"}, {"Japan1", "ja"}, {"GB1", "zh-Hans"}, {"CNS1", "zh-Hant"},
      {"japan1", ""},   {"Japan2", ""}, {"Identity", ""}, {"", ""},
  };
  for (const auto& [ordering, expected] : orderings) {
    auto language = ordering_cjk_language(ordering);
    EXPECT_EQ(language ? cjk_language_text(*language) : "", expected) << ordering;
  }
}

TEST(CjkFallbackFont, UnknownLanguageIsAnInvalidArgument) {
  auto result = cjk_fallback_font("ko_KR.UTF-8");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ErrorKind::InvalidArgument);
  // The message quotes the text as the caller wrote it. The kind differs from the NotFound given
  // when a known language has no font.
  EXPECT_EQ(result.error().message(), "unsupported CJK language 'ko_KR.UTF-8'");
}

// The character list is what a search checks before taking a face. The tests use 0xD55C for
// Hangul, 0x3042 for kana and 0x4E2D for Han characters.
testing::FaceRecipe cjk_face(std::string family, std::vector<uint16_t> chars) {
  auto recipe = testing::face_named(family, family);
  recipe.chars = std::move(chars);
  return recipe;
}

struct CjkSandbox : ::testing::Test {
  FontSandbox box;
  void add(const std::string& file, const testing::FaceRecipe& recipe) { box.add(file, testing::face_bytes(recipe)); }
  std::string found(CjkLanguage language) {
    // The index is built anew on each call, so files added earlier in the test are seen. Calling
    // the search directly also avoids the result that cjk_fallback_font keeps per language.
    SystemFontDatabase database = font_database_from_index(build_font_index(false));
    FontProgramPtr program = search_cjk_fallback(language, database);
    // Empty both when nothing was found and when the font found has no name.
    return program && program->font_name() ? *program->font_name() : "";
  }
};

// The files' order decides, not the folders': a TrueType NanumGothic in a
// sub-folder wins over the Noto CJK collection (CFF outlines) above it.
TEST_F(CjkSandbox, KnownFilesInTheirOrderWhicheverFolderHoldsThem) {
  box.add("NotoSansCJK-Regular.ttc",
          testing::make_collection({testing::face_bytes(cjk_face("Noto Sans CJK JP", {0xD55C})),
                                    testing::face_bytes(cjk_face("Noto Sans CJK KR", {0xD55C}))}));
  // Both files carry 0xD55C, so neither is passed over for lacking the character.
  add("truetype/nanum/NanumGothic.ttf", cjk_face("NanumGothic", {0xD55C}));
  EXPECT_EQ(found(CjkLanguage::Korean), "NanumGothic");
}

TEST_F(CjkSandbox, UnparsableFirstFileGivesWayToTheNext) {
  testing::write_file(box.fonts() / "msyh.ttc", "ttcf broken");
  // This family name has neither CJK nor Han in it, so it can only have been found by its file
  // name.
  add("simsun.ttc", cjk_face("SimSunLike", {0x4E2D}));
  EXPECT_EQ(found(CjkLanguage::SimplifiedChinese), "SimSunLike");
}

TEST_F(CjkSandbox, FirstFileWithoutTheCharacterSendsTheSearchToFamilies) {
  // This file parses but has no 0x4E2D. Unlike a broken file, it ends the search by file name, so
  // simsun.ttc is not taken although it would do.
  add("msyh.ttc", cjk_face("YaHeiLatin", {'A'}));
  add("simsun.ttc", cjk_face("SimSunLike", {0x4E2D}));
  add("other.ttf", cjk_face("Noto Sans SC", {0x4E2D}));
  EXPECT_EQ(found(CjkLanguage::SimplifiedChinese), "Noto Sans SC");
}

TEST_F(CjkSandbox, LastPassTakesAnyCjkOrHanFamily) {
  add("a.ttf", cjk_face("Plain Gothic", {0x3042}));          // has kana but no CJK/Han in its name
  add("b.ttf", cjk_face("My cjk Mincho", {0x3042}));         // lower-case cjk does not count
  add("c.ttf", cjk_face("Source Han Mincho", {0x4E2D}));     // no kana
  add("d.ttf", cjk_face("Zen Han Serif", {0x3042, 0x4E2D}));
  // a.ttf and b.ttf fail on their names and c.ttf on the missing kana, which leaves d.ttf.
  EXPECT_EQ(found(CjkLanguage::Japanese), "Zen Han Serif");
  // Both c.ttf and d.ttf have the Han character; the first of them is taken.
  EXPECT_EQ(found(CjkLanguage::TraditionalChinese), "Source Han Mincho");
  // No file here has 0xD55C, and a fitting name alone is not enough.
  EXPECT_EQ(found(CjkLanguage::Korean), "");
}

TEST_F(CjkSandbox, SystemCjkFontByFamilyFileThenUnicodeRange) {
  // Makes a face whose OS/2 fields claim Hangul. Class 0 is undecided, 1 a serif design and 8 a
  // sans serif one.
  auto ranged = [](std::string family, uint8_t family_class, std::vector<uint16_t> chars) {
    auto s = cjk_face(std::move(family), std::move(chars));
    s.unicode_range2 = 1u << 24;  // Hangul syllables
    s.family_class = family_class;
    return s;
  };
  add("a.ttf", ranged("Undecided Hangul", 0, {0xD55C}));
  add("b.ttf", ranged("Serif Hangul", 1, {0xD55C}));
  // By class this is the best match for a sans request, so it shows that the character itself is
  // checked and not just the range bit.
  add("c.ttf", ranged("Claims Hangul", 8, {'A'}));  // range bit without the glyph
  FontIndex index = build_font_index(false);
  // Captures index by reference, so it sees the rebuilt index further down.
  auto name = [&](const char* language, bool serif) {
    FontPtr font = system_cjk_font(language, serif, index);
    return font ? font->name() : std::string();
  };
  EXPECT_EQ(name("ko", false), "Undecided Hangul") << "undecided counts as sans";
  EXPECT_EQ(name("ko", true), "Serif Hangul") << "a serif request never takes an undecided face";
  EXPECT_EQ(name("ja", false), "");
  // An unknown language gives no font here, where cjk_fallback_font returns an error.
  EXPECT_EQ(name("klingon", false), "");

  add("d.ttf", cjk_face("NanumMyeongjo", {0xD55C}));  // a listed family wins over the range pass
  // The index is a snapshot, so the new file counts only after a rebuild. Until then "Serif
  // Hangul" answered this request.
  index = build_font_index(false);
  EXPECT_EQ(name("ko", true), "NanumMyeongjo");
}

// The tests below use the fonts installed on the machine (fonts-noto-cjk,
// fonts-nanum) through the process-wide index; each runs in a process of
// its own.
struct InstalledCjk : ::testing::Test {
  testing::TempDir cache;
  testing::ScopedEnv dirs{"KXPDF_FONT_DIRS", std::nullopt};
  testing::ScopedEnv home{"XDG_CACHE_HOME", cache.path().string()};
};

TEST_F(InstalledCjk, EveryLanguageHasAFallbackAndBothDesigns) {
  // Returns before the process-wide index is touched unless this is the separate process.
  if (!testing::in_own_process()) return;
  const std::pair<const char*, char32_t> languages[] = {
      {"ko", 0xD55C}, {"ja", 0x3042}, {"zh-Hans", 0x4E2D}, {"zh-Hant", 0x4E2D}};
  for (const auto& [language, test_char] : languages) {
    auto program = cjk_fallback_font(language);
    ASSERT_TRUE(program) << language << ": " << program.error().message();
    EXPECT_TRUE((*program)->has_glyph_for_char(test_char)) << language;
    auto again = cjk_fallback_font(language);
    ASSERT_TRUE(again);
    // Compares the pointers, so the second call must return the same object and not an equal one
    // loaded again.
    EXPECT_EQ(*again, *program) << language << ": cached";
    for (bool serif : {false, true}) {
      FontPtr font = system_cjk_font(language, serif);
      ASSERT_TRUE(font) << language << " serif=" << serif;
      EXPECT_TRUE(font->has_glyph(test_char)) << language;
    }
  }
  EXPECT_TRUE(check_korean_font());
  EXPECT_FALSE(system_cjk_font("", false));
}

TEST(CjkWithoutFonts, FailureIsCachedPerLanguage) {
  if (!testing::in_own_process()) return;
  // Must exist before the first lookup, so that the process-wide index is built without any fonts.
  FontSandbox empty;
  auto first = cjk_fallback_font("ja");
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().kind(), ErrorKind::NotFound);
  EXPECT_EQ(first.error().message(), "no system CJK font for 'ja'");
  // Installing a font now changes nothing for this process.
  empty.add("NotoSansCJK-Regular.ttc", testing::face_bytes(cjk_face("Noto Sans CJK JP", {0x3042})));
  // Another spelling of the same language meets the same kept failure, and the message gives the
  // canonical 'ja' and not the text passed in.
  auto second = cjk_fallback_font("japanese");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message(), "no system CJK font for 'ja'");
  // Each language reports its own name, so the failure kept for Japanese is not handed out for
  // Korean.
  auto korean = check_korean_font();
  ASSERT_FALSE(korean);
  EXPECT_EQ(korean.error().message(), "no system CJK font for 'ko'");
  auto traditional = cjk_fallback_font("zh_TW");
  ASSERT_FALSE(traditional);
  EXPECT_EQ(traditional.error().message(), "no system CJK font for 'zh-Hant'");
}

}  // namespace
}  // namespace kx
