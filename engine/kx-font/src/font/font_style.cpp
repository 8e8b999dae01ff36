/*
 * Derives a font's style flags from its name, its sfnt tables and optional PDF descriptor flags.
 * The name is first reduced to a key and searched for keywords; the tables then add to that
 * result, and the PDF flags are merged last. Bold, italic and fixed pitch are only ever switched
 * on along the way, while the serif class is taken from the first source that decides it.
 */
#include <array>
#include <string_view>

#include "kx/font/font.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"

namespace kx {

namespace {

// Words are matched as substrings of a font_style_key result, so they must be lower case without
// spaces, commas, hyphens or underscores.
constexpr std::array<std::string_view, 7> kBoldWords = {"bold", "black", "heavy", "semibold",
                                                        "demibold", "extrabold", "ultrabold"};
constexpr std::array<std::string_view, 6> kFixedWords = {"mono", "courier", "consol", "typewriter", "fixed", "code"};
constexpr std::array<std::string_view, 23> kSansWords = {
    "sans",     "arial",   "helvetica", "gothic",      "verdana",       "tahoma",     "calibri", "segoe",
    "malgun",   "dotum",   "gulim",     "yahei",       "jhenghei",      "meiryo",     "pretendard", "nanumgothic",
    "roboto",   "notosans", "sourcehansans", "dejavusans", "liberationsans", "opensans", "lato"};
constexpr std::array<std::string_view, 21> kSerifWords = {
    "serif",   "times",    "roman",   "georgia", "garamond", "cambria",  "batang",
    "myeongjo", "mincho",  "simsun",  "mingliu", "song",     "book",     "century",
    "palatino", "minion",  "baskerville", "bodoni", "didot", "gungsuh", "nanummyeongjo"};

template <size_t N>
bool contains_any(std::string_view key, const std::array<std::string_view, N>& words) {
  for (std::string_view w : words) {
    if (key.find(w) != std::string_view::npos) return true;
  }
  return false;
}

// Open means undecided, so a later source may still choose.
enum class StyleClass { Open, Sans, Serif };

// Neither reader checks bounds; callers test the table size first.
uint16_t be16(Bytes b, size_t at) { return uint16_t((b[at] << 8) | b[at + 1]); }
uint32_t be32(Bytes b, size_t at) { return (uint32_t(be16(b, at)) << 16) | be16(b, at + 2); }

struct Style {
  bool bold = false;
  bool italic = false;
  bool fixed = false;
  StyleClass cls = StyleClass::Open;
};

// Adds what the tables say to the style found from the name. A missing or short table fails its
// size test and contributes nothing.
void add_sfnt_style(const SfntFace& face, Style& style) {
  Bytes os2 = face.os2();
  Bytes head = face.table(sfnt_tag("head"));
  Bytes post = face.table(sfnt_tag("post"));
  // The selection flags are the two bytes at 62, hence at least 64 bytes.
  const bool has_selection = os2.size() >= 64;
  const uint16_t selection = has_selection ? be16(os2, 62) : 0;
  const uint16_t mac_style = head.size() >= 46 ? be16(head, 44) : 0;
  // Any one sign is enough: the bold selection bit, a weight class of 600 or more, or the bold bit
  // of the head table.
  style.bold = style.bold || (selection & 0x20) || (os2.size() >= 6 && be16(os2, 4) >= 600) || (mac_style & 1);
  // The oblique bit is defined from OS/2 version 4 on, so older tables are not asked.
  const bool oblique = has_selection && be16(os2, 0) >= 4 && (selection & 0x200);
  const bool slanted = post.size() >= 8 && be32(post, 4) != 0;
  style.italic = style.italic || (selection & 1) || oblique || slanted || (mac_style & 2);
  // The ten PANOSE bytes start at 32. Their later digits have the meanings used here only when the
  // first is 2, Latin text.
  const bool panose = os2.size() >= 42 && os2[32] == 2;
  const bool post_fixed = post.size() >= 16 && be32(post, 12) != 0;
  style.fixed = style.fixed || post_fixed || (panose && os2[35] == 9);
  // Table classes are consulted only if the name left the class open; the high byte of the family
  // class comes first.
  if (style.cls == StyleClass::Open && os2.size() >= 32) {
    const uint8_t family_class = os2[30];
    if (family_class == 8) {
      style.cls = StyleClass::Sans;
    } else if (family_class >= 1 && family_class <= 7) {
      style.cls = StyleClass::Serif;
    }
  }
  // PANOSE is the last resort for the class; values outside both ranges leave it open.
  if (style.cls == StyleClass::Open && panose) {
    const uint8_t serif_style = os2[33];
    if (serif_style >= 2 && serif_style <= 10) {
      style.cls = StyleClass::Serif;
    } else if (serif_style >= 11 && serif_style <= 15) {
      style.cls = StyleClass::Sans;
    }
  }
}

}  // namespace

// Drops separators and lower-cases ASCII, so "Semi-Bold" and "Semi Bold" both become "semibold"
// and match one keyword.
std::string font_style_key(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char ch = name[i];
    if (ch == ' ' || ch == ',' || ch == '-' || ch == '_') continue;
    // Among characters outside ASCII only these two lower-case to ASCII
    // letters, the only ones a keyword can match; the rest stay as they are.
    if (name.substr(i, 2) == "\xC4\xB0") {  // capital I with dot above: i and a combining dot
      key += "i\xCC\x87";
      ++i;
      continue;
    }
    if (name.substr(i, 3) == "\xE2\x84\xAA") {  // Kelvin sign
      key += 'k';
      i += 2;
      continue;
    }
    // Done by hand, so the locale has no say and bytes of other UTF-8 sequences pass unchanged.
    key.push_back(ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch);
  }
  return key;
}

uint8_t font_style_flags(const FontProgram& program, std::string_view name, std::optional<uint32_t> pdf_flags) {
  const std::string key = font_style_key(name);
  Style style;
  style.bold = contains_any(key, kBoldWords);
  // The short suffix catches names such as "MinionPro-It", whose key ends in "it".
  style.italic = key.find("italic") != std::string::npos || key.find("oblique") != std::string::npos ||
                 (key.size() >= 2 && key.ends_with("it"));
  style.fixed = contains_any(key, kFixedWords);
  // Sans is tested first because "Sans Serif" becomes "sansserif", which contains both words.
  if (contains_any(key, kSansWords)) {
    style.cls = StyleClass::Sans;
  } else if (contains_any(key, kSerifWords)) {
    style.cls = StyleClass::Serif;
  }
  if (const SfntFace* face = program.sfnt()) add_sfnt_style(*face, style);
  uint8_t flags = 0;
  if (style.bold) flags |= kFontBold;
  if (style.italic) flags |= kFontItalic;
  if (style.cls == StyleClass::Serif) flags |= kFontSerif;
  if (style.fixed) flags |= kFontFixedPitch;
  // PDF flags can add a style but not remove one. A sans font with the serif flag set comes out as
  // serif.
  if (pdf_flags) {
    if (*pdf_flags & kPdfFlagForceBold) flags |= kFontBold;
    if (*pdf_flags & kPdfFlagItalic) flags |= kFontItalic;
    if (*pdf_flags & kPdfFlagSerif) flags |= kFontSerif;
    if (*pdf_flags & kPdfFlagFixedPitch) flags |= kFontFixedPitch;
  }
  return flags;
}

}  // namespace kx
