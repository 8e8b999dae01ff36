// Text conversions of corpus files held against readers no one here wrote:
// our DOCX read back by LibreOffice holds the words of our own text
// conversion, and our text holds the words pdftotext reads, both counted as
// multisets of words (white space parts words; order and line breaks do not
// count).
//
// The pdftotext comparison takes every tenth unencrypted corpus file with
// text by default; KX_CONVERT_TEXT_FULL_CORPUS=1 takes every one (the sweep,
// scripts/convert-text-corpus-sweep.sh, run apart from the suite). Lines for
// the sweep's log: "EQUAL" a file whose words agree, "DIFF" one that differs
// for no listed reason (a failure), "KNOWN" one listed below with its
// reason, "SKIP" a file not compared; DIFF and KNOWN give the counts of
// words missing from ours and extra in ours, with examples.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert_fixtures.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/tools.h"
#include "kx/testing/utf8.h"

namespace kx::capi_convert_test {
namespace {

using kx::testing::CorpusFile;
using kx::testing::have_tool;
using kx::testing::run_tool;

using WordCounts = std::map<std::u32string, int>;

// Form feeds (our page breaks; pdftotext ends every page with one) part
// words as a line end does: words_of drops them without parting.
// drop_hyphens takes U+002D out of every word: a DOCX paragraph joins a line
// ending in a hyphen to the next without a space, where a text file keeps
// the line end.
WordCounts word_counts(std::string text, bool drop_hyphens = false) {
  std::replace(text.begin(), text.end(), '\f', '\n');
  WordCounts counts;
  for (std::u32string& word : kx::testing::words_of(text)) {
    if (drop_hyphens) std::erase(word, U'-');
    if (!word.empty()) ++counts[word];
  }
  return counts;
}

size_t total(const WordCounts& counts) {
  size_t n = 0;
  for (const auto& [word, count] : counts) n += static_cast<size_t>(count);
  return n;
}

// Words of `from` beyond their count in `other`: their number and a few
// of them for the log.
struct Surplus {
  size_t words = 0;
  std::string examples;
};

Surplus surplus(const WordCounts& from, const WordCounts& other) {
  constexpr size_t kExamples = 8;
  Surplus s;
  size_t shown = 0;
  for (const auto& [word, count] : from) {
    const auto it = other.find(word);
    const int over = count - (it == other.end() ? 0 : it->second);
    if (over <= 0) continue;
    s.words += static_cast<size_t>(over);
    if (shown++ < kExamples) {
      if (!s.examples.empty()) s.examples += ' ';
      for (char32_t c : word) {
        // Control characters read as their code, so that the log stays one line a file.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
          s.examples += "<" + std::to_string(static_cast<unsigned>(c)) + ">";
        } else {
          kx::testing::encode_utf8(s.examples, c);
        }
      }
      if (over > 1) s.examples += " x" + std::to_string(over);
    }
  }
  return s;
}

struct WordDifference {
  Surplus missing;  // read by the peer, not in ours
  Surplus extra;    // in ours, not read by the peer
  bool equal() const { return missing.words == 0 && extra.words == 0; }
};

WordDifference compare(const WordCounts& ours, const WordCounts& theirs) {
  return {surplus(theirs, ours), surplus(ours, theirs)};
}

std::string describe(const WordDifference& d) {
  return "missing " + std::to_string(d.missing.words) + " extra " + std::to_string(d.extra.words) + ": missing [" +
         d.missing.examples + "] extra [" + d.extra.examples + "]";
}

// Our text conversion of the file, nullopt (and the engine's message in
// `error`) when it fails.
std::optional<std::string> converted_text(const std::string& in, const std::filesystem::path& out, const char* options,
                                          std::string& error) {
  if (kx_convert(in.c_str(), out.c_str(), "txt", options) != 0) {
    error = last_error();
    return std::nullopt;
  }
  return read_file(out);
}

// ---- DOCX read back by LibreOffice ----

// Files whose conversions run quickly under ASan: a word processor's pages,
// a financial statement with words hyphenated at line ends, a Korean form.
const char* const kDocxFiles[] = {
    "py-pdf-samples/011-google-doc-document/google-doc-document.pdf",
    "pdfjs/issue14297.pdf",
    "pdfcpu/samples/form/demo/korean.pdf",
};

TEST(ConvertTextPeers, DocxReadBackByLibreOfficeHoldsTheWordsOfOurText) {
  if (!have_tool("libreoffice")) GTEST_SKIP() << "libreoffice is not installed";
  const TempDir dir;
  const std::filesystem::path docx = dir.file("docx"), lo = dir.file("lo"), txt = dir.file("txt");
  for (const auto& folder : {docx, lo, txt}) std::filesystem::create_directory(folder);
  std::vector<std::string> inputs;
  for (const char* file : kDocxFiles) {
    const std::filesystem::path path = kx::testing::corpus_dir() / file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << file << " is not in the corpus";
    const std::string stem = path.stem().string();
    ASSERT_EQ(kx_convert(path.c_str(), (docx / (stem + ".docx")).c_str(), "docx", nullptr), 0)
        << file << ": " << last_error();
    ASSERT_EQ(kx_convert(path.c_str(), (txt / (stem + ".txt")).c_str(), "txt", "page-breaks=yes"), 0)
        << file << ": " << last_error();
    inputs.push_back((docx / (stem + ".docx")).string());
  }
  // One start for every file: LibreOffice's start is the slow part. Its own
  // profile keeps it apart from any other instance. Its text starts with a
  // byte-order mark, which parts words as white space does.
  std::vector<std::string> argv = {"libreoffice", "--headless",
                                   "-env:UserInstallation=file://" + dir.file("profile").string(), "--convert-to",
                                   "txt:Text (encoded):UTF8", "--outdir", lo.string()};
  argv.insert(argv.end(), inputs.begin(), inputs.end());
  const auto ran = run_tool(argv);
  ASSERT_TRUE(ran && ran->exit_code == 0) << (ran ? ran->out : "libreoffice did not start");
  for (const char* file : kDocxFiles) {
    const std::string stem = std::filesystem::path(file).stem().string();
    ASSERT_TRUE(std::filesystem::exists(lo / (stem + ".txt"))) << file << ": LibreOffice wrote no text; " << ran->out;
    const WordCounts ours = word_counts(read_file(txt / (stem + ".txt")), true);
    const WordCounts theirs = word_counts(read_file(lo / (stem + ".txt")), true);
    EXPECT_GE(total(theirs), 100u) << file;
    const WordDifference d = compare(ours, theirs);
    EXPECT_TRUE(d.equal()) << file << ": LibreOffice's words of our DOCX against our text: " << describe(d);
  }
}

// ---- pdftotext ----

bool full_sweep() { return std::getenv("KX_CONVERT_TEXT_FULL_CORPUS") != nullptr; }

constexpr size_t kSampleEvery = 10;
constexpr uint64_t kSampleMaxBytes = 2'000'000;
// A file pdftotext takes longer on is not compared (a page-tree bomb).
constexpr const char* kPeerSeconds = "120";

// Files whose words differ from pdftotext's, with why: each checked on the
// page. Listed files are compared and logged, never failed.
struct KnownDifference {
  const char* file;
  const char* reason;
};

const KnownDifference kKnownDifferences[] = {
    // Where words part: the same characters, other gaps taken for spaces.
    {"pdf20examples/Simple_PDF_2.0_file.pdf",
     "the shown space (code 32) lies below /FirstChar and has no width: pdftotext reads 'HelloWorld', we and mutool "
     "keep the space"},
    {"openpreserve/govdocs1-error-pdfs/error_set_1/436840.pdf",
     "dot leaders set tight to their entries: we and mutool join them to the word, pdftotext parts them"},
    {"openpreserve/govdocs1-error-pdfs/error_set_1/459011.pdf",
     "dot leaders of the contents joined to their entries and page numbers, as mutool reads them"},
    {"openpreserve/govdocs1-error-pdfs/error_set_1/421197.pdf",
     "table cells of tightly set capitals: pdftotext joins words across their spaces ('FLUOROURACIL500MG')"},
    {"openpreserve/govdocs1-error-pdfs/error_set_2/027613.pdf",
     "report drawn with dashes and rules that part from the words differently (mutool within 188 of our 108768 "
     "words); marks the ToUnicode maps to control codes, U+FFFD in ours"},
    {"pdf-lib/normal.pdf", "a gap after each fi ligature glyph: we and mutool read 'Offi ce', pdftotext joins"},
    {"pdf-lib/with_annots.pdf", "a gap after each fi ligature glyph: we and mutool read 'Offi ce', pdftotext joins"},
    {"pdf-lib/sample_form.pdf", "a letter-spaced heading (Tc): we and mutool read 'H U M A N', pdftotext joins"},
    {"pdf-lib/with_combed_fields.pdf",
     "operators set with gaps ('A + B - C'): we and mutool keep them apart, pdftotext joins"},
    {"pdf-lib/with_xfa_fields.pdf", "a line label '8a' set as two runs: we and mutool read '8 a'"},
    {"pdfcpu/samples/signatures/adbe.pkcs7.detached/usageRights.pdf",
     "boxed symbols and hyphens of a tax form ('▲!', 'W - 4') part differently; mutool within 3 words of ours"},
    {"pdfcpu/samples/stamp/mixed/AlternatingPageNumbersViaWatermarkMapLowLevel.pdf",
     "a rotated 'Draft' watermark on every page: pdftotext parts it into 'Dr af t', we and mutool read 'Draft'"},
    {"pdfcpu/testdata/5116.DCT_Filter.pdf",
     "a word hyphenated at a column end joins the next word in each reader's order; '%' set tight to 'translate'"},
    {"pdfcpu/testdata/RA_CI.pdf", "letter-spaced running heads: pdftotext reads 'PA PER', we and mutool letters"},
    {"pdfcpu/testdata/T4.pdf",
     "dot leaders joined to their entries and indices ('a0', 'V(0)') parted differently, as mutool reads them"},
    {"pdfjs/SimFang-variant.pdf", "a non-embedded font's GBK codes read as Latin-1: gaps part the letters otherwise"},
    {"pdfjs/chrome-text-selection-markedContent.pdf",
     "a minus sign ending a line ('revenue: -' / '23%'): pdftotext takes it for a hyphen and drops it"},
    {"pdfjs/issue14438.pdf", "commas after superscript marks ('Gal∗+,'): pdftotext parts them, we and mutool not"},
    {"pdfjs/tracemonkey.pdf", "commas after superscript marks ('Gal∗+,'): pdftotext parts them, we and mutool not"},
    {"pdfjs/issue1453.pdf", "'New Lady' set with a narrow gap: we and mutool read 'NewLady'"},
    {"pdfjs/issue7074_reduced.pdf", "words set in pieces: pdftotext reads 'Our2015Gr', we and mutool 'Our 2015'"},
    {"pdfjs/issue19971.pdf", "right-to-left and emoji runs: pdftotext joins 'A3approvals.' and '👍0' across gaps"},
    {"pdfminer/contrib/issue_566_test_2.pdf", "CJK runs with narrow gaps: we and mutool read one word"},
    {"pdfminer/contrib/pr-00530-ml-lines.pdf",
     "a word hyphenated at a column end ('Soekarno-') joins the next word in each reader's order"},
    {"py-pdf-samples/026-latex-multicolumn/multicolumn.pdf",
     "superscript in '(km2)': pdftotext parts the ')', we and mutool not"},
    {"py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf",
     "TeX mathematics: we glue indices and primes to their base ('A′,'), pdftotext parts them and reads the prime "
     "as '0', ≠ as '6='"},
    {"qpdf/issue-202.pdf",
     "a spacing acute before 'n' ('Grudzi´nski'): pdftotext composes 'ń', we and mutool keep both; dot leaders"},
    {"pyhanko/layout-tests/ja-vert-stamps.pdf",
     "vertical Japanese: pdftotext joins a stamp's columns into one word, we read a word per column"},
    // Annotations and form fields.
    {"pdfcpu/samples/annotations/FreeTextAnnotation.pdf",
     "FreeText annotation without an appearance stream: poppler and mutool make one from /Contents, we convert "
     "appearance streams only"},
    {"pdfcpu/samples/annotations/LineAnnotation.pdf",
     "Line annotation without an appearance stream: poppler draws its caption, we and mutool nothing"},
    {"qpdf/field-types.pdf",
     "NeedAppearances with empty stored appearances: poppler makes new ones from the values and options; the '3' "
     "of 'Check Box 3' lies outside its clip"},
    {"qpdf/form-filled-by-acrobat.pdf",
     "the '3' of 'Check Box 3' lies outside its clip rectangle: we leave clipped glyphs out, pdftotext keeps them"},
    {"qpdf/appearances-1-rotated.pdf",
     "the '3' of 'Check Box 3' lies outside its clip rectangle: we leave clipped glyphs out, pdftotext keeps them"},
    {"py-pdf-samples/010-pdflatex-forms/pdflatex-forms.pdf",
     "NeedAppearances: poppler redraws the Submit button without a caption, we and mutool read its stored 'Submit'"},
    {"pdfjs/annotation-text-widget.pdf",
     "a multi-line text field whose lines run past its appearance's clip: we leave the clipped lines out"},
    {"pdfminer/contrib/issue-1082-annotations.pdf",
     "a stamp draws 'PDF file' inside a round clip: 'PD' lies outside it, we leave it out"},
    {"pdfjs/issue14821.pdf", "the '9' of 'text39' lies outside its clip rectangle: we leave it out"},
    // Characters the fonts do not plainly give.
    {"pdfcpu/samples/basic/ResourceDictInheritanceDemo.pdf",
     "fonts named only in the ancestors' /Resources of a page with its own: we and mutool find them, pdftotext "
     "draws nothing"},
    {"pdfcpu/samples/grid/GridFromPDF.pdf",
     "Type 3 fonts whose ToUnicode gives capitals for the '//' and '/*' glyphs: we read 'HG', pdftotext nothing, "
     "mutool U+FFFD"},
    {"pdfjs/ArabicCIDTrueType.pdf",
     "ToUnicode to Arabic presentation forms: we write the base letters (U+06xx), pdftotext the forms"},
    {"pdfjs/TAMReview.pdf",
     "Type 1 fonts whose codes are not their characters (space at code 3, .notdef names): pdftotext writes control "
     "codes, we U+FFFD; no reader gets the words"},
    {"pdfjs/ThuluthFeatures.pdf",
     "Identity-H TrueType without ToUnicode: pdftotext writes glyph ids as characters, we U+FFFD"},
    {"pdfjs/bug1146106.pdf",
     "Identity-H CFF font without ToUnicode: pdftotext guesses 'Ķ' and '<', we and mutool U+FFFD"},
    {"pdfjs/issue11131_reduced.pdf",
     "Identity-H TrueType without ToUnicode: pdftotext writes control codes, we and mutool U+FFFD"},
    {"pdfjs/issue2884_reduced.pdf",
     "an empty ToUnicode (one-byte code space) on a two-byte font: two glyphs we read as 'Ǎ' and 'u' pdftotext "
     "takes for spaces"},
    {"pdfjs/issue6605.pdf",
     "a Type 3 ToUnicode entry of U+FFFD: we take it for no entry and read the code as '³', pdftotext and mutool "
     "keep U+FFFD"},
    {"pdfjs/issue9915_reduced.pdf", "ToUnicode to control characters: we leave them out, pdftotext keeps them"},
    {"pdf-lib/with_update_sections.pdf",
     "arrow glyphs the ToUnicode leaves out: pdftotext writes their codes as 'a' and 'd', we and mutool U+FFFD"},
    {"pdfminer/contrib/issue_495_pdfobjref.pdf",
     "CAD drawing: GD&T symbols of an Identity-H font without ToUnicode: we read its cmap ('Ø', U+FFFD), "
     "pdftotext drops them; stacked tolerances part differently"},
    {"pdfminer/contrib/issue_566_test_1.pdf",
     "Identity-H TrueType without ToUnicode: we read the font's cmap ('：', '黎荣'), pdftotext other characters, "
     "mutool U+FFFD"},
    {"py-pdf-samples/015-arabic/habibi.pdf",
     "right-to-left: pdftotext's embedding marks glue 'habibi' to the Arabic word; we read one more Arabic word "
     "than either peer (cause not found)"},
    {"py-pdf-samples/015-arabic/habibi-oneline-cmap.pdf",
     "right-to-left: pdftotext's embedding marks glue 'habibi' to the Arabic word; we read one more Arabic word "
     "than either peer (cause not found)"},
    // Page areas and damage.
    {"pdfjs/freeculture.pdf",
     "printer's slug lines and line numbers outside the CropBox: pdftotext reads the MediaBox, we and mutool the "
     "CropBox"},
    {"openpreserve/govdocs1-error-pdfs/error_set_2/219789.pdf",
     "Type 3 chart fonts without ToUnicode (U+FFFD in ours, left out by pdftotext), a damaged content stream, "
     "table cells parted differently"},
    {"pdfjs/poppler-90-0-fuzzed.pdf",
     "fuzzed content stream: we read strings out of the damage that pdftotext's parser skips"},
    {"qpdf/xref-compressed-in-compressed.pdf",
     "an object stream inside an object stream: the repaired table gives one page another's text ('Potato 7'), as "
     "mutool's does"},
};

const char* known_reason(const std::string& file) {
  for (const KnownDifference& k : kKnownDifferences) {
    if (file == k.file) return k.reason;
  }
  return nullptr;
}

std::vector<const CorpusFile*> swept_files() {
  const bool full = full_sweep();
  std::vector<const CorpusFile*> out;
  size_t usable = 0;
  for (const CorpusFile& f : kx::testing::corpus_manifest()) {
    if (f.encrypted || (f.pages && *f.pages == 0)) continue;
    if (full || (usable++ % kSampleEvery == 0 && f.bytes <= kSampleMaxBytes)) out.push_back(&f);
  }
  return out;
}

std::string test_name(const ::testing::TestParamInfo<const CorpusFile*>& info) {
  std::string name = std::to_string(info.index) + "_" + info.param->path;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

class ConvertTextCorpus : public ::testing::TestWithParam<const CorpusFile*> {};

// pdftotext's default mode reads in reading order, columns apart: our
// reading-order=columns is the one that matches it.
TEST_P(ConvertTextCorpus, WordsAgreeWithPdftotextInReadingOrder) {
  if (!have_tool("pdftotext") || !have_tool("timeout")) GTEST_SKIP() << "pdftotext and timeout are needed";
  const std::string& file = GetParam()->path;
  const std::string path = GetParam()->full_path().string();
  const auto peer = run_tool({"timeout", kPeerSeconds, "pdftotext", "-enc", "UTF-8", path, "-"});
  if (!peer || peer->exit_code != 0) {
    std::cout << "SKIP " << file << ": pdftotext exits " << (peer ? peer->exit_code : -1) << "\n";
    GTEST_SKIP();
  }
  const WordCounts theirs = word_counts(peer->out);
  if (theirs.empty()) {
    std::cout << "SKIP " << file << ": pdftotext reads no text\n";
    GTEST_SKIP();
  }
  const TempDir dir;
  std::string error;
  const std::optional<std::string> text =
      converted_text(path, dir.file("out.txt"), "page-breaks=yes,reading-order=columns", error);
  const WordDifference d = compare(text ? word_counts(*text) : WordCounts{}, theirs);
  const std::string words = " words " + std::to_string(total(theirs));
  if (d.equal()) {
    std::cout << "EQUAL " << file << words << "\n";
    return;
  }
  const std::string failed = text ? "" : " (conversion failed: " + error + ")";
  if (const char* reason = known_reason(file)) {
    std::cout << "KNOWN " << file << words << " " << describe(d) << failed << " -- " << reason << "\n";
    return;
  }
  std::cout << "DIFF " << file << words << " " << describe(d) << failed << "\n";
  ADD_FAILURE() << file << ": our words against pdftotext's: " << describe(d) << failed;
}

INSTANTIATE_TEST_SUITE_P(Files, ConvertTextCorpus, ::testing::ValuesIn(swept_files()), test_name);

}  // namespace
}  // namespace kx::capi_convert_test

namespace kx::testing {

// Test names show the file, not the record's address (found by argument lookup).
void PrintTo(const CorpusFile* file, std::ostream* os) { *os << file->path; }

}  // namespace kx::testing
