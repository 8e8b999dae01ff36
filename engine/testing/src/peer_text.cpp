/*
 * Runs pdftotext, pdffonts and mutool on one page of a PDF, parses their output into words, text,
 * fonts and characters, and provides measures for comparing such results. The readers find tags by
 * string search, take values through xml_attribute, and decode entities before UTF-8. words_of
 * turns plain text into normalised words that order_similarity can score by sequence, while
 * cover_words checks by position whether a set of characters accounts for the words from
 * pdftotext_words.
 */
#include "kx/testing/peer_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "kx/testing/tools.h"
#include "kx/testing/utf8.h"

namespace kx::testing {
namespace {

// Callers count pages from 0, the tools from 1.
std::string page_number(uint64_t page) { return std::to_string(page + 1); }

float attribute_float(std::string_view tag, std::string_view name) {
  // A missing attribute gives an empty string, which strtof reads as 0.
  return std::strtof(xml_attribute(tag, name).c_str(), nullptr);
}

// "#RRGGBB" as 0xRRGGBB; 0 for any other form.
uint32_t hex_color(const std::string& text) {
  return text.size() == 7 ? static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16)) : 0;
}

// The fields of a line of text parted by runs of spaces.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t j = line.find(' ', i);
    const size_t e = j == std::string::npos ? line.size() : j;
    if (e > i) fields.push_back(line.substr(i, e - i));
    i = e;
  }
  return fields;
}

}  // namespace

std::string xml_attribute(std::string_view tag, std::string_view name) {
  // The leading space makes the whole name match: asking for "x" must not find the end of another
  // attribute's name. It also means that an attribute has to follow a space in the tag.
  const std::string key = " " + std::string(name) + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const size_t start = at + key.size();
  return std::string(tag.substr(start, tag.find('"', start) - start));
}

// Each entity is decoded once and its result is not scanned again, so "&amp;lt;" becomes "&lt;"
// and not "<". An ampersand that starts no known form is copied as it is.
std::string xml_unescape(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const std::string_view rest = text.substr(i);
    size_t used = 0;
    for (const auto& [entity, c] : kEntities) {
      if (rest.starts_with(entity)) {
        out += c;
        used = entity.size();
        break;
      }
    }
    const size_t semicolon = rest.find(';');
    // In "&#x41;" the semicolon is at 5, so the digits are the two characters from 3 on, giving
    // 0x41. The bound above 2 ensures that something follows "&#".
    if (used == 0 && rest.starts_with("&#") && semicolon != std::string_view::npos && semicolon > 2) {
      const bool hex = rest[2] == 'x' || rest[2] == 'X';
      const std::string digits(rest.substr(hex ? 3 : 2, semicolon - (hex ? 3 : 2)));
      char* end = nullptr;
      const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // strtoul stops at the first bad character, so the end pointer must reach the end of the
      // digits; otherwise the reference stays literal text.
      if (!digits.empty() && end == digits.c_str() + digits.size() && value <= 0x10FFFF) {
        encode_utf8(out, static_cast<char32_t>(value));
        used = semicolon + 1;
      }
    }
    if (used == 0) {
      out += '&';
      used = 1;
    }
    i += used;
  }
  return out;
}

// Counts the zero-width U+200B and U+FEFF as spaces too, along with the line and paragraph
// separators.
bool is_peer_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0xFEFF || c == 0x3000 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F;
}

std::vector<PeerWord> pdftotext_words(const std::filesystem::path& path, uint64_t page) {
  std::vector<PeerWord> out;
  const std::string p = page_number(page);
  const auto result =
      run_tool({"timeout", "60", "pdftotext", "-q", "-bbox-layout", "-f", p, "-l", p, path.string(), "-"});
  // A failed run gives an empty list, which a caller can't tell from a page without words.
  if (!result || result->exit_code != 0) return out;
  const std::string_view text = result->out;
  for (size_t pos = 0; (pos = text.find("<word ", pos)) != std::string_view::npos;) {
    const size_t close = text.find('>', pos);
    const size_t end = text.find("</word>", close);
    if (close == std::string_view::npos || end == std::string_view::npos) break;
    const std::string_view tag = text.substr(pos, close - pos);
    PeerWord w;
    w.box = {attribute_float(tag, "xMin"), attribute_float(tag, "yMin"), attribute_float(tag, "xMax"),
             attribute_float(tag, "yMax")};
    w.text = decode_utf8(xml_unescape(text.substr(close + 1, end - close - 1)));
    out.push_back(std::move(w));
    pos = end;
  }
  return out;
}

