// CJK fallback fonts: language spellings, the per-language fallback program
// (cached for the process, failures too) and the sans or serif CJK `Font`.
#include "kx/font/cjk_fonts.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "kx/font/font.h"

namespace kx {

namespace {

struct LanguageForm {
  std::string_view text;
  CjkLanguage language;
};

// Spellings must be lowercase with hyphens: canonical_cjk_language folds its input that way and
// then compares whole strings, so an entry with a capital or an underscore would never match.
// Plain zh means Simplified Chinese.
constexpr LanguageForm kLanguageForms[] = {
    {"ko", CjkLanguage::Korean},
    {"kr", CjkLanguage::Korean},
    {"kor", CjkLanguage::Korean},
    {"kr-9", CjkLanguage::Korean},
    {"ko-kr", CjkLanguage::Korean},
    {"korean", CjkLanguage::Korean},
    {"korea1", CjkLanguage::Korean},
    {"adobe-korea1", CjkLanguage::Korean},
    {"ja", CjkLanguage::Japanese},
    {"jp", CjkLanguage::Japanese},
    {"jpn", CjkLanguage::Japanese},
    {"ja-jp", CjkLanguage::Japanese},
    {"japan1", CjkLanguage::Japanese},
    {"japanese", CjkLanguage::Japanese},
    {"adobe-japan1", CjkLanguage::Japanese},
    {"zh", CjkLanguage::SimplifiedChinese},
    {"sc", CjkLanguage::SimplifiedChinese},
    {"gb1", CjkLanguage::SimplifiedChinese},
    {"zh-cn", CjkLanguage::SimplifiedChinese},
    {"zh-sg", CjkLanguage::SimplifiedChinese},
    {"zh-hans", CjkLanguage::SimplifiedChinese},
    {"chi-sim", CjkLanguage::SimplifiedChinese},
    {"adobe-gb1", CjkLanguage::SimplifiedChinese},
    {"tc", CjkLanguage::TraditionalChinese},
    {"cns1", CjkLanguage::TraditionalChinese},
    {"zh-tw", CjkLanguage::TraditionalChinese},
    {"zh-hk", CjkLanguage::TraditionalChinese},
    {"zh-hant", CjkLanguage::TraditionalChinese},
    {"chi-tra", CjkLanguage::TraditionalChinese},
    {"adobe-cns1", CjkLanguage::TraditionalChinese},
};

// Where a fallback is looked for: the Windows files and families first, then
// the free fonts that serve the same script here (Nanum, Noto CJK, whose
// collections hold one face per language: JP 0, KR 1, SC 2, TC 3).
struct FallbackCandidates {
  std::vector<FontFileCandidate> files;
  std::vector<std::string_view> families;
};

const FallbackCandidates& fallback_candidates(CjkLanguage language) {
  // Rows stand for Korean, Japanese, Simplified Chinese and Traditional Chinese, and the
  // language's enum value indexes them directly. A reordered or added enumerator needs the rows
  // changed with it.
  static const std::array<FallbackCandidates, 4> table = {{
      {{{"malgun.ttf", 0}, {"gulim.ttc", 0}, {"batang.ttc", 0}, {"NanumGothic.ttf", 0},
        {"NotoSansCJK-Regular.ttc", 1}, {"NotoSansCJKkr-Regular.otf", 0}},
       {"Malgun Gothic", "Gulim", "Dotum", "Batang", "Noto Sans CJK KR", "Noto Sans KR", "Noto Serif CJK KR",
        "Source Han Sans K", "Source Han Sans KR", "NanumGothic", "Apple SD Gothic Neo", "AppleGothic", "UnDotum",
        "Baekmuk Gulim"}},
      {{{"YuGothM.ttc", 0}, {"msgothic.ttc", 0}, {"meiryo.ttc", 0}, {"msmincho.ttc", 0},
        {"NotoSansCJK-Regular.ttc", 0}, {"NotoSansCJKjp-Regular.otf", 0}},
       {"Yu Gothic", "MS Gothic", "Meiryo", "MS Mincho", "Noto Sans CJK JP", "Noto Sans JP", "Source Han Sans J",
        "Hiragino Sans", "Hiragino Kaku Gothic ProN", "IPAGothic", "TakaoGothic"}},
      {{{"msyh.ttc", 0}, {"simsun.ttc", 0}, {"simhei.ttf", 0}, {"NotoSansCJK-Regular.ttc", 2},
        {"NotoSansCJKsc-Regular.otf", 0}},
       {"Microsoft YaHei", "SimSun", "SimHei", "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC",
        "PingFang SC", "WenQuanYi Micro Hei"}},
      {{{"msjh.ttc", 0}, {"mingliub.ttc", 0}, {"mingliu.ttc", 0}, {"NotoSansCJK-Regular.ttc", 3},
        {"NotoSansCJKtc-Regular.otf", 0}},
       {"Microsoft JhengHei", "PMingLiU", "MingLiU", "Noto Sans CJK TC", "Noto Sans TC", "Source Han Sans TC",
        "PingFang TC"}},
  }};
  return table[size_t(language)];
}

// Families come before files here, the reverse of FallbackCandidates, and system_cjk_font searches
// in that order. The tables below are filled by position, so member order and the braces must
// change together.
struct DesignCandidates {
  std::vector<std::string_view> families;
  std::vector<FontFileCandidate> files;
};

// [language][serif]
const DesignCandidates& design_candidates(CjkLanguage language, bool serif) {
  static const std::array<std::array<DesignCandidates, 2>, 4> table = {{
      {{{{"Pretendard", "Malgun Gothic", "Noto Sans KR", "Noto Sans CJK KR", "NanumGothic", "Gulim", "Dotum"},
         {{"malgun.ttf", 0}, {"gulim.ttc", 0}, {"NanumGothic.ttf", 0}, {"NotoSansCJK-Regular.ttc", 1}}},
        {{"Batang", "Noto Serif KR", "Noto Serif CJK KR", "NanumMyeongjo", "Gungsuh"},
         {{"batang.ttc", 0}, {"NanumMyeongjo.ttf", 0}, {"NotoSerifCJK-Regular.ttc", 1}}}}},
      {{{{"Yu Gothic", "Meiryo", "MS Gothic", "Noto Sans JP", "Noto Sans CJK JP"},
         {{"YuGothM.ttc", 0}, {"meiryo.ttc", 0}, {"msgothic.ttc", 0}, {"NotoSansCJK-Regular.ttc", 0}}},
        {{"Yu Mincho", "MS Mincho", "Noto Serif JP", "Noto Serif CJK JP"},
         {{"yumin.ttf", 0}, {"msmincho.ttc", 0}, {"NotoSerifCJK-Regular.ttc", 0}}}}},
      {{{{"Microsoft YaHei", "SimHei", "Noto Sans SC", "Noto Sans CJK SC"},
         {{"msyh.ttc", 0}, {"simhei.ttf", 0}, {"NotoSansCJK-Regular.ttc", 2}}},
        {{"SimSun", "Noto Serif SC", "Noto Serif CJK SC"}, {{"simsun.ttc", 0}, {"NotoSerifCJK-Regular.ttc", 2}}}}},
      {{{{"Microsoft JhengHei", "Noto Sans TC", "Noto Sans CJK TC"},
         {{"msjh.ttc", 0}, {"NotoSansCJK-Regular.ttc", 3}}},
        {{"PMingLiU", "MingLiU", "Noto Serif TC", "Noto Serif CJK TC"},
         {{"mingliu.ttc", 0}, {"mingliub.ttc", 0}, {"NotoSerifCJK-Regular.ttc", 3}}}}},
  }};
  return table[size_t(language)][serif ? 1 : 0];
}

// OS/2 ulUnicodeRange2 bits: Hangul syllables, Hiragana, CJK unified ideographs.
uint32_t unicode_range2_bit(CjkLanguage language) {
  // The field covers range bits 32 to 63, so Hangul syllables (bit 56) become 24, Hiragana (49) 17
  // and the ideographs (59) 27. Both Chinese languages share the last one, which therefore cannot
  // tell them apart.
  switch (language) {
    case CjkLanguage::Korean:
      return 1u << 24;
    case CjkLanguage::Japanese:
      return 1u << 17;
    default:
      return 1u << 27;
  }
}

// Glyph 0 is the missing-glyph shape, so a lookup that yields it counts as a failure, like a null
// program or no result. One character stands for the whole script; wider coverage is not checked.
bool serves(const FontProgramPtr& program, CjkLanguage language) {
  if (!program) return false;
  auto glyph = program->glyph_for_char(cjk_test_character(language));
  return glyph && *glyph != 0;
}

bool serves(const FontPtr& font, CjkLanguage language) {
  return font && font->has_glyph(cjk_test_character(language));
}

// Keyed by language, not by spelling, so ko, kor and ko_KR share one entry. The mutex guards the
// map; cjk_fallback_font holds it for the lookup and the store but not for the search between
// them.
struct FallbackCache {
  std::mutex mutex;
  std::unordered_map<CjkLanguage, FontProgramPtr> programs;  // null: searched and not found
};

FallbackCache& fallback_cache() {
  static FallbackCache* cache = new FallbackCache();  // lives for the process
  return *cache;
}

Error no_font_error(CjkLanguage language) {
  return Error::not_found("no system CJK font for '" + std::string(cjk_language_text(language)) + "'");
}

}  // namespace

// Each of the four language texts is accepted again by canonical_cjk_language, which folds zh-Hans
// to zh-hans.
std::string_view cjk_language_text(CjkLanguage language) {
  switch (language) {
    case CjkLanguage::Korean:
      return "ko";
    case CjkLanguage::Japanese:
      return "ja";
    case CjkLanguage::SimplifiedChinese:
      return "zh-Hans";
    case CjkLanguage::TraditionalChinese:
      return "zh-Hant";
  }
  return "";
}

// The Japanese test uses kana, which a font with ideographs alone lacks. Both Chinese languages
// test the same ideograph, so passing does not show which regional shapes a font draws; the
// per-language candidate lists carry that preference.
char32_t cjk_test_character(CjkLanguage language) {
  switch (language) {
    case CjkLanguage::Korean:
      return 0xD55C;
    case CjkLanguage::Japanese:
      return 0x3042;
    default:
      return 0x4E2D;
  }
}

// Matching is exact after folding ASCII capitals and underscores: ZH_TW becomes zh-tw and is
// found, while ja_JP.UTF-8 becomes ja-jp.utf-8 and gives nullopt. Nothing is trimmed or cut to a
// prefix.
std::optional<CjkLanguage> canonical_cjk_language(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c == '_') c = '-';
    key += c;
  }
  for (const auto& form : kLanguageForms) {
    if (form.text == key) return form.language;
  }
  return std::nullopt;
}

