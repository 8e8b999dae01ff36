// kx_pdfa_check_file over the corpus: the PDF/A-2 conformance files whose
// names say pass or fail, every unencrypted file for the shape of the
// report (kept as an artefact), and Ghostscript's PDF/A-2 output of files
// from different producers, whose metadata findings an independent read
// (pdfinfo for the Info and the packet, Python's XML reader by namespace)
// must confirm. scripts/pdfa-gs-sweep.sh runs the Ghostscript check over
// the whole corpus.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_pdfa_corpus_test {
namespace {

namespace fs = std::filesystem;
using capi_test::last_error;
using kx::testing::CorpusFile;
using kx::testing::TempDir;

using Findings = std::vector<std::string>;

// The report split at line feeds; nullopt (and the message) when the call fails.
std::optional<Findings> check(const std::string& path, std::string& error) {
  // Null and empty text mean different things: null is a file that could not be checked, empty
  // text is a file without findings. The optional keeps the two apart for the callers.
  char* text = kx_pdfa_check_file(path.c_str());
  if (!text) {
    // Fetched at once, before another library call could replace it. On success `error` is left as
    // the caller passed it.
    error = last_error();
    return std::nullopt;
  }
  const std::string report = text;
  kx_free_text(text);
  Findings lines;
  // An empty report must give no lines, hence the test for it; the bound <= lets a line feed at
  // the very end show up as an empty finding, which then fails the comparisons as unknown text.
  for (size_t at = 0; !report.empty() && at <= report.size();) {
    const size_t end = std::min(report.find('\n', at), report.size());
    lines.push_back(report.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Puts the findings on one line for messages and for the table. The separator goes in front of a
// finding once there is text before it, and an empty list gives an empty string.
std::string joined(const Findings& findings, std::string_view separator = " | ") {
  std::string out;
  for (const std::string& f : findings) out += (out.empty() ? "" : std::string(separator)) + f;
  return out;
}

// ---- Files named pass or fail ----

// A pass file must give no finding; a fail file must give the finding of
// the clause its name names (`reason`, a fragment of one finding), and its
// whole report is pinned so that no unrelated finding creeps in. Every
// conformance file of the corpus is judged so: none is left out as beyond
// the checker.
struct LabelledCase {
  // Relative to the corpus folder and spelt as in the manifest, because the two sets of paths are
  // compared as strings.
  const char* file;
  const char* clause;  // as the name writes it; empty for the TWG files, named by number
  Findings findings;   // the whole report
  // Null in a pass row; the test checks that this agrees with the file name.
  const char* reason;  // fail files: what the finding says
  // Shown when the report differs, to tell the reader what in the file the row rests on.
  const char* why = "";
};

// Shared by the rows whose page uses device colour without a usable output intent. The rows copy
// it when labelled_cases first runs, which is inside a test and so after this string has been set
// up.
const std::string kNoIntent = "no PDF/A output intent with an ICC profile";

// To add a conformance file to the corpus, add a row here as well: the test compares the table
// with the manifest in both directions. The rows are built on the first call and then shared.
const std::vector<LabelledCase>& labelled_cases() {
  static const std::vector<LabelledCase> cases = {
      // bfo
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t04-fail.pdf", "6-1-13", {"real number beyond the implementation limits"}, "real",
       "3.4039e38 in a cm operator; the page draws in DefaultRGB, so needs no output intent"},
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t08-pass.pdf", "6-1-13", {}, nullptr,
       "3.4027e38 in a cm operator, inside the limit; DefaultRGB only, so no output intent is needed"},
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t09-fail.pdf", "6-1-13", {"real number beyond the implementation limits"}, "real",
       "1.17e-38, nearer to zero than the smallest real"},
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t10-fail.pdf", "6-1-13", {kNoIntent, "name is not valid UTF-8"}, "UTF-8",
       "the DefaultRGB entry renamed to a name of bytes 48 C3 23, so the page's rg is device colour too"},
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t11-fail.pdf", "6-1-13", {"name is not valid UTF-8"}, "UTF-8",
       "a BaseFont of bytes ... 41 C3 27"},
      {"bfo-pdfa/pdfa2-6-2-11-6-bfo-t01-pass.pdf", "6-2-11-6", {}, nullptr,
       "/Euro in a non-symbolic TrueType font's /Differences; ICC-based colour only"},
      {"bfo-pdfa/pdfa2-6-2-11-6-bfo-t02-fail.pdf", "6-2-11-6",
       {"TrueType font with glyph names outside the glyph list"}, "glyph names", "/XYZY in place of /Euro"},
      {"bfo-pdfa/pdfa2-6-3-2-bfo-t01-pass.pdf", "6-3-2", {}, nullptr,
       "a Popup without /F beside a Text annotation with /F 28"},
      {"bfo-pdfa/pdfa2-6-3-2-bfo-t02-fail.pdf", "6-3-2", {"page 1: annotation flags (print must be on, hidden off)"},
       "annotation flags", "a Popup with /F 260: ToggleNoView set"},
      {"bfo-pdfa/pdfa2-6-8-bfo-t02-pass.pdf", "6-8", {}, nullptr,
       "a FileAttachment annotation attaching a PDF/A-2 file, its dictionary with /F and /UF"},
      {"bfo-pdfa/pdfa2-6-8-bfo-t04-fail.pdf", "6-8", {"attachment dictionary without /F and /UF"}, "/F and /UF",
       "the attachment dictionary has /UF only"},
      {"bfo-pdfa/pdfa2-6-8-bfo-t05-fail.pdf", "6-8", {"attachment dictionary without /F and /UF"}, "/F and /UF",
       "the attachment dictionary has /F only"},
      // veraPDF
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-10-t01-fail-a.pdf", "6-1-10", {"LZW-compressed inline image"},
       "LZW-compressed inline image", "an inline image filtered /LZW"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-12-t01-fail-a.pdf", "6-1-12",
       {"/Perms holds keys other than UR3 and DocMDP"}, "/Perms", "an empty /OutputIntents, but no device colour"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-12-t01-pass-a.pdf", "6-1-12", {}, nullptr,
       "/Perms with UR3; an empty /OutputIntents and a page that draws nothing"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-13-t01-fail-a.pdf", "6-1-13", {"integer outside the 32-bit range"},
       "integer", "an integer below -2^31 in /Widths"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-13-t04-pass-a.pdf", "6-1-13", {}, nullptr},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-2-t01-fail-a.pdf", "6-1-2", {"header is not %PDF-1.0 .. %PDF-1.7"},
       "header", "%PDF-2.0"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-2-t02-pass-a.pdf", "6-1-2", {}, nullptr,
       "plain bytes after the four binary ones of the comment"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-3-t01-fail-a.pdf", "6-1-3", {"trailer has no document ID"},
       "document ID"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-3-t01-pass-a.pdf", "6-1-3", {}, nullptr,
       "linearized: the /ID is in the first-page trailer only"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-4-t01-fail-a.pdf", "6-1-4",
       {"cross-reference keyword or subsection header badly separated"}, "subsection header",
       "a space between the xref keyword and its end of line"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-1-7-1-t01-fail-a.pdf", "6-1-7-1",
       {"stream keyword not followed by CR LF or LF"}, "stream keyword",
       "a carriage return alone after the stream keyword"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-2-11-3-3-t01-fail-a.pdf", "6-2-11-3-3",
       {"CMaps neither embedded nor predefined: Adobe-Korea1-2"}, "CMaps neither embedded nor predefined",
       "a Type0 font's /Encoding names a CMap of no predefined set"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-2-3-t01-fail-a.pdf", "6-2-3", {kNoIntent}, "output intent",
       "the only output intent has /S /GTS_PDFX, and the page draws with rg"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-2-3-t01-pass-a.pdf", "6-2-3", {}, nullptr},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-2-4-2-t01-pass-a.pdf", "6-2-4-2", {}, nullptr,
       "no /OutputIntents: ICC-based colour only, which needs none"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-2-4-2-t02-fail-a.pdf", "6-2-4-2",
       {"overprint mode 1 with ICC-based CMYK"}, "overprint mode 1", "/OPM 1 and /OP true beside an ICC-based CMYK"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-2-8-1-t01-fail-a.pdf", "6-2-8-1", {"image with Alternates/OPI"},
       "Alternates"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-2-8-1-t02-pass-a.pdf", "6-2-8-1", {}, nullptr, "/Interpolate false"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-3-3-t01-fail-a.pdf", "6-3-3", {"page 1: annotation without appearance"},
       "without appearance"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-3-3-t01-pass-a.pdf", "6-3-3", {}, nullptr,
       "no appearance, but a Rect of no area"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-4-1-t01-fail-a.pdf", "6-4-1",
       {"page 1: widget annotation with an action"}, "widget annotation with an action",
       "a widget with /A (a GoTo); the form's /DR fonts as in t02"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-4-1-t02-pass-a.pdf", "6-4-1", {}, nullptr,
       "the form's /DR fonts are not embedded, but nothing draws with them"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-6-2-1-t01-fail-a.pdf", "6-6-2-1", {"catalog has no XMP metadata stream"},
       "no XMP metadata"},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-6-2-3-1-t01-pass-a.pdf", "6-6-2-3-1", {}, nullptr},
      {"verapdf/PDF_A-2b/veraPDF_test_suite_6-9-t03-pass-a.pdf", "6-9", {}, nullptr},
      // TWG
      {"verapdf/TWG_test_files/TWG_test_suite_A002-pdfa2-fail-b.pdf", "",
       {"Type 3 glyphs use resources their font does not hold"}, "Type 3 glyphs",
       "a Type 3 glyph sets /CS0, which only the page's resources define"},
      {"verapdf/TWG_test_files/TWG_test_suite_A016-pdfa2-pass-b.pdf", "", {}, nullptr},
      {"verapdf/TWG_test_files/TWG_test_suite_A025-pdfa2-pass-a.pdf", "", {}, nullptr},
  };
  return cases;
}

