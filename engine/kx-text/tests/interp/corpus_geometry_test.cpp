// Glyphs of corpus pages held against the two peer extractors, character by
// character: mutool's structured text gives each character's origin, quad,
// font name, size and colour; pdftotext's bounding-box layout gives each
// word's box. A peer character is matched by one of our glyphs with the
// same value whose origin lies within a point of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/core/text_string.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "kx/text/font_descriptor.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {
namespace {

bool is_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0xFEFF || c == 0x3000 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F;
}

std::string attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const size_t start = at + key.size();
  return std::string(tag.substr(start, tag.find('"', start) - start));
}

std::string unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [from, to] : kEntities) {
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
  }
  for (size_t at; (at = text.find("&#x")) != std::string::npos;) {
    const size_t end = text.find(';', at);
    std::string utf8;
    append_utf8(utf8, static_cast<char32_t>(std::strtoul(text.c_str() + at + 3, nullptr, 16)));
    text.replace(at, end - at + 1, utf8);
  }
  return text;
}

char32_t first_scalar(const std::string& utf8) {
  const std::u32string s = utf8_to_scalars(utf8);
  return s.empty() ? 0 : s[0];
}

struct PeerChar {
  char32_t c = 0;
  Point origin;
  float quad_x0 = 0, quad_x1 = 0;  // along the line, horizontal text only
  Point centre;                    // of the quad
  float size = 0;
  uint32_t color = 0;
  std::string font;
  bool horizontal = true;
};

std::vector<PeerChar> mutool_chars(const std::filesystem::path& path, uint64_t page) {
  std::vector<PeerChar> out;
  const auto result = kx::testing::run_tool(
      {"timeout", "60", "mutool", "draw", "-q", "-F", "stext", "-o", "-", path.string(), std::to_string(page + 1)});
  if (!result) return out;
  std::string_view text = result->out;
  std::string font;
  float size = 0;
  bool horizontal = true;
  for (size_t pos = 0; (pos = text.find('<', pos)) != std::string_view::npos;) {
    const size_t end = text.find('>', pos);
    if (end == std::string_view::npos) break;
    const std::string_view tag = text.substr(pos, end - pos);
    pos = end;
    if (tag.starts_with("<line ")) {
      horizontal = attribute(tag, "dir") == "1 0" && attribute(tag, "wmode") == "0";
    } else if (tag.starts_with("<font ")) {
      font = unescape(attribute(tag, "name"));
      size = std::strtof(attribute(tag, "size").c_str(), nullptr);
    } else if (tag.starts_with("<char ")) {
      PeerChar ch;
      ch.c = first_scalar(unescape(attribute(tag, "c")));
      ch.origin = {std::strtof(attribute(tag, "x").c_str(), nullptr), std::strtof(attribute(tag, "y").c_str(), nullptr)};
      const std::string quad = attribute(tag, "quad");
      float q[8] = {};
      const char* p = quad.c_str();
      for (float& v : q) v = std::strtof(p, const_cast<char**>(&p));
      ch.quad_x0 = q[0];
      ch.quad_x1 = q[2];
      ch.centre = {(q[0] + q[2] + q[4] + q[6]) / 4, (q[1] + q[3] + q[5] + q[7]) / 4};
      const std::string color = attribute(tag, "color");
      ch.color = color.size() == 7 ? static_cast<uint32_t>(std::strtoul(color.c_str() + 1, nullptr, 16)) : 0;
      ch.font = font;
      ch.size = size;
      ch.horizontal = horizontal;
      out.push_back(ch);
    }
  }
  return out;
}

struct PeerWord {
  Rect box;
  std::u32string text;
};

std::vector<PeerWord> pdftotext_words(const std::filesystem::path& path, uint64_t page) {
  std::vector<PeerWord> out;
  const std::string p = std::to_string(page + 1);
  const auto result = kx::testing::run_tool(
      {"timeout", "60", "pdftotext", "-q", "-bbox-layout", "-f", p, "-l", p, path.string(), "-"});
  if (!result || result->exit_code != 0) return out;
  std::string_view text = result->out;
  for (size_t pos = 0; (pos = text.find("<word ", pos)) != std::string_view::npos;) {
    const size_t close = text.find('>', pos);
    const size_t end = text.find("</word>", close);
    if (close == std::string_view::npos || end == std::string_view::npos) break;
    const std::string_view tag = text.substr(pos, close - pos);
    PeerWord w;
    w.box = {std::strtof(attribute(tag, "xMin").c_str(), nullptr), std::strtof(attribute(tag, "yMin").c_str(), nullptr),
             std::strtof(attribute(tag, "xMax").c_str(), nullptr), std::strtof(attribute(tag, "yMax").c_str(), nullptr)};
    w.text = utf8_to_scalars(unescape(std::string(text.substr(close + 1, end - close - 1))));
    out.push_back(std::move(w));
    pos = end;
  }
  return out;
}

struct Ours {
  DocPtr doc;
  PageGlyphs glyphs;
  std::multimap<char32_t, size_t> by_char;  // first character of a glyph → glyph
};

