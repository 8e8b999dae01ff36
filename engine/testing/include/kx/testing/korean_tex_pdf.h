// Documents shaped like Korean TeX output: every page shows Hangul
// syllables from many small embedded Type 1 subsets (the syllable block cut
// into 256-code subfonts, in a regular and a bold family, each font with its
// own ToUnicode map), words parted by kerning rather than space glyphs, and
// some syllables built from two or three jamo glyphs of a jamo font drawn on
// one spot. The fonts are shared by every page, as TeX drivers embed them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx::testing {

struct KoreanTexOptions {
  enum class Fonts { Type1, TrueType };
  // The syllable subfonts' kind (the jamo font is Type 1 always); TrueType
  // ones are symbolic subsets without /Encoding, reached through a (3,0) cmap.
  Fonts fonts = Fonts::Type1;
  int pages = 10;
  int syllables_per_page = 2000;
  // Every n-th syllable is drawn from jamo glyphs (0: none).
  int jamo_every = 40;
  // Give the bold family's fonts the same subset tag and name as the
  // regular ones (a cache keyed by name would mix their ToUnicode maps).
  bool bold_shares_names = false;
  // All pages as kids of the root (as many drivers write them) in place
  // of nodes of six kids, and each page's font dictionary written inside
  // the page rather than as an object of its own.
  bool flat_tree = false;
  bool inline_resources = false;
  // TrueType subfonts as subsets that keep a whole face's numbering (as
  // some TeX drivers write them): each holds the face's 17,000 glyphs,
  // empty but for its own, the face's Unicode (3,1) cmap of every syllable
  // and hanja, and no glyph names; the fonts are nonsymbolic and name their
  // codes by /Differences (the bold family g<glyph>).
  bool face_subsets = false;
  // ToUnicode maps on the syllable subfonts; without them a bold face
  // subset's text comes from its glyph numbers and cmap (the bold family of
  // other subfonts then has none).
  bool to_unicode = true;
  uint32_t seed = 1;
};

struct KoreanTexPdf {
  std::string bytes;
  // Per page, the text the page shows: syllables (and jamo sequences for
  // the built ones) in reading order, words parted by ' ', lines by '\n'.
  std::vector<std::string> page_text;
  int font_count = 0;
};

KoreanTexPdf korean_tex_pdf(const KoreanTexOptions& options);

// One Type 1 font program (cleartext and eexec parts, no trailer of
// zeros) whose glyphs `names` are small boxes of advance 1000.
struct Type1Program {
  std::string data;
  size_t length1 = 0;
  size_t length2 = 0;
};
Type1Program tiny_type1_program(const std::string& font_name, const std::vector<std::string>& encoding);

// A TrueType subset of boxes of advance 1000: one glyph per code present
// (glyph ids in code order after .notdef), mapped by a (3,0) cmap at
// 0xF000 + code.
std::string tiny_truetype_program(const std::vector<bool>& codes_present);

}  // namespace kx::testing