// Decides which files must have a row. The first two groups are taken by the start of their path;
// from the TWG folder only names with "-pdfa2-" count, so its other files need no row.
bool is_labelled(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return path.starts_with("verapdf/PDF_A-2b/") || path.starts_with("bfo-pdfa/pdfa2-") ||
         (path.starts_with("verapdf/TWG_test_files/") && name.find("-pdfa2-") != std::string::npos);
}

// The clause between the name's prefix and its test number.
std::string clause_of(const std::string& path) {
  // For example, "veraPDF_test_suite_6-1-13-t01-fail-a.pdf" and "pdfa2-6-1-13-bfo-t04-fail.pdf"
  // both give "6-1-13". A TWG name has neither prefix and gives an empty string, which is what its
  // rows hold.
  const std::string name = fs::path(path).filename().string();
  // The text after `from` up to the next `to`, or nothing when either is absent. The search for
  // `to` starts behind `from`, so the length computed below cannot go negative.
  const auto between = [&](std::string_view from, std::string_view to) -> std::string {
    const size_t start = name.find(from);
    if (start == std::string::npos) return {};
    const size_t end = name.find(to, start + from.size());
    return end == std::string::npos ? std::string() : name.substr(start + from.size(), end - start - from.size());
  };
  if (name.starts_with("veraPDF_test_suite_")) return between("veraPDF_test_suite_", "-t");
  if (name.starts_with("pdfa2-")) return between("pdfa2-", "-bfo-");
  return {};
}