// Expects the ordering names of CID character collections exactly, capitals included. Others, such
// as Identity, give nullopt.
std::optional<CjkLanguage> ordering_cjk_language(std::string_view ordering) {
  if (ordering == "Korea1" || ordering == "KR") return CjkLanguage::Korean;
  if (ordering == "Japan1") return CjkLanguage::Japanese;
  if (ordering == "GB1") return CjkLanguage::SimplifiedChinese;
  if (ordering == "CNS1") return CjkLanguage::TraditionalChinese;
  return std::nullopt;
}

// Tries known files, then known families in the given database, then faces with CJK-like family
// names, and returns the first program that passes serves, or null. It caches nothing itself;
// cjk_fallback_font does.
FontProgramPtr search_cjk_fallback(CjkLanguage language, const SystemFontDatabase& database) {
  const FallbackCandidates& candidates = fallback_candidates(language);
  // The files in their order of preference, each looked for in every folder
  // (NanumGothic before Noto Sans CJK, wherever each is installed). Only the
  // first file found is tried: a known file without the script means that
  // font is not the one, not that the next file should be.
  FontProgramPtr program;
  for (const FontFileCandidate& file : candidates.files) {
    program = program_from_font_folders(std::span(&file, 1));
    if (program) break;
  }
  if (serves(program, language)) return program;
  for (std::string_view family : candidates.families) {
    // Unlike the files, a family that is found without the test character does not end this stage;
    // the next name is tried.
    program = database_font_by_name(database, family, false, false);
    if (serves(program, language)) return program;
  }
  for (const auto& face : database.faces) {
    bool cjk_family = false;
    for (const auto& family : face.families) {
      // The match is loose and case-sensitive: Han also hits names such as Handwriting. It only
      // limits how many faces get loaded; serves decides.
      if (family.find("CJK") != std::string::npos || family.find("Han") != std::string::npos) {
        cjk_family = true;
        break;
      }
    }
    if (!cjk_family) continue;
    program = load_database_face(face);
    if (serves(program, language)) return program;
  }
  return nullptr;
}

