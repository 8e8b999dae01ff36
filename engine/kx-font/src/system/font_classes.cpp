// Sorting a font name into a substitute class by keywords.
#include <span>
#include <string>
#include <string_view>

#include "kx/font/substitute_fonts.h"
#include "utf8.h"

namespace kx {

namespace {

using Keywords = std::span<const std::string_view>;

// Turns a font name and its style flags into one FontClass. classify_font_name strips the subset
// tag, normalizes what is left and takes the first keyword table with a match, so the order of its
// tests settles names that fit several tables. Bold and italic are worked out separately from the
// kind. When no table matches, the serif flag decides.
bool has_any(std::string_view text, Keywords words) {
  for (std::string_view w : words) {
    if (text.find(w) != std::string_view::npos) return true;
  }
  return false;
}

bool has_char_in(std::string_view text, char32_t first, char32_t last) {
  size_t pos = 0;
  while (pos < text.size()) {
    // The loop ends only because decode_utf8 moves pos forward; nothing else here changes it.
    char32_t c = decode_utf8(text, pos);
    if (c >= first && c <= last) return true;
  }
  return false;
}

constexpr std::string_view kItalic[] = {"italic", "oblique"};
constexpr std::string_view kBold[] = {"bold", "black", "heavy", "semibold", "demi", "extrabold"};
constexpr std::string_view kDingbats[] = {"zapfdingbats", "dingbats"};
constexpr std::string_view kKorean[] = {"batang",   "gulim", "dotum", "gungsuh",  "malgun",   "myeongjo", "hygothic", "hysmyeongjo",
                              "hygraphic", "nanum", "korea", "unbatang", "undotum", "kscms",    "uniks"};
constexpr std::string_view kJapanese[] = {"mincho",  "kozmin",   "kozgo",    "heiseimin", "heiseikaku", "msgothic",
                                "meiryo", "yugoth", "hiragino", "unijis",    "japan"};
constexpr std::string_view kTraditional[] = {"mingliu", "msjh", "jhenghei", "msung", "mhei", "unicns", "cns", "dfkai"};
constexpr std::string_view kSimplified[] = {"simsun", "simhei", "song", "stsong", "yahei",
                                  "fangsong", "kaiti", "unigb", "gbk", "stheiti"};
constexpr std::string_view kMonospace[] = {"courier", "mono", "consol", "typewriter", "fixed"};
// "gothic" also sits inside "msgothic" and "hygothic", so this table has to be tried after the
// Korean and Japanese ones.
constexpr std::string_view kSans[] = {"helvetica", "arial", "sans", "gothic", "verdana", "tahoma", "calibri"};
constexpr std::string_view kSerif[] = {"times", "roman", "serif", "georgia", "garamond",
                             "minion", "palatino", "book", "cambria", "century"};

}  // namespace

FontClass classify_font_name(std::string_view name, const FontStyle& style) {
  const std::string_view stripped = strip_subset_tag(name);
  const std::string n = normalize_font_name(stripped);
  FontClass c;
  c.serif_hint = style.serif;
  // A flag or a keyword is enough: a name can add boldness but never cancel a set flag.
  c.bold = style.bold || has_any(n, kBold);
  c.italic = style.italic || has_any(n, kItalic);
  if (n.size() > 5 && n.starts_with("symbol")) {
    c.kind = FontKind::Symbol;
  } else if (has_any(n, kDingbats)) {
    c.kind = FontKind::Dingbats;
  } else if (has_any(n, kKorean) || has_char_in(stripped, 0xAC00, 0xD7A3)) {
    c.kind = FontKind::Cjk, c.language = CjkLanguage::Korean;
  } else if (has_any(n, kJapanese) || has_char_in(stripped, 0x3040, 0x30FF)) {
    c.kind = FontKind::Cjk, c.language = CjkLanguage::Japanese;
  } else if (has_any(n, kTraditional)) {
    c.kind = FontKind::Cjk, c.language = CjkLanguage::TraditionalChinese;
  } else if (has_any(n, kSimplified)) {
    c.kind = FontKind::Cjk, c.language = CjkLanguage::SimplifiedChinese;
  } else if (has_any(n, kMonospace) || style.fixed_pitch) {
    c.kind = FontKind::Monospace;
  } else if (has_any(n, kSans)) {
    c.kind = FontKind::Sans;
  } else if (has_any(n, kSerif)) {
    c.kind = FontKind::Serif;
  } else {
    c.kind = style.serif ? FontKind::Serif : FontKind::Sans;
  }
  return c;
}

}  // namespace kx