TEST(PdfaCorpusLabelled, FilesAreJudgedAsTheirNamesSayForTheirClausesReason) {
  // Filled from the manifest and from the table and compared at the end, so that both a file
  // without a row and a row without a file are noticed.
  std::set<std::string> in_corpus, in_table;
  for (const CorpusFile& f : kx::testing::corpus_manifest()) {
    if (is_labelled(f.path)) in_corpus.insert(f.path);
  }
  // Skips only when the corpus has none of these files. If it has some of them, the comparison at
  // the end reports the rest.
  if (in_corpus.empty()) GTEST_SKIP() << "no PDF/A-2 conformance files in the corpus";
  int passing = 0, failing = 0;
  for (const LabelledCase& c : labelled_cases()) {
    SCOPED_TRACE(c.file);
    in_table.insert(c.file);
    const bool named_pass = std::string_view(c.file).find("-pass") != std::string_view::npos;
    const bool named_fail = std::string_view(c.file).find("-fail") != std::string_view::npos;
    // For two bools, unequal means that exactly one holds: a name that says both or neither stops
    // the test, since the checks below need a clear verdict.
    ASSERT_NE(named_pass, named_fail);
    (named_pass ? passing : failing)++;
    // This check and the next two test the row itself against the file name, before the checker is
    // asked, so that a slip in the table is not mistaken for a wrong report.
    EXPECT_EQ(clause_of(c.file), c.clause);
    EXPECT_EQ(named_pass, c.findings.empty()) << "the row's findings disagree with the name";
    EXPECT_EQ(named_pass, c.reason == nullptr) << "a fail row names its reason, a pass row none";
    std::string error;
    const std::optional<Findings> got = check((kx::testing::corpus_dir() / c.file).string(), error);
    // Ends the test here if the call failed, because the lines below dereference the result.
    ASSERT_TRUE(got) << error;
    EXPECT_EQ(*got, c.findings) << c.why;
    if (c.reason) {
      // A fail file has to fail for the reason in its name, not just for any. In the bfo t10 row
      // the report also has the output intent finding, but "UTF-8" must be found in one of its
      // texts.
      EXPECT_TRUE(std::any_of(got->begin(), got->end(),
                              [&](const std::string& f) { return f.find(c.reason) != std::string::npos; }))
          << "no finding says '" << c.reason << "'";
    }
  }
  EXPECT_EQ(in_table, in_corpus) << "the table holds one row for each conformance file of the corpus";
  std::cout << "conformance files: " << passing << " named pass, " << failing << " named fail\n";
}