// An unknown spelling is an invalid argument, while a known language without a font is not found;
// only the latter failure is cached.
Result<FontProgramPtr> cjk_fallback_font(std::string_view language_text) {
  std::optional<CjkLanguage> language = canonical_cjk_language(language_text);
  if (!language) return Error::invalid_argument("unsupported CJK language '" + std::string(language_text) + "'");
  FallbackCache& cache = fallback_cache();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.programs.find(*language);
    if (it != cache.programs.end()) {
      if (it->second) return it->second;
      // A null entry is a remembered failure, so a font installed later goes unnoticed until the
      // process restarts.
      return no_font_error(*language);
    }
  }
  // Runs without the lock so that a slow search does not block lookups of other languages. Two
  // threads may then search for the same language at once; the later one overwrites the entry.
  FontProgramPtr program = search_cjk_fallback(*language, system_font_database());
  {
    std::lock_guard lock(cache.mutex);
    cache.programs.insert_or_assign(*language, program);
  }
  if (!program) return no_font_error(*language);
  return program;
}

FontPtr system_cjk_font(std::string_view language, bool serif) {
  // Checked before installed_font_index() is called, so an unknown language does not touch the
  // index.
  if (!canonical_cjk_language(language)) return nullptr;
  return system_cjk_font(language, serif, *installed_font_index());
}