std::optional<std::string> pdftotext_text(const std::filesystem::path& path, uint64_t page,
                                          const PdftotextOptions& options) {
  const std::string p = page_number(page);
  std::vector<std::string> argv = {"timeout", "60", "pdftotext", "-q"};
  if (options.raw) argv.push_back("-raw");
  argv.insert(argv.end(), {"-f", p, "-l", p});
  if (!options.password.empty()) argv.insert(argv.end(), {"-upw", options.password});
  argv.insert(argv.end(), {path.string(), "-"});
  auto result = run_tool(argv);
  // Here failure is nullopt, so it stays distinct from a page whose text is empty.
  if (!result || result->exit_code != 0) return std::nullopt;
  return std::move(result->out);
}

std::vector<PeerFont> pdffonts_of_page(const std::filesystem::path& path, uint64_t page) {
  std::vector<PeerFont> out;
  const std::string p = page_number(page);
  const auto result = run_tool({"timeout", "60", "pdffonts", "-f", p, "-l", p, path.string()});
  if (!result || result->exit_code != 0) return out;
  const std::string_view text = result->out;
  size_t line_start = 0;
  int line_no = 0;
  while (line_start < text.size()) {
    size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    const std::string line(text.substr(line_start, line_end - line_start));
    line_start = line_end + 1;
    // Two heading lines; then the name is the first field, the object
    // number the second-last.
    if (++line_no <= 2 || line.size() < 10) continue;
    const std::vector<std::string> fields = fields_of(line);
    if (fields.size() < 3) continue;
    PeerFont f;
    f.name = fields.front();
    // Drops a six-character subset prefix: "ABCDEF+Name" becomes "Name". The size test keeps the
    // name from ending up empty.
    if (f.name.size() > 7 && f.name[6] == '+') f.name = f.name.substr(7);
    f.object = std::atoi(fields[fields.size() - 2].c_str());
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<PeerChar> mutool_chars(const std::filesystem::path& path, uint64_t page) {
  std::vector<PeerChar> out;
  const auto result =
      run_tool({"timeout", "60", "mutool", "draw", "-q", "-F", "stext", "-o", "-", path.string(), page_number(page)});
  // The exit code is not looked at here, unlike in the other readers, so characters printed before
  // a tool error are still returned.
  if (!result) return out;
  const std::string_view text = result->out;
  // These three carry over from one tag to the next: a character takes the latest font and line
  // seen before it.
  std::string font;
  float size = 0;
  bool horizontal = true;
  for (size_t pos = 0; (pos = text.find('<', pos)) != std::string_view::npos;) {
    const size_t end = text.find('>', pos);
    if (end == std::string_view::npos) break;
    const std::string_view tag = text.substr(pos, end - pos);
    pos = end;
    if (tag.starts_with("<line ")) {
      // Only upright left-to-right lines count as horizontal; any other direction or writing mode
      // does not.
      horizontal = xml_attribute(tag, "dir") == "1 0" && xml_attribute(tag, "wmode") == "0";
    } else if (tag.starts_with("<font ")) {
      font = xml_unescape(xml_attribute(tag, "name"));
      size = attribute_float(tag, "size");
    } else if (tag.starts_with("<char ")) {
      PeerChar ch;
      const std::u32string value = decode_utf8(xml_unescape(xml_attribute(tag, "c")));
      // Only the first code point is kept, and 0 stands for an empty value.
      ch.c = value.empty() ? 0 : value[0];
      ch.x = attribute_float(tag, "x");
      ch.y = attribute_float(tag, "y");
      const std::string quad = xml_attribute(tag, "quad");
      const char* p = quad.c_str();
      // Each call moves p past the number it read. Once the text runs out, the remaining values
      // become 0.
      for (float& v : ch.quad) v = std::strtof(p, const_cast<char**>(&p));
      ch.color = hex_color(xml_attribute(tag, "color"));
      ch.font = font;
      ch.size = size;
      ch.horizontal = horizontal;
      out.push_back(std::move(ch));
    }
  }
  return out;
}

std::u32string expand_ligature(char32_t c, bool st) {
  switch (c) {
    case 0xFB00: return U"ff";
    case 0xFB01: return U"fi";
    case 0xFB02: return U"fl";
    case 0xFB03: return U"ffi";
    case 0xFB04: return U"ffl";
    // U+FB06 is split only on request; otherwise it comes back unchanged, like any character that
    // is not listed.
    case 0xFB06:
      if (st) return U"st";
      break;
    default: break;
  }
  return std::u32string(1, c);
}

std::vector<std::u32string> words_of(std::string_view utf8, const WordOptions& options) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : decode_utf8(utf8)) {
    // Direction marks and form feeds vanish without ending a word. This must come before the space
    // test, since is_peer_space would accept a form feed.
    if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || c == 0x0C) continue;
    if (options.is_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no guaranteed content, so it is cleared before reuse.
      word.clear();
      continue;
    }
    word += expand_ligature(c, options.st_ligature);
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::vector<std::u32string> joined;
  for (auto& w : words) {
    // Joins a word ending in a hyphen to the next one: "exam-" and "ple" give "example". The test
    // looks at the joined result, so "a-", "b-", "c" chain into "abc". A lone "-" stays a word,
    // and so does a hyphen on the last word.
    if (!joined.empty() && joined.back().size() > 1 && joined.back().back() == U'-') {
      joined.back().pop_back();
      joined.back() += w;
    } else {
      joined.push_back(std::move(w));
    }
  }
  return joined;
}