std::optional<Ours> our_glyphs(const std::filesystem::path& path, uint64_t page_index) {
  Result<FileData> file = FileData::open(path.string());
  if (!file) return std::nullopt;
  auto source = Source::open(std::move(*file), "", Limits{}, false);
  if (!source) return std::nullopt;
  Ours ours;
  ours.doc = Document::from_source(std::move(source).value());
  if (ours.doc->needs_password() || page_index >= ours.doc->page_count()) return std::nullopt;
  Result<Page> page = ours.doc->page(page_index);
  if (!page) return std::nullopt;
  ours.glyphs = interpret_page(ours.doc, *page, std::make_shared<FontCache>(),
                               std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(*ours.doc)));
  for (size_t i = 0; i < ours.glyphs.glyphs.size(); ++i) {
    const GlyphRecord& g = ours.glyphs.glyphs[i];
    if (g.char_count >= 1) ours.by_char.emplace(ours.glyphs.text[g.text_start], i);
  }
  return ours;
}

// The page-space centre of a glyph's box (kept in its baseline frame).
Point glyph_centre(const GlyphRecord& g) {
  const float u = (g.box.x0 + g.box.x1) * 0.5f;
  const float v = (g.box.y0 + g.box.y1) * 0.5f;
  const Point d = g.direction;
  return {u * d.x - v * d.y, u * d.y + v * d.x};
}

struct MutoolScore {
  size_t counted = 0, matched = 0, colour = 0, font = 0, size = 0, horizontal = 0, extent = 0;
};

MutoolScore score_against_mutool(const Ours& ours, const std::vector<PeerChar>& theirs) {
  MutoolScore s;
  std::vector<bool> used(ours.glyphs.glyphs.size());
  for (const PeerChar& t : theirs) {
    if (is_space(t.c) || t.c == 0xFFFD) continue;
    ++s.counted;
    const auto [lo, hi] = ours.by_char.equal_range(t.c);
    for (auto it = lo; it != hi; ++it) {
      const GlyphRecord& g = ours.glyphs.glyphs[it->second];
      if (used[it->second]) continue;
      if (t.horizontal) {
        if (std::fabs(g.origin.x - t.origin.x) > 1.0f || std::fabs(g.origin.y - t.origin.y) > 1.0f) continue;
      } else {
        // mutool gives the corner of a vertical glyph's box as its origin,
        // not the pen position: compare the boxes' centres instead.
        const Point c = glyph_centre(g);
        if (std::fabs(c.x - t.centre.x) > 1.5f || std::fabs(c.y - t.centre.y) > 1.5f) continue;
      }
      used[it->second] = true;
      ++s.matched;
      s.colour += ours.glyphs.details[it->second].color == t.color ? 1 : 0;
      s.font += *ours.glyphs.fonts[g.font_index]->name == t.font ? 1 : 0;
      s.size += std::fabs(g.size - t.size) <= std::max(0.05f, t.size * 0.01f) ? 1 : 0;
      if (t.horizontal && g.direction.x > 0.999f) {
        // The box along the line: from the origin by the advance, as mutool's quad.
        ++s.horizontal;
        s.extent += std::fabs(g.box.x0 - t.quad_x0) <= 0.5f && std::fabs(g.box.x1 - t.quad_x1) <= 0.5f ? 1 : 0;
      }
      break;
    }
  }
  return s;
}

struct WordScore {
  size_t words = 0, covered = 0;
};

// A word of pdftotext's is covered when each of its characters is the
// first character of one of our glyphs whose box centre lies in the word's
// box widened by a point.
WordScore score_against_pdftotext(const Ours& ours, const std::vector<PeerWord>& words) {
  WordScore s;
  std::vector<bool> used(ours.glyphs.glyphs.size());
  for (const PeerWord& w : words) {
    ++s.words;
    bool all = true;
    for (char32_t c : w.text) {
      if (is_space(c) || c == 0xFFFD) continue;
      bool found = false;
      const auto [lo, hi] = ours.by_char.equal_range(c);
      for (auto it = lo; it != hi && !found; ++it) {
        if (used[it->second]) continue;
        const Point p = glyph_centre(ours.glyphs.glyphs[it->second]);
        if (p.x >= w.box.x0 - 1 && p.x <= w.box.x1 + 1 && p.y >= w.box.y0 - 1 && p.y <= w.box.y1 + 1) {
          used[it->second] = true;
          found = true;
        }
      }
      // Ligatures: pdftotext writes fi as two letters, we keep one glyph.
      all = all && (found || c == U'i' || c == U'l' || c == U'f');
    }
    s.covered += all ? 1 : 0;
  }
  return s;
}

double ratio(size_t a, size_t b) { return b == 0 ? 1.0 : double(a) / double(b); }

struct GeometryCase {
  const char* file;
  uint64_t page;
  const char* what;
  bool check_extent;      // horizontal advances that mutool measures as we do
  bool check_font;        // mutool names the font as we do (not Type 3: "Unnamed-T3")
  bool check_word_boxes;  // pdftotext's word boxes (not vertical text: pdftotext puts a
                          // vertical glyph's box half a glyph right of and an em above
                          // the pen position, where mutool and we hang it below)
};