// Looks for preferred families in the index, then known files in the font folders, then any
// indexed face that declares the script and matches the design. Each candidate must pass serves
// after loading; null means none did. Results are not cached here, unlike in cjk_fallback_font.
FontPtr system_cjk_font(std::string_view language_text, bool serif, const FontIndex& index) {
  std::optional<CjkLanguage> language = canonical_cjk_language(language_text);
  if (!language) return nullptr;
  const DesignCandidates& candidates = design_candidates(*language, serif);
  for (std::string_view family : candidates.families) {
    const IndexedFace* face = index_face_by_name(index, family, false, false);
    if (!face) continue;
    FontPtr font = load_indexed_font(face->path, face->face_index);
    if (serves(font, *language)) return font;
  }
  FontPtr font = font_from_font_folders(candidates.files);
  if (serves(font, *language)) return font;
  const uint32_t bit = unicode_range2_bit(*language);
  for (const auto& face : index.faces) {
    // The declared ranges are held in the index, so faces lacking the bit are skipped before
    // load_indexed_font is called.
    if (!(face.unicode_ranges[1] & bit)) continue;
    // An undecided design counts as sans.
    if ((face.serif == SerifKind::Serif) != serif) continue;
    font = load_indexed_font(face.path, face.face_index);
    if (serves(font, *language)) return font;
  }
  return nullptr;
}

// Goes through cjk_fallback_font, so the outcome of the search, found or not, stays cached for
// later Korean lookups.
Status check_korean_font() {
  auto program = cjk_fallback_font("ko");
  if (!program) return std::move(program).error();
  if (!(*program)->has_glyph_for_char(0xD55C)) return Error::font("Korean fallback missing");
  return ok_status();
}

}  // namespace kx
