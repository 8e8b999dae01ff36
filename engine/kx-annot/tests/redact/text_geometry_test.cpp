// A mark drawn just over one word takes that word and nothing else, in fonts
// whose declared boxes are taller than their line pitch too: the words
// pdftotext reads before and after, box by box.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "../appearance/saved_file_check.h"
#include "kx/annot/redaction.h"
#include "kx/testing/corpus.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/tools.h"

namespace kx {
namespace text_geometry_test {
namespace {

// Checks redaction against a second reader: a document is saved and read by pdftotext, one word's
// box becomes the mark, the page is redacted through the provider, and the same document is saved
// and read again. The two word lists are then walked side by side. One test builds its own small
// documents with chosen font boxes and line pitches, the other uses a corpus file. Both skip when
// pdftotext is not installed, since the marks as well as the verdicts come from it.
constexpr float kPageHeight = 792;
// In points. The spaces in the built documents are 6 pt wide, so a mark grown this much touches
// the space beside a word but stays clear of the next word.
constexpr float kMargin = 0.5f;

// Three lines of three words at 12 pt, `pitch` em apart, in a font of
// half-em glyphs whose descriptor declares `ascent` and `descent`.
DocPtr three_lines(int ascent, int descent, float pitch) {
  // One width for each code from FirstChar 32 to LastChar 126, 95 in all. At 12 pt each glyph, the
  // space included, advances 6 pt.
  std::string widths;
  for (int c = 32; c <= 126; ++c) widths += "500 ";
  // TL is in points, so a pitch of 1.14 em gives 13.68 and T* puts the baselines at 700, 686.32
  // and 672.64. With an ascent of 1007 and a descent of -307 the declared box is 15.77 pt high, so
  // boxes of adjacent lines overlap by about 2.1 pt.
  const std::string content = "BT /F1 12 Tf 72 700 Td " + std::to_string(pitch * 12) +
                              " TL\n(alpha bravo charlie) Tj T*\n(delta echo foxtrot) Tj T*\n(golf hotel india) Tj\nET";
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /MediaBox [0 0 612 792] /Count 1 /Kids [3 0 R] >> endobj\n"
                  "{{object 3 0}} << /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> "
                  "/Contents 4 0 R >> endobj\n"
                  "{{object 4 0}} << /Length {{streamlen}} >> stream\n" +
                  content +
                  "\nendstream endobj\n"
                  "{{object 5 0}} << /Type /Font /Subtype /TrueType /BaseFont /KestrelTall /FirstChar 32 "
                  "/LastChar 126 /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R /Widths [" +
                  widths +
                  "] >> endobj\n"
                  "{{object 6 0}} << /Type /FontDescriptor /FontName /KestrelTall /Flags 32 /ItalicAngle 0 "
                  "/CapHeight 700 /StemV 80 /FontBBox [0 " +
                  std::to_string(descent) + " 1000 " + std::to_string(ascent) + "] /Ascent " +
                  std::to_string(ascent) + " /Descent " + std::to_string(descent) +
                  " >> endobj\n{{xref}}{{trailer}}{{startxref}}";
  return testing::document_of_bytes(testing::PdfFixture::from_template(t).bytes);
}

// Gives the words of page 0 as the document stands now, so a call after a redaction sees its
// result. A save that yields no path gives an empty list, which the callers' assertions turn into
// a failure.
std::vector<testing::PeerWord> words_of_document(const Document& doc) {
  const testing::SavedFile file(doc);
  if (file.path.empty()) return {};
  return testing::pdftotext_words(file.path, 0);
}

// Writes one byte per code point, with '?' for those beyond ASCII, which is enough for failure
// messages and the English words compared here.
std::string utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) out += static_cast<char>(c < 0x80 ? c : '?');
  return out;
}

// The word's pdftotext box grown by the margin, in page space.
RedactionAreas mark_over(const testing::PeerWord& word) {
  // pdftotext measures y down from the top of the page and PDF measures it up from the bottom, so
  // the box's y1 gives the lower edge. A box from y 80 to 92 becomes 699.5 to 712.5 with the
  // margin. This holds only for a page 792 pt high whose origin is its lower left corner.
  const float x0 = word.box.x0 - kMargin, x1 = word.box.x1 + kMargin;
  const float y0 = kPageHeight - word.box.y1 - kMargin, y1 = kPageHeight - word.box.y0 + kMargin;
  return RedactionAreas::from_quads({Quad{{x0, y1}, {x1, y1}, {x0, y0}, {x1, y0}}});
}

// Redacts `target` of page 0 and checks against pdftotext that it went and
// every other word kept its box.
void expect_only_word_goes(const DocProvider& provider, const Document& doc, const std::u32string& target,
                           const std::string& label) {
  // Must be read before the redaction, which changes the document in place.
  const std::vector<testing::PeerWord> before = words_of_document(doc);
  ASSERT_FALSE(before.empty()) << label;
  const testing::PeerWord* marked = nullptr;
  for (const testing::PeerWord& w : before) {
    // The last match wins, but the check after the redaction wants no word equal to the target
    // left, so the target has to occur once on the page.
    if (w.text == target) marked = &w;
  }
  ASSERT_NE(marked, nullptr) << label;
  const testing::PeerWord mark_word = *marked;
  const Result<RedactionCounts> counts = redact_page_content(provider, 0, mark_over(mark_word), 0, std::nullopt);
  ASSERT_TRUE(counts.ok()) << label << ": " << counts.error().message();
  // The spaces beside the word may go too: the margin reaches into them.
  EXPECT_GE(counts->glyphs_removed, target.size()) << label;
  // For "echo" 4 to 6 glyphs may go: its own four and one space on each side. A larger count means
  // that a neighbouring word or line lost glyphs.
  EXPECT_LE(counts->glyphs_removed, target.size() + 2) << label;

  const std::vector<testing::PeerWord> after = words_of_document(doc);
  for (const testing::PeerWord& w : after) EXPECT_NE(w.text, target) << label << ": the marked word stayed";
  // Counts the words matched so far in the second list. It moves only for words that should stay,
  // so both lists remain in step past the marked one.
  size_t index = 0;
  for (const testing::PeerWord& w : before) {
    if (w.text == target) continue;
    ASSERT_LT(index, after.size()) << label << ": " << utf8(w.text) << " went";
    const testing::PeerWord& kept = after[index++];
    EXPECT_EQ(utf8(kept.text), utf8(w.text)) << label;
    // The boxes must not move either: when "echo" goes, "foxtrot" may not slide left into the 24
    // pt it filled.
    EXPECT_NEAR(kept.box.x0, w.box.x0, 0.01) << label << ": " << utf8(w.text);
    EXPECT_NEAR(kept.box.y0, w.box.y0, 0.01) << label << ": " << utf8(w.text);
    EXPECT_NEAR(kept.box.x1, w.box.x1, 0.01) << label << ": " << utf8(w.text);
    EXPECT_NEAR(kept.box.y1, w.box.y1, 0.01) << label << ": " << utf8(w.text);
  }
  // Catches extra words at the end, such as a leftover piece of the marked one.
  EXPECT_EQ(index, after.size()) << label;
}

TEST(RedactTextGeometry, AMarkJustOverOneWordTakesNoGlyphOfTheLinesBesideIt) {
  if (!testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  struct Case {
    const char* font;
    int ascent;
    int descent;
    float pitch;  // em
  };
  // The rows run from declared boxes with a gap between lines, through overlapping ones, to the
  // last row, where they just touch and the margin alone carries a mark across.
  const Case cases[] = {
      {"1 em box, lines 1.14 em apart", 800, -200, 1.14f},
      {"1.31 em box on 1.14 em lines (Times New Roman's)", 1007, -307, 1.14f},
      {"1.5 em box on 1.2 em lines", 1200, -300, 1.2f},
      {"1.4 em box, deep descent, 1.16 em lines", 900, -500, 1.16f},
      {"1 em box, lines 1 em apart", 750, -250, 1.0f},
  };
  for (const Case& c : cases) {
    // The words cover the start, middle and end of the middle line, and a middle word of the first
    // and last lines.
    for (const char32_t* word : {U"echo", U"delta", U"foxtrot", U"bravo", U"hotel"}) {
      // Built anew for each word, because the previous redaction has already removed text from its
      // document.
      const DocPtr doc = three_lines(c.ascent, c.descent, c.pitch);
      ASSERT_TRUE(doc);
      const DocumentProvider provider(*doc);
      expect_only_word_goes(provider, *doc, word, std::string(c.font) + ", marking " + utf8(word));
    }
  }
}

TEST(RedactTextGeometry, ACorpusWordMarkedWithAHalfPointMarginGoesAlone) {
  if (!testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  // Times New Roman's 1.31 em box on lines 1.14 em apart.
  const std::filesystem::path path =
      testing::corpus_dir() / "openpreserve/pdfCabinetOfHorrors/fileAttachment_fileAttachmentAnnotation.pdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not in the corpus";
  const DocPtr doc = testing::document_of_file(path);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  expect_only_word_goes(provider, *doc, U"Domain", "Domain");
}

}  // namespace
}  // namespace text_geometry_test
}  // namespace kx
