// What the independent extractors say about a corpus page: pdftotext's
// words with their boxes (-bbox-layout) and its plain text in reading
// order, and pdffonts' fonts of the page; with the comparisons the
// text-page tests make of them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/testing/tools.h"

namespace kx::capi_text_test {

// Decodes without validating: a stray continuation byte comes out as a scalar of its own value,
// and a sequence cut off by the end of the text yields the bits read so far. Each turn moves on by
// at least one byte, so bad input can't stall the loop.
inline std::u32string scalars_of(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // The shift strips the length marker from the lead byte. For C3 A9, len is 2 and the mask 0xFF
    // >> 3 = 0x1F, leaving 3; the next byte adds 0x29, giving (3 << 6) | 0x29 = U+00E9.
    char32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += len;
  }
  return out;
}

inline bool is_space(char32_t c) {
  // Wider than ASCII space: the no-break spaces, the zero-width space U+200B and U+FEFF also
  // separate words.
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0xFEFF || c == 0x3000 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F;
}

// Ligatures pdftotext writes out letter by letter.
inline std::u32string expand_ligature(char32_t c) {
  switch (c) {
    case 0xFB00: return U"ff";
    case 0xFB01: return U"fi";
    case 0xFB02: return U"fl";
    case 0xFB03: return U"ffi";
    case 0xFB04: return U"ffl";
    case 0xFB06: return U"st";
    default: return std::u32string(1, c);
  }
}

inline std::string xml_attribute(std::string_view tag, std::string_view name) {
  // The leading space and the =" pin the whole attribute name, so a longer name that merely ends
  // in this one doesn't match.
  const std::string key = " " + std::string(name) + "=\"";
  const size_t at = tag.find(key);
  // An absent attribute reads as empty text, which strtof in pdftotext_words turns into 0.
  if (at == std::string_view::npos) return {};
  const size_t start = at + key.size();
  return std::string(tag.substr(start, tag.find('"', start) - start));
}

inline std::string xml_unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [from, to] : kEntities) {
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
  }
  return text;
}

struct PeerWord {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::u32string text;
};

inline std::vector<PeerWord> pdftotext_words(const std::filesystem::path& path, int page) {
  std::vector<PeerWord> out;
  // Pages count from 0 here and from 1 in the tool, so page 0 asks for -f 1 -l 1.
  const std::string p = std::to_string(page + 1);
  const auto result = kx::testing::run_tool(
      {"timeout", "60", "pdftotext", "-q", "-bbox-layout", "-f", p, "-l", p, path.string(), "-"});
  // A tool that is missing, fails or is stopped by the 60-second timeout gives an empty list, the
  // same as a page without words. Callers that need words must check for that.
  if (!result || result->exit_code != 0) return out;
  std::string_view text = result->out;
  for (size_t pos = 0; (pos = text.find("<word ", pos)) != std::string_view::npos;) {
    const size_t close = text.find('>', pos);
    const size_t end = text.find("</word>", close);
    // Output cut off inside a word ends the scan and keeps the words already read. A find that
    // starts from npos returns npos, so testing both after the two searches is enough.
    if (close == std::string_view::npos || end == std::string_view::npos) break;
    const std::string_view tag = text.substr(pos, close - pos);
    PeerWord w;
    w.x0 = std::strtof(xml_attribute(tag, "xMin").c_str(), nullptr);
    w.y0 = std::strtof(xml_attribute(tag, "yMin").c_str(), nullptr);
    w.x1 = std::strtof(xml_attribute(tag, "xMax").c_str(), nullptr);
    w.y1 = std::strtof(xml_attribute(tag, "yMax").c_str(), nullptr);
    // Entities are resolved on the UTF-8 bytes before decoding, so that an escaped ampersand
    // counts as one scalar.
    w.text = scalars_of(xml_unescape(std::string(text.substr(close + 1, end - close - 1))));
    out.push_back(std::move(w));
    // Resumes at the closing tag, which can't match "<word " because of its slash.
    pos = end;
  }
  return out;
}