const GeometryCase kCases[] = {
    {"pdfjs/tracemonkey.pdf", 0, "embedded Type 1, subset names", true, true, true},
    {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf", 0, "two columns, Type 1", true, true, true},
    {"pdfminer/contrib/issue-625-identity-cmap.pdf", 0, "Identity-H CID font", true, true, true},
    {"py-pdf-samples/011-google-doc-document/google-doc-document.pdf", 0, "TrueType, colours", true, true, true},
    {"pdfjs/pr4922.pdf", 0, "Type 3", false, false, true},
    {"pdfjs/vertical.pdf", 0, "vertical Japanese", false, true, false},
    {"pdfjs/arial_unicode_en_cidfont.pdf", 0, "CID TrueType with ToUnicode", true, true, true},
};

TEST(CorpusGeometry, CharactersFontsSizesColoursAndQuadsMatchMutool) {
  if (!kx::testing::have_tool("mutool")) GTEST_SKIP() << "mutool is not installed";
  for (const GeometryCase& c : kCases) {
    const auto path = kx::testing::corpus_dir() / c.file;
    if (!std::filesystem::exists(path)) continue;
    const std::optional<Ours> ours = our_glyphs(path, c.page);
    ASSERT_TRUE(ours) << c.file;
    const MutoolScore s = score_against_mutool(*ours, mutool_chars(path, c.page));
    ASSERT_GT(s.counted, 0u) << c.file;
    SCOPED_TRACE(std::string(c.file) + " (" + c.what + ")");
    EXPECT_GE(ratio(s.matched, s.counted), 0.97) << s.matched << " of " << s.counted;
    EXPECT_GE(ratio(s.colour, s.matched), 0.97);
    if (c.check_font) {
      EXPECT_GE(ratio(s.font, s.matched), 0.97);
    }
    EXPECT_GE(ratio(s.size, s.matched), 0.97);
    if (c.check_extent) {
      EXPECT_GE(ratio(s.extent, s.horizontal), 0.95) << s.extent << " of " << s.horizontal;
    }
  }
}

TEST(CorpusGeometry, WordsOfPdftotextAreCoveredByOurGlyphBoxes) {
  if (!kx::testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  for (const GeometryCase& c : kCases) {
    const auto path = kx::testing::corpus_dir() / c.file;
    if (!c.check_word_boxes || !std::filesystem::exists(path)) continue;
    const std::optional<Ours> ours = our_glyphs(path, c.page);
    ASSERT_TRUE(ours) << c.file;
    const WordScore s = score_against_pdftotext(*ours, pdftotext_words(path, c.page));
    ASSERT_GT(s.words, 0u) << c.file;
    EXPECT_GE(ratio(s.covered, s.words), 0.95) << c.file << " (" << c.what << "): " << s.covered << " of " << s.words;
  }
}

// Set KX_TEXT_GEOMETRY_SURVEY to score the first page of every corpus file
// against both peers (slow; for the evidence).
TEST(CorpusGeometry, Survey) {
  if (!std::getenv("KX_TEXT_GEOMETRY_SURVEY")) GTEST_SKIP() << "set KX_TEXT_GEOMETRY_SURVEY to run";
  if (const char* show = std::getenv("KX_TEXT_GEOMETRY_SHOW")) {
    // One file's glyphs: value, origin, page-space box centre, size, font.
    const std::optional<Ours> ours = our_glyphs(kx::testing::corpus_dir() / show, 0);
    if (!ours) return;
    for (const GlyphRecord& g : ours->glyphs.glyphs) {
      const Point c = glyph_centre(g);
      std::printf("U+%04X origin %.2f %.2f centre %.2f %.2f box %.2f %.2f %.2f %.2f dir %.2f %.2f size %.2f %s\n",
                  ours->glyphs.text[g.text_start], g.origin.x, g.origin.y, c.x, c.y, g.box.x0, g.box.y0, g.box.x1,
                  g.box.y1, g.direction.x, g.direction.y, g.size, ours->glyphs.fonts[g.font_index]->name->c_str());
    }
    return;
  }
  std::printf("file\tmutool_chars\tmatched\tcolour\tfont\tsize\textent\tpdftotext_words\tcovered\n");
  for (const auto& file : kx::testing::corpus_manifest()) {
    if (file.encrypted) continue;
    const std::optional<Ours> ours = our_glyphs(file.full_path(), 0);
    if (!ours) continue;
    const MutoolScore m = score_against_mutool(*ours, mutool_chars(file.full_path(), 0));
    const WordScore w = score_against_pdftotext(*ours, pdftotext_words(file.full_path(), 0));
    std::printf("%s\t%zu\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%zu\t%.3f\n", file.path.c_str(), m.counted,
                ratio(m.matched, m.counted), ratio(m.colour, m.matched), ratio(m.font, m.matched),
                ratio(m.size, m.matched), ratio(m.extent, m.horizontal), w.words, ratio(w.covered, w.words));
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace kx::text
