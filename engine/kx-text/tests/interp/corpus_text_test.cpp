// Glyph text of corpus pages against pdftotext's. Only the characters are
// compared (as multisets, white space removed): putting glyphs into words
// and lines is the layout phase's work, not the interpreter's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <map>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/core/text_string.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/tools.h"
#include "kx/testing/utf8.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {
namespace corpus_text_test {
namespace {

// Counts characters without regard to order. White space and U+FFFD are left out, and every other
// character goes through expand_ligature, so a ligature on one side can pair with its separate
// letters on the other. Both texts must pass through here, or the counts would not compare.
std::map<char32_t, int64_t> char_counts(const std::u32string& text) {
  std::map<char32_t, int64_t> counts;
  for (char32_t c : text) {
    if (kx::testing::is_peer_space(c) || c == 0xFFFD) continue;
    for (char32_t e : kx::testing::expand_ligature(c)) ++counts[e];
  }
  return counts;
}

// 2·common / (|a| + |b|) over character multisets; 1 for two empty texts.
double similarity(const std::u32string& a, const std::u32string& b) {
  const auto ca = char_counts(a);
  const auto cb = char_counts(b);
  int64_t na = 0, nb = 0, common = 0;
  // Each character adds the smaller of its two counts. For "aab" against "abb", a gives min(2, 1)
  // and b gives min(1, 2), so common is 2, na and nb are 3, and the result is 4 / 6, about 0.67.
  for (const auto& [c, n] : ca) {
    na += n;
    if (const auto it = cb.find(c); it != cb.end()) common += std::min(n, it->second);
  }
  for (const auto& [c, n] : cb) nb += n;
  return na + nb == 0 ? 1.0 : 2.0 * double(common) / double(na + nb);
}

// One page read twice: by the interpreter and by pdftotext. The field glyphs counts every glyph
// record, so it can differ from the length of ours when a glyph carries no character or several.
struct PageText {
  std::u32string ours;
  std::u32string reference;
  size_t glyphs = 0;
};

// Any failure on the way gives nullopt: no document, a password still needed, a page index past
// the end, a page that does not load, or no output from pdftotext. Callers cannot tell these
// apart; the test fails on nullopt, while the survey prints SKIP and goes on.
std::optional<PageText> page_text(const std::filesystem::path& path, uint64_t page_index, const std::string& password) {
  DocPtr doc = kx::testing::document_of_file(path, password);
  if (!doc || doc->needs_password() || page_index >= doc->page_count()) return std::nullopt;
  Result<Page> page = doc->page(page_index);
  if (!page) return std::nullopt;
  auto hidden = std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(*doc));
  const PageGlyphs glyphs = interpret_page(doc, *page, std::make_shared<FontCache>(), hidden);
  PageText out;
  out.glyphs = glyphs.glyphs.size();
  for (const GlyphRecord& g : glyphs.glyphs) {
    // Takes every character of the glyph, not just the first, because the reference holds the
    // whole text. A glyph with a char_count of 0 adds nothing.
    for (uint32_t i = 0; i < g.char_count; ++i) out.ours.push_back(glyphs.text[g.text_start + i]);
  }
  const std::optional<std::string> reference = kx::testing::pdftotext_text(path, page_index, {true, password});
  if (!reference) return std::nullopt;
  out.reference = kx::testing::decode_utf8(*reference);
  return out;
}

// The threshold belongs to each file, so one page can be given a looser bound without weakening
// the others.
struct CorpusCase {
  const char* file;
  double min_similarity;
  const char* why;
};

// Text pages of several kinds: simple fonts with and without ToUnicode,
// CID fonts, Type 3, optional content, forms.
const CorpusCase kCases[] = {
    {"pdf20examples/pdf20-utf8-test.pdf", 0.98, "optional content, UTF-8 strings"},
    {"pdf20examples/Simple_PDF_2.0_file.pdf", 0.98, "non-embedded Type 1"},
};

TEST(CorpusText, GlyphTextMatchesPdftotext) {
  if (!kx::testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  for (const CorpusCase& c : kCases) {
    const auto path = kx::testing::corpus_dir() / c.file;
    // A file absent from the corpus is passed over, but one that is present and cannot be read
    // fails the assertion below.
    if (!std::filesystem::exists(path)) continue;
    const std::optional<PageText> text = page_text(path, 0, "");
    ASSERT_TRUE(text) << c.file;
    EXPECT_GE(similarity(text->ours, text->reference), c.min_similarity) << c.file << ": " << c.why;
  }
}

// Pages whose characters, origins and colours are held against mutool's.
const char* const kStextCases[] = {
    "pdfjs/tracemonkey.pdf",                             // embedded Type 1
    "py-pdf-samples/026-latex-multicolumn/multicolumn.pdf",  // two columns, Type 1
    "pdfminer/contrib/issue-625-identity-cmap.pdf",      // Identity-H CID font
    "py-pdf-samples/011-google-doc-document/google-doc-document.pdf",  // TrueType, colours
    "pdfjs/pr4922.pdf",                                  // Type 3
};

// Looks up each mutool character among our glyphs by value, then by position. The share matched is
// taken over all counted peer characters, the share of equal colours only over the matched ones,
// so a misplaced glyph does not count as a colour error too.
TEST(CorpusText, OriginsAndColoursMatchMutool) {
  if (!kx::testing::have_tool("mutool")) GTEST_SKIP() << "mutool is not installed";
  for (const char* rel : kStextCases) {
    const auto path = kx::testing::corpus_dir() / rel;
    if (!std::filesystem::exists(path)) continue;
    DocPtr doc = kx::testing::document_of_file(path);
    ASSERT_TRUE(doc) << rel;
    Result<Page> page = doc->page(0);
    ASSERT_TRUE(page) << rel;
    const PageGlyphs ours = interpret_page(doc, *page, std::make_shared<FontCache>(),
                                           std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(*doc)));
    // Maps a glyph's first character to its index. The index, not the record, is stored because it
    // also selects the entry in details, where the colour is kept.
    std::multimap<char32_t, size_t> by_char;
    for (size_t i = 0; i < ours.glyphs.size(); ++i) {
      const GlyphRecord& g = ours.glyphs[i];
      if (g.char_count >= 1) by_char.emplace(ours.text[g.text_start], i);
    }
    const std::vector<kx::testing::PeerChar> theirs = kx::testing::mutool_chars(path, 0);
    size_t counted = 0, matched = 0, same_colour = 0;
    for (const kx::testing::PeerChar& t : theirs) {
      if (kx::testing::is_peer_space(t.c) || t.c == 0xFFFD) continue;
      ++counted;
      const auto [lo, hi] = by_char.equal_range(t.c);
      for (auto it = lo; it != hi; ++it) {
        const GlyphRecord& g = ours.glyphs[it->second];
        // The same letter occurs many times on a page, so the value alone does not identify a
        // glyph. The first candidate within one point on both axes settles the match, and only its
        // colour is compared.
        if (std::fabs(g.origin.x - t.x) <= 1.0f && std::fabs(g.origin.y - t.y) <= 1.0f) {
          ++matched;
          same_colour += ours.details[it->second].color == t.color ? 1 : 0;
          break;
        }
      }
    }
    // Stops here when mutool gave no countable characters, since the next line divides by counted.
    ASSERT_GT(counted, 0u) << rel;
    EXPECT_GE(double(matched) / double(counted), 0.97) << rel << ": " << matched << " of " << counted;
    // The check above does not end the test when it fails, so matched may be 0 here. The divisor
    // then becomes 1 and the ratio 0, which fails plainly instead of dividing 0 by 0.
    EXPECT_GE(double(same_colour) / double(std::max<size_t>(matched, 1)), 0.97) << rel;
  }
}

// Set KX_TEXT_CORPUS_SURVEY to compare the first page of every corpus file
// and print the similarity of each (slow; for the evidence).
TEST(CorpusText, Survey) {
  if (!std::getenv("KX_TEXT_CORPUS_SURVEY")) GTEST_SKIP() << "set KX_TEXT_CORPUS_SURVEY to run";
  // Narrows the survey to the one file whose manifest path equals this value, and prints both
  // texts for it. It has no effect unless KX_TEXT_CORPUS_SURVEY is set as well.
  const char* only = std::getenv("KX_TEXT_CORPUS_SHOW");
  for (const auto& file : kx::testing::corpus_manifest()) {
    if (only && file.path != only) continue;
    std::string password;
    // These manifest entries are markers, not passwords to try; rfind at position 0 tests for the
    // prefix "owner:". The password then stays empty, and a document that still needs one ends as
    // SKIP.
    if (file.password != "-" && file.password != "(none)" && file.password != "unknown" &&
        file.password.rfind("owner:", 0) != 0 && file.password != "pubkey-cert") {
      password = file.password;
    }
    const std::optional<PageText> text = page_text(file.full_path(), 0, password);
    if (!text) {
      std::printf("SKIP %s\n", file.path.c_str());
      continue;
    }
    // The columns are similarity, the number of distinct characters in our text (the size of the
    // map, not a total), the number of glyphs, and the path. Nothing is asserted.
    std::printf("%.4f %zu %zu %s\n", similarity(text->ours, text->reference), char_counts(text->ours).size(),
                text->glyphs, file.path.c_str());
    if (only) {
      std::string ours, reference;
      for (char32_t c : text->ours) append_utf8(ours, c);
      for (char32_t c : text->reference) append_utf8(reference, c);
      std::printf("ours: %s\nreference: %s\n", ours.c_str(), reference.c_str());
    }
  }
}

}  // namespace
}  // namespace corpus_text_test
}  // namespace kx::text