// ---- Every unencrypted file ----

// The fixed texts, in the order the checker gives them; "fonts not
// embedded: ..." follows them, then the page findings in page order.
constexpr std::string_view kFixedTexts[] = {
    "header is not %PDF-1.0 .. %PDF-1.7",
    "missing binary comment after the header",
    "the file is encrypted",
    "trailer has no document ID",
    "cross-reference keyword or subsection header badly separated",
    "stream keyword not followed by CR LF or LF",
    "no catalog",
    "catalog has no XMP metadata stream",
    "the metadata stream is filtered",
    "XMP has no pdfaid:part 2",
    "XMP has no pdfaid:conformance B",
    "Info /Title does not match XMP dc:title",
    "Info /Author does not match XMP dc:creator",
    "Info /Subject does not match XMP dc:description",
    "Info /Keywords does not match XMP pdf:Keywords",
    "Info /Creator does not match XMP xmp:CreatorTool",
    "Info /Producer does not match XMP pdf:Producer",
    "Info /CreationDate does not match XMP xmp:CreateDate",
    "Info /ModDate does not match XMP xmp:ModifyDate",
    "no PDF/A output intent with an ICC profile",
    "catalog has /AA",
    "document scripts present",
    "XFA forms present",
    "NeedAppearances is true",
    "/Perms holds keys other than UR3 and DocMDP",
    // The object and content rules, in byte order.
    "/AA additional actions present",
    "LZW-compressed inline image",
    "LZW-compressed stream present",
    "TrueType font with glyph names outside the glyph list",
    "Type 3 glyphs use resources their font does not hold",
    "attachment dictionary without /F and /UF",
    "embedded file that is not PDF/A-1 or PDF/A-2",
    "external stream data present",
    "forbidden action present",
    "graphics states nested deeper than 28",
    "image with Alternates/OPI",
    "image with Interpolate true",
    "integer outside the 32-bit range",
    "name is not valid UTF-8",
    "name longer than 127 bytes",
    "overprint mode 1 with ICC-based CMYK",
    "real number beyond the implementation limits",
    "string longer than 32767 bytes",
    "transfer function in a graphics state",
};
constexpr size_t kFontsRank = std::size(kFixedTexts);
constexpr size_t kCMapsRank = kFontsRank + 1;
// One rank for all page findings; among themselves they are ordered by page number.
constexpr size_t kPageRank = kCMapsRank + 1;

