// What the independent extractors say about a page, for the text tests
// that hold ours against them: pdftotext's words with their boxes
// (-bbox-layout) and its plain text, pdffonts' fonts of a page and mutool's
// structured-text characters; and the word comparisons those tests make.
// Where the tests count differently (which characters part words, which
// ligatures are written out) the choice is an option the test states.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::testing {

// XML of the tools' output: one attribute's raw value of a tag, and text
// with the five named entities and numeric character references read, in
// one pass (so "&amp;lt;" stays "&lt;").
std::string xml_attribute(std::string_view tag, std::string_view name);
std::string xml_unescape(std::string_view text);

// White space as the extractors part words: the Unicode spaces, U+200B
// and the byte-order mark (not U+1680).
bool is_peer_space(char32_t c);

struct PeerBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PeerWord {
  PeerBox box;  // top-left origin, as pdftotext writes it
  std::u32string text;
};

// Page numbers are from 0. An empty list when the tool fails.
std::vector<PeerWord> pdftotext_words(const std::filesystem::path& path, uint64_t page);

struct PdftotextOptions {
  bool raw = false;      // -raw: content-stream order instead of reading order
  std::string password;  // -upw, when not empty
};

// pdftotext's text of one page; nullopt when it fails.
std::optional<std::string> pdftotext_text(const std::filesystem::path& path, uint64_t page,
                                          const PdftotextOptions& options = {});

struct PeerFont {
  std::string name;  // without a subset tag
  int object = 0;
};

// The fonts pdffonts lists for the page (those its resources name).
std::vector<PeerFont> pdffonts_of_page(const std::filesystem::path& path, uint64_t page);

// One character of mutool's structured text (stext).
struct PeerChar {
  char32_t c = 0;
  float x = 0, y = 0;  // origin
  float quad[8] = {};  // corners: upper left, upper right, lower left, lower right
  uint32_t color = 0;  // 0xRRGGBB
  std::string font;
  float size = 0;
  bool horizontal = true;  // on a left-to-right line in horizontal writing mode
};

std::vector<PeerChar> mutool_chars(const std::filesystem::path& path, uint64_t page);

// Ligatures the extractors write out letter by letter; `st` adds U+FB06.
std::u32string expand_ligature(char32_t c, bool st = true);

struct WordOptions {
  bool (*is_space)(char32_t) = is_peer_space;  // what parts words
  bool st_ligature = true;                     // U+FB06 written out as "st"
};

// Words of a text: bidirectional controls and form feeds dropped,
// ligatures written out, words hyphenated across lines joined (as
// pdftotext joins them).
std::vector<std::u32string> words_of(std::string_view utf8, const WordOptions& options = {});

// 2 LCS / (|a| + |b|) over words: 1 for the same words in the same order
// (and for two empty texts).
double order_similarity(const std::vector<std::u32string>& a, const std::vector<std::u32string>& b);

// One character of ours where a test looks for a peer's word: its value
// and the centre of its box, in the peer's top-left page space.
struct CharCentre {
  char32_t c = 0;
  float x = 0, y = 0;
};

struct WordCoverage {
  size_t words = 0, covered = 0;
  double ratio() const { return words == 0 ? 1.0 : double(covered) / double(words); }
};

// A peer word is covered when each of its characters (white space and
// U+FFFD aside) is one of ours, each used once, whose centre lies in the
// word's box widened by a point. An f, i or l we lack is forgiven: the
// peers write a ligature as its letters where we keep one character.
WordCoverage cover_words(const std::vector<CharCentre>& ours, const std::vector<PeerWord>& words);

}  // namespace kx::testing