double order_similarity(const std::vector<std::u32string>& a, const std::vector<std::u32string>& b) {
  // Two empty lists count as equal, which also avoids dividing zero by zero.
  if (a.empty() && b.empty()) return 1;
  std::vector<uint32_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      // Longest common subsequence of whole words, kept in two rows. Column 0 is never written and
      // stays 0 in both.
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    }
    std::swap(prev, cur);
  }
  // After the swap, the finished row is in prev. Three words against two with both in order score
  // 2 * 2 / 5 = 0.8, and identical lists score 1.
  return 2.0 * prev[b.size()] / double(a.size() + b.size());
}

WordCoverage cover_words(const std::vector<CharCentre>& ours, const std::vector<PeerWord>& words) {
  std::multimap<char32_t, size_t> by_char;
  for (size_t i = 0; i < ours.size(); ++i) by_char.emplace(ours[i].c, i);
  // Each of our characters can serve only once, so a word with two equal letters needs two of
  // them. Claims are kept even when the word turns out uncovered.
  std::vector<bool> used(ours.size());
  WordCoverage s;
  for (const PeerWord& w : words) {
    ++s.words;
    bool all = true;
    for (char32_t c : w.text) {
      // Spaces and replacement characters need no match, so a word made only of these counts as
      // covered.
      if (is_peer_space(c) || c == 0xFFFD) continue;
      bool found = false;
      const auto [lo, hi] = by_char.equal_range(c);
      for (auto it = lo; it != hi && !found; ++it) {
        const CharCentre& o = ours[it->second];
        if (used[it->second]) continue;
        // The centre may lie up to 1 unit outside the word's box on each side.
        if (o.x >= w.box.x0 - 1 && o.x <= w.box.x1 + 1 && o.y >= w.box.y0 - 1 && o.y <= w.box.y1 + 1) {
          used[it->second] = true;
          found = true;
        }
      }
      // A missing i, l or f is forgiven, so "fi" still passes when ours holds it as one ligature
      // character.
      all = all && (found || c == U'i' || c == U'l' || c == U'f');
    }
    s.covered += all ? 1 : 0;
  }
  return s;
}

}  // namespace kx::testing