// What may follow "page N: ". The order in this list means nothing, since one page's findings come
// annotation by annotation.
constexpr std::string_view kPageTexts[] = {
    "forbidden annotation 3D",        "forbidden annotation Sound",        "forbidden annotation Movie",
    "forbidden annotation Screen",    "forbidden annotation RichMedia",    "widget annotation with an action",
    "annotation flags (print must be on, hidden off)", "annotation without appearance", "appearance has more than /N"};

// Where a finding belongs: first by rank, then by page within the page rank. The defaults put it
// before or level with everything else.
struct Kind {
  size_t rank = 0;
  long page = 0;  // page findings only
};

// The finding's place in the report, nullopt when it is no text the checker gives.
std::optional<Kind> kind_of(const std::string& finding) {
  // Fixed texts must match in full, and the index in the table is the rank. A changed wording in
  // the checker therefore shows up as an unknown finding.
  for (size_t i = 0; i < std::size(kFixedTexts); ++i) {
    if (finding == kFixedTexts[i]) return Kind{i, 0};
  }
  // Only the beginning is fixed here, as the names after the colon depend on the file. The same
  // goes for the CMaps below.
  if (finding.starts_with("fonts not embedded: ")) return Kind{kFontsRank, 0};
  if (finding.starts_with("CMaps neither embedded nor predefined: ")) return Kind{kCMapsRank, 0};
  if (!finding.starts_with("page ")) return std::nullopt;
  // "page " has five characters, so the number starts at 5. In "page 12: ..." the colon is at 7
  // and substr(5, 2) gives "12". A colon at 5 means that there is no number.
  const size_t colon = finding.find(": ");
  if (colon == std::string::npos || colon == 5) return std::nullopt;
  const std::string number = finding.substr(5, colon - 5);
  // Lets only digits through to std::stol, which would also take a sign or leading blanks. all_of
  // is true for an empty string, so the test for a colon at 5 has to come before it.
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  // Steps over the colon and the blank after it. The view points into `finding`, which outlives
  // it.
  const std::string_view rest = std::string_view(finding).substr(colon + 2);
  if (std::find(std::begin(kPageTexts), std::end(kPageTexts), rest) == std::end(kPageTexts)) return std::nullopt;
  const long page = std::stol(number);
  // Pages are counted from 1, so "page 0" is no text of the checker either.
  return page >= 1 ? std::optional<Kind>(Kind{kPageRank, page}) : std::nullopt;
}

