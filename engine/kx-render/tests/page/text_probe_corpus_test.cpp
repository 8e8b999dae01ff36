// The has-text probe on the first pages of the corpus against pdftotext:
// both must find text on the same pages, apart from the files listed with
// the reason they differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

// Whether anything but white space is left of UTF-8 text (ASCII white
// space, NBSP, the Unicode spaces and line separators, form feeds).
bool nonblank(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Plain char may be signed, so bytes from 0x80 up would compare as negative without the cast.
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
      ++i;
    } else if (text.substr(i, 2) == "\xC2\xA0" || text.substr(i, 2) == "\xC2\x85") {
      i += 2;
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<uint8_t>(text[i + 1]) == 0x80 &&
               (static_cast<uint8_t>(text[i + 2]) <= 0x8A || static_cast<uint8_t>(text[i + 2]) == 0xA8 ||
                static_cast<uint8_t>(text[i + 2]) == 0xA9 || static_cast<uint8_t>(text[i + 2]) == 0xAF)) {
      // With the lead bytes E2 80, third bytes up to 8A are U+2000 to U+200A; A8, A9 and AF are
      // U+2028, U+2029 and U+202F.
      i += 3;
    } else if (text.substr(i, 3) == "\xE3\x80\x80" || text.substr(i, 3) == "\xE2\x81\x9F" ||
               text.substr(i, 3) == "\xE1\x9A\x80") {
      i += 3;
    } else {
      // Any other byte counts as text, including a sequence cut off at the end. U+FFFD (EF BF BD)
      // lands here too, so a glyph reported without a known character still makes the page one
      // with text.
      return true;
    }
  }
  return false;
}

// An empty optional means the document did not open or the probe failed, which the caller must
// keep apart from false, a page scanned without finding text.
std::optional<bool> probe_has_text(const std::filesystem::path& path) {
  auto source = Source::open(FileData::from_bytes(as_bytes(testing::read_file(path))), "", Limits{}, false);
  if (!source.ok()) return std::nullopt;
  const DocPtr doc = Document::from_source(std::move(source).value());
  size_t pieces = 0;
  // The probe hands over text piece by piece. Each piece is judged alone, so a page whose pieces
  // are all blank ends with a count of zero and reports no text.
  const Status probed = page_text_probe(doc, 0, [&](std::string_view t) { pieces += nonblank(t) ? 1 : 0; });
  if (!probed.ok()) return std::nullopt;
  return pieces > 0;
}

std::optional<bool> pdftotext_has_text(const std::filesystem::path& path) {
  // pdftotext counts pages from 1, so this is the page the probe calls 0. The final dash sends the
  // text to standard output.
  const auto out = testing::run_tool({"pdftotext", "-q", "-f", "1", "-l", "1", path.string(), "-"});
  if (!out || out->exit_code != 0) return std::nullopt;
  return nonblank(out->out);
}

// Files on whose first page the two disagree, and why.
constexpr const char* kNoUnicode =
    "composite font codes without ToUnicode or a known collection: we report U+FFFD for the drawn glyphs, "
    "pdftotext prints nothing";
// Keys must equal the manifest's path exactly, since the test looks them up with find.
const std::map<std::string, const char*> kKnownDifferences = {
    {"pdfcpu/samples/annotations/LineAnnotation.pdf", "text only in annotation appearances, which a page scan skips"},
    {"pdfcpu/samples/annotations/FreeTextAnnotation.pdf",
     "text only in annotation appearances, which a page scan skips"},
    {"verapdf/TWG_test_files/TWG_test_suite_A014-pdfa1-fail-a.pdf", kNoUnicode},
    {"verapdf/PDF_UA-2/8.4.5.9-t01-fail-a.pdf", kNoUnicode},
    {"verapdf/PDF_UA-1/7.21.8-t01-fail-a.pdf", kNoUnicode},
    {"pdfjs/issue4402_reduced.pdf", kNoUnicode},
    {"pdfjs/issue19326.pdf", "its only text is set above the page box, which pdftotext crops away"},
};

TEST(PageTextProbe, CorpusFirstPagesAgreeWithPdftotext) {
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  if (!testing::have_tool("pdftotext")) GTEST_SKIP() << "no pdftotext";
  size_t checked = 0, with_text = 0;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    // Files of up to and including 4 MiB (4,194,304 bytes) stay in.
    if (f.encrypted || !f.pages || *f.pages < 1 || f.bytes > (4u << 20) || f.has_tag("damaged")) continue;
    const std::optional<bool> theirs = pdftotext_has_text(f.full_path());
    // pdftotext goes first: a file it cannot read is skipped and not counted, so a probe failure
    // after this point is a real disagreement and ends the test.
    if (!theirs) continue;
    const std::optional<bool> ours = probe_has_text(f.full_path());
    ++checked;
    ASSERT_TRUE(ours.has_value()) << f.path << ": the probe failed where pdftotext read the page";
    with_text += *ours ? 1 : 0;
    const auto known = kKnownDifferences.find(f.path);
    if (known != kKnownDifferences.end()) {
      // A listed file has to keep differing. Once both sides agree the entry is stale and fails
      // here, so the list cannot hide a later regression.
      EXPECT_NE(*ours, *theirs) << f.path << " now agrees: drop it from the list (" << known->second << ")";
      continue;
    }
    EXPECT_EQ(*ours, *theirs) << f.path << (*ours ? ": we find text, pdftotext none" : ": we find no text");
  }
  std::printf("%zu first pages checked, %zu with text\n", checked, with_text);
  // Without this floor the test would pass with nothing compared, for example if pdftotext failed
  // on every file.
  EXPECT_GE(checked, 250u);
  EXPECT_GT(with_text, 0u);
  // Together with the check above, this rules out a probe that gives the same answer for every
  // page.
  EXPECT_LT(with_text, checked) << "pages without text are among them";
}

// Every page of every corpus file scanned, behind KX_RENDER_FULL_CORPUS
// (minutes under the sanitizers): no scan may fail on a page the document
// opens, whatever its content.
TEST(PageTextProbe, EveryCorpusPageScans) {
  if (!std::getenv("KX_RENDER_FULL_CORPUS")) GTEST_SKIP() << "set KX_RENDER_FULL_CORPUS to run";
  if (!std::filesystem::exists(testing::corpus_dir())) GTEST_SKIP() << "no corpus";
  size_t pages = 0, pieces = 0;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    auto source =
        Source::open(FileData::from_bytes(as_bytes(testing::read_file(f.full_path()))), "", Limits{}, false);
    if (!source.ok()) continue;
    const DocPtr doc = Document::from_source(std::move(source).value());
    // At most 200 pages per document: one of 1,000 pages is scanned from index 0 to 199.
    const uint64_t count = std::min<uint64_t>(doc->page_count(), 200);
    for (uint64_t page = 0; page < count; ++page) {
      if (!doc->page(page).ok()) continue;
      const Status probed = page_text_probe(doc, page, [&](std::string_view) { ++pieces; });
      ++pages;
      if (!probed.ok()) {
        // Only an Internal error fails the test. Errors of other kinds are accepted, and their
        // pages still count as scanned.
        EXPECT_NE(probed.error().kind(), ErrorKind::Internal) << f.path << " page " << page + 1 << ": "
                                                               << probed.error().message();
      }
    }
  }
  std::printf("%zu pages scanned, %zu text pieces\n", pages, pieces);
}

}  // namespace
}  // namespace kx
