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
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/tools.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {
namespace corpus_geometry_test {
namespace {

using kx::testing::PeerChar;
using kx::testing::PeerWord;

struct Ours {
  DocPtr doc;
  PageGlyphs glyphs;
  std::multimap<char32_t, size_t> by_char;  // first character of a glyph → glyph
};

// The page-space centre of a glyph's box (kept in its baseline frame).
Point glyph_centre(const GlyphRecord& g) {
  const float u = (g.box.x0 + g.box.x1) * 0.5f;
  const float v = (g.box.y0 + g.box.y1) * 0.5f;
  const Point d = g.direction;
  return {u * d.x - v * d.y, u * d.y + v * d.x};
}

std::optional<Ours> our_glyphs(const std::filesystem::path& path, uint64_t page_index) {
  Ours ours;
  ours.doc = kx::testing::document_of_file(path);
  if (!ours.doc || ours.doc->needs_password() || page_index >= ours.doc->page_count()) return std::nullopt;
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

struct MutoolScore {
  size_t counted = 0, matched = 0, colour = 0, font = 0, size = 0, horizontal = 0, extent = 0;
};

MutoolScore score_against_mutool(const Ours& ours, const std::vector<PeerChar>& theirs) {
  MutoolScore s;
  std::vector<bool> used(ours.glyphs.glyphs.size());
  for (const PeerChar& t : theirs) {
    if (kx::testing::is_peer_space(t.c) || t.c == 0xFFFD) continue;
    ++s.counted;
    const auto [lo, hi] = ours.by_char.equal_range(t.c);
    for (auto it = lo; it != hi; ++it) {
      const GlyphRecord& g = ours.glyphs.glyphs[it->second];
      if (used[it->second]) continue;
      if (t.horizontal) {
        if (std::fabs(g.origin.x - t.x) > 1.0f || std::fabs(g.origin.y - t.y) > 1.0f) continue;
      } else {
        // mutool gives the corner of a vertical glyph's box as its origin,
        // not the pen position: compare the boxes' centres instead.
        const Point c = glyph_centre(g);
        const Point quad_centre = {(t.quad[0] + t.quad[2] + t.quad[4] + t.quad[6]) / 4,
                                   (t.quad[1] + t.quad[3] + t.quad[5] + t.quad[7]) / 4};
        if (std::fabs(c.x - quad_centre.x) > 1.5f || std::fabs(c.y - quad_centre.y) > 1.5f) continue;
      }
      used[it->second] = true;
      ++s.matched;
      s.colour += ours.glyphs.details[it->second].color == t.color ? 1 : 0;
      s.font += *ours.glyphs.fonts[g.font_index]->name == t.font ? 1 : 0;
      s.size += std::fabs(g.size - t.size) <= std::max(0.05f, t.size * 0.01f) ? 1 : 0;
      if (t.horizontal && g.direction.x > 0.999f) {
        // The box along the line: from the origin by the advance, as mutool's quad.
        ++s.horizontal;
        s.extent += std::fabs(g.box.x0 - t.quad[0]) <= 0.5f && std::fabs(g.box.x1 - t.quad[2]) <= 0.5f ? 1 : 0;
      }
      break;
    }
  }
  return s;
}

// Our glyphs where pdftotext looks for its words: the first character of
// each and the centre of its box.
kx::testing::WordCoverage score_against_pdftotext(const Ours& ours, const std::vector<PeerWord>& words) {
  std::vector<kx::testing::CharCentre> centres;
  for (const GlyphRecord& g : ours.glyphs.glyphs) {
    if (g.char_count < 1) continue;
    const Point p = glyph_centre(g);
    centres.push_back({ours.glyphs.text[g.text_start], p.x, p.y});
  }
  return kx::testing::cover_words(centres, words);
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
    const MutoolScore s = score_against_mutool(*ours, kx::testing::mutool_chars(path, c.page));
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
    const kx::testing::WordCoverage s = score_against_pdftotext(*ours, kx::testing::pdftotext_words(path, c.page));
    ASSERT_GT(s.words, 0u) << c.file;
    EXPECT_GE(s.ratio(), 0.95) << c.file << " (" << c.what << "): " << s.covered << " of " << s.words;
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
    const MutoolScore m = score_against_mutool(*ours, kx::testing::mutool_chars(file.full_path(), 0));
    const kx::testing::WordCoverage w = score_against_pdftotext(*ours, kx::testing::pdftotext_words(file.full_path(), 0));
    std::printf("%s\t%zu\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%zu\t%.3f\n", file.path.c_str(), m.counted,
                ratio(m.matched, m.counted), ratio(m.colour, m.matched), ratio(m.font, m.matched),
                ratio(m.size, m.matched), ratio(m.extent, m.horizontal), w.words, w.ratio());
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace corpus_geometry_test
}  // namespace kx::text