// What is wrong with one file's report; empty when nothing is.
std::string report_faults(const Findings& findings) {
  // Collects every fault instead of stopping at the first, so that one run shows all that is wrong
  // with a report.
  std::string faults;
  std::set<std::string> seen;
  // Starts at rank 0 and page 0, so the first finding can never be out of order.
  Kind last;
  for (size_t i = 0; i < findings.size(); ++i) {
    const std::string& f = findings[i];
    const std::optional<Kind> kind = kind_of(f);
    if (!kind) {
      faults += " unknown finding '" + f + "';";
      // An unknown text has no rank, so it takes no part in the order check and `last` stays at
      // the known finding before it.
      continue;
    }
    // insert says false in `second` when the text was there already. Page findings are left out,
    // and never enter the set, because two annotations on one page may rightly give the same line.
    if (kind->rank != kPageRank && !seen.insert(f).second) faults += " '" + f + "' twice;";
    // Equal ranks are fine, a step back is not. Page 3 followed by page 2 is caught by the page
    // numbers; a page finding followed by the fonts line is caught by the ranks, 44 < 46.
    if (kind->rank < last.rank || (kind->rank == kPageRank && kind->page < last.page))
      faults += " '" + f + "' out of order;";
    // Without a catalog there is nothing for the later rules to look at, so this text has to be
    // the last one.
    if (f == "no catalog" && i + 1 != findings.size()) faults += " findings after 'no catalog';";
    // Moves on even after a finding that was out of order, so each finding is compared with the
    // known one before it, not with the highest rank so far.
    last = *kind;
  }
  return faults;
}

// Beside the build's programs: the folder holding CMakeCache.txt above this one.
fs::path artefact_dir() {
  // The environment variable wins, unless it is unset or empty.
  if (const char* dir = std::getenv("KX_TEST_ARTEFACTS"); dir && *dir) return dir;
  std::error_code ec;
  // Climbs from the folder of the running program towards the root, where has_relative_path turns
  // false. A program /b/tests/t is looked up in /b/tests, then in /b. If the link cannot be read,
  // ec is set and the loop does not start, which leaves the temporary folder below.
  for (fs::path at = fs::read_symlink("/proc/self/exe", ec).parent_path(); !ec && at.has_relative_path();
       at = at.parent_path()) {
    if (fs::exists(at / "CMakeCache.txt")) return at / "artefacts";
  }
  return fs::temp_directory_path() / "kx-artefacts";
}

// Checks the shape of each report, not whether its findings are right: known texts, in order,
// without repeats. The table it writes can be compared between two runs to see which files
// changed.
TEST(PdfaCorpusSweep, EveryUnencryptedFileGivesAWellFormedReport) {
  const auto start = std::chrono::steady_clock::now();
  std::string tsv;
  int checked = 0, unopened = 0, passing = 0;
  for (const CorpusFile& f : kx::testing::corpus_manifest()) {
    // Encrypted files may need a password, which the check has no parameter for. Leaving them out
    // also allows the test further down that no report mentions encryption.
    if (f.encrypted) continue;
    SCOPED_TRACE(f.path);
    const std::string path = f.full_path().string();
    std::string error;
    const std::optional<Findings> findings = check(path, error);
    if (!findings) {
      // Only a file that cannot be opened fails the call, and it says why.
      EXPECT_FALSE(error.empty());
      // A second opinion on the null result: it is accepted only if kx_open refuses the file as
      // well. The document is closed before the verdict, so one that did open is not leaked.
      KxDocument* doc = nullptr;
      const int status = kx_open(path.c_str(), nullptr, &doc);
      kx_close(doc);
      EXPECT_NE(status, 0) << "kx_open opens it, yet the check gives NULL: " << error;
      // Keeps a line for the file, with the reason in brackets, so that the table still covers
      // every file visited.
      tsv += f.path + "\t(not opened: " + error + ")\n";
      ++unopened;
      continue;
    }
    ++checked;
    // Adds 1 for an empty report and 0 otherwise.
    passing += findings->empty();
    // Compared with an empty string so that a failure prints the faults themselves, with the whole
    // report beside them.
    EXPECT_EQ(report_faults(*findings), "") << joined(*findings);
    // The manifest's encryption column comes from pdfinfo.
    EXPECT_EQ(std::count(findings->begin(), findings->end(), "the file is encrypted"), 0);
    // A file that passes gets its path and an empty second column.
    tsv += f.path + "\t" + joined(*findings) + "\n";
  }
  const fs::path dir = artefact_dir();
  fs::create_directories(dir);
  // Written under another name in the same folder and then renamed over the old table. The rename
  // replaces it in one step, so a run that breaks off while writing leaves the previous table
  // whole.
  const fs::path out = dir / "pdfa-check-corpus.tsv", partial = dir / "pdfa-check-corpus.tsv.partial";
  kx::testing::write_file(partial, tsv);
  fs::rename(partial, out);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "checked " << checked << " files (" << passing << " with no finding), " << unopened
            << " not opened, in " << seconds << " s; report in " << out.string() << "\n";
}