inline std::string pdftotext_plain(const std::filesystem::path& path, int page) {
  const std::string p = std::to_string(page + 1);
  const auto result =
      kx::testing::run_tool({"timeout", "60", "pdftotext", "-q", "-f", p, "-l", p, path.string(), "-"});
  // Failure comes back as empty text, not as an error.
  return result && result->exit_code == 0 ? result->out : std::string();
}

// Pairs a name with an object number, so fonts can be matched by number first and compared by name
// afterwards.
struct PeerFont {
  std::string name;  // without a subset tag
  int object = 0;
};

// The fonts pdffonts lists for the page (those its resources name).
inline std::vector<PeerFont> pdffonts_of_page(const std::filesystem::path& path, int page) {
  std::vector<PeerFont> out;
  const std::string p = std::to_string(page + 1);
  const auto result = kx::testing::run_tool({"timeout", "60", "pdffonts", "-f", p, "-l", p, path.string()});
  if (!result || result->exit_code != 0) return out;
  std::string_view text = result->out;
  size_t line_start = 0;
  int line_no = 0;
  while (line_start < text.size()) {
    size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    const std::string line(text.substr(line_start, line_end - line_start));
    line_start = line_end + 1;
    // The first two lines are the column titles and the rule of dashes. The counter is raised
    // before the length test, so short lines count too.
    if (++line_no <= 2 || line.size() < 10) continue;
    // The name is the first field; the object number the second-last.
    std::vector<std::string> fields;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && line[i] == ' ') ++i;
      const size_t j = line.find(' ', i);
      const size_t e = j == std::string::npos ? line.size() : j;
      // With trailing spaces i reaches the end of the line and e equals i, so no empty field is
      // added to shift the count from the back.
      if (e > i) fields.push_back(line.substr(i, e - i));
      i = e;
    }
    if (fields.size() < 3) continue;
    PeerFont f;
    f.name = fields.front();
    // A subset tag is six characters and a plus sign, so ABCDEF+Foo becomes Foo. Requiring more
    // than 7 characters keeps the name from becoming empty.
    if (f.name.size() > 7 && f.name[6] == '+') f.name = f.name.substr(7);
    // Counted from the back because the type column may itself hold spaces: "CID TrueType" makes
    // two fields where "TrueType" makes one. A line ending in "yes 12 0" gives object 12, the last
    // field being the generation.
    f.object = std::atoi(fields[fields.size() - 2].c_str());
    out.push_back(std::move(f));
  }
  return out;
}

// Words of a text, white space and bidirectional controls dropped,
// ligatures written out, words hyphenated across lines joined (as
// pdftotext joins them).
inline std::vector<std::u32string> words_of(const std::string& utf8) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : scalars_of(utf8)) {
    // Dropped before the space test, so a form feed doesn't split a word although is_space would
    // accept it.
    if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || c == 0x0C) continue;
    if (is_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no guaranteed content, so it is cleared before the next word is
      // gathered.
      word.clear();
      continue;
    }
    word += expand_ligature(c);
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::vector<std::u32string> joined;
  for (auto& w : words) {
    // Line breaks are already gone here, so every word ending in a hyphen takes in the next one:
    // "exam-" and "ple" give "example", but "pre-" and "and" also give "preand". Both texts must
    // therefore pass through this function to be comparable. A lone hyphen stays a word.
    if (!joined.empty() && joined.back().size() > 1 && joined.back().back() == U'-') {
      joined.back().pop_back();
      joined.back() += w;
    } else {
      joined.push_back(std::move(w));
    }
  }
  return joined;
}

// 2 LCS / (|a| + |b|) over words: 1 for the same words in the same order.
inline double order_similarity(const std::vector<std::u32string>& a, const std::vector<std::u32string>& b) {
  // Two empty texts count as equal; without this the last line would divide 0 by 0.
  if (a.empty() && b.empty()) return 1;
  std::vector<uint32_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      // Needs only the row above and the current one, so memory grows with b alone. Column 0 is
      // never written and stays 0 in both rows.
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    }
    std::swap(prev, cur);
  }
  // After the last swap prev holds the finished row. For a = x y z and b = x z the common run is 2
  // words, giving 2 * 2 / 5 = 0.8.
  return 2.0 * prev[b.size()] / double(a.size() + b.size());
}

}  // namespace kx::capi_text_test