// ---- Ghostscript's PDF/A-2 output ----

// The metadata findings tools we did not write give (pdfinfo, and the
// packet through python's xml.etree), one a line, in the checker's texts.
std::string independent_read_script() {
  // The script gets the path of a PDF and prints its findings one a line. Its wording has to stay
  // equal to the checker's, as the two are compared as plain strings.
  return (kx::testing::source_dir() / "scripts" / "pdfa_metadata_read.py").string();
}

// Picks the findings the script can speak about. The rest, such as fonts or the output intent, has
// no counterpart there and would look unconfirmed. "Info /" covers the eight comparisons of Info
// entries with the packet.
bool is_metadata_finding(const std::string& f) {
  return f.starts_with("XMP has no ") || f.starts_with("Info /") || f == "catalog has no XMP metadata stream";
}

// Files of different producers. gs falls back to a plain PDF, without
// pdfaid, for the Korean form (a CIDFont uses CID 0): findings to confirm.
const char* const kGhostscriptInputs[] = {
    "pdf20examples/pdf20-utf8-test.pdf",                                // written by hand: UTF-8 text strings
    "py-pdf-samples/008-reportlab-inline-image/inline-image.pdf",       // ReportLab
    "pdfjs/bug1001080.pdf",                                             // PScript5 through an older Ghostscript
    "pdfminer/font-size-test.pdf",                                      // Word through macOS Quartz
    "pdfcpu/samples/form/demo/korean.pdf",                              // pdfcpu form; gs falls back (CID 0)
    "pdf-lib/sample_form.pdf",                                          // InDesign through Adobe PDF Library
    "pdfjs/cid_cff.pdf",                                                // CorelDRAW
    "openpreserve/pdfCabinetOfHorrors/text_only_fontsNotEmbedded.pdf",  // Word through Distiller
    "py-pdf-samples/010-pdflatex-forms/pdflatex-forms.pdf",             // pdfTeX
};

std::optional<fs::path> srgb_profile() {
  // Takes the first profile that exists, in this order; with neither present the test is skipped,
  // since the output intent needs an ICC file.
  for (const char* candidate : {"/usr/share/color/icc/ghostscript/srgb.icc", "/usr/share/color/icc/sRGB.icc"}) {
    if (fs::exists(candidate)) return fs::path(candidate);
  }
  return std::nullopt;
}

TEST(PdfaGhostscriptOutput, MetadataFindingsAgreeWithAnIndependentRead) {
  // gs makes the files and the other two do the independent read. On a machine without one of them
  // there is nothing to compare, so the test is skipped and does not fail.
  for (const char* tool : {"gs", "pdfinfo", "python3"}) {
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::optional<fs::path> profile = srgb_profile();
  if (!profile) GTEST_SKIP() << "no sRGB profile for the output intent";
  const TempDir dir;
  // The output intent as a prefix: Debian's PDFA_def.ps would also set the
  // title, hiding the Info entry compared here.
  const fs::path intent = dir.file("intent.ps");
  // The pdfmarks build on one another: the stream object is created, given /N 3 for the three
  // components of RGB and filled from the profile; then the intent dictionary is created and
  // pointed at the stream; last, the catalog is pointed at the intent. An object has to be defined
  // before a later line can name it.
  kx::testing::write_file(
      intent, "[/_objdef {icc_PDFA} /type /stream /OBJ pdfmark\n[{icc_PDFA} << /N 3 >> /PUT pdfmark\n[{icc_PDFA} (" +
                  profile->string() +
                  ") (r) file /PUT pdfmark\n[/_objdef {OutputIntent_PDFA} /type /dict /OBJ pdfmark\n"
                  "[{OutputIntent_PDFA} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {icc_PDFA} "
                  "/OutputConditionIdentifier (sRGB) >> /PUT pdfmark\n"
                  "[{Catalog} << /OutputIntents [ {OutputIntent_PDFA} ] >> /PUT pdfmark\n");
  int metadata_findings = 0;
  for (const char* file : kGhostscriptInputs) {
    SCOPED_TRACE(file);
    const fs::path in = kx::testing::corpus_dir() / file;
    // A missing input ends the whole test as skipped, not just this round of the loop.
    if (!fs::exists(in)) GTEST_SKIP() << file << " is not in the corpus";
    // The outputs share one folder and are told apart by the input's stem, so two inputs with the
    // same file name would overwrite each other.
    const std::string out = dir.file(fs::path(file).stem().string() + ".pdfa.pdf").string();
    // The colours are converted to RGB to agree with the sRGB intent. Policy 1 makes gs leave out
    // what PDF/A forbids and carry on. intent.ps opens the profile itself, which gs refuses by
    // default, hence the explicit read permission. It is named before the input, so its pdfmarks
    // are in place when the pages follow.
    const auto gs = kx::testing::run_tool({"gs", "-dPDFA=2", "-dBATCH", "-dNOPAUSE", "-dQUIET",
                                           "-sColorConversionStrategy=RGB", "-sDEVICE=pdfwrite",
                                           "-dPDFACompatibilityPolicy=1", "--permit-file-read=" + profile->string(),
                                           "-o", out, intent.string(), in.string()});
    // The output file is looked for as well as the exit code, since everything after this reads
    // it.
    ASSERT_TRUE(gs && gs->exit_code == 0 && fs::exists(out)) << "gs failed";
    std::string error;
    const std::optional<Findings> ours = check(out, error);
    ASSERT_TRUE(ours) << error;
    const auto read = kx::testing::run_tool({"python3", independent_read_script(), out});
    ASSERT_TRUE(read && read->exit_code == 0) << "the independent read failed";
    // Sets on both sides, because the order of the script's lines is of no interest here.
    std::set<std::string> theirs;
    // Unlike the split in check, this one drops empty lines, so the line feed that ends the
    // script's output adds no finding: "a\n" gives just "a".
    for (size_t at = 0; at < read->out.size();) {
      const size_t end = std::min(read->out.find('\n', at), read->out.size());
      if (end > at) theirs.insert(read->out.substr(at, end - at));
      at = end + 1;
    }
    std::set<std::string> our_metadata;
    for (const std::string& f : *ours) {
      if (is_metadata_finding(f)) our_metadata.insert(f);
    }
    // The two directions are checked apart, so that a failure says which side stands alone: here a
    // finding only the checker has, below one only the script has.
    for (const std::string& f : our_metadata) {
      EXPECT_TRUE(theirs.count(f)) << "not confirmed by the independent read: " << f;
    }
    for (const std::string& f : theirs) {
      EXPECT_TRUE(our_metadata.count(f)) << "the independent read finds what we do not: " << f;
    }
    metadata_findings += static_cast<int>(our_metadata.size());
    // Prints the full report, including the findings that were not compared, so the log shows how
    // far each output is from passing.
    std::cout << file << "\t" << joined(*ours) << "\n";
  }
  // The total tells whether the comparison had anything to bite on: with 0, both sides agreed only
  // on finding nothing.
  std::cout << metadata_findings << " metadata findings, each held against the independent read\n";
}

}  // namespace
}  // namespace kx::capi_pdfa_corpus_test
