// kx_doc_save_pdfa_report over the corpus, one test per file so they run
// side by side: each copy passes our checker and holds up against tools we
// did not write (qpdf, poppler, Python's XML reader): same pages, words and
// pixels as the source, every font embedded, a plain metadata packet saying
// PDF/A-2b, one sRGB output intent, no encryption or attachments, the
// source's first ID kept and a new second one on each save. A file that
// cannot be copied fails with the message the table below expects. Every
// tenth usable file, first pages drawn, by default; KX_PDFA_SAVE_FULL_CORPUS=1
// takes every page of every file (scripts/pdfa-save-corpus-sweep.sh, run
// apart from the suite).
//
// Lines for the sweep's log: "SAVED" a copy made, "FAILED" a file that could
// not be copied with its message, "CHECK <kind>" a check the copy failed,
// "WORDS" a word difference, "RENDER" a page beyond tolerance, "NOTE" a
// check left out and why.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/rasters.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;
using kx::testing::CorpusFile;
using kx::testing::SweptFile;
using kx::testing::JsonValue;
using kx::testing::Raster8;
using kx::testing::run_tool;

bool full_sweep() { return std::getenv("KX_PDFA_SAVE_FULL_CORPUS") != nullptr; }

// The sample stays quick under ASan: few files, their first pages.
constexpr size_t kSampleEvery = 10;
constexpr int kSamplePages = 3;
constexpr uint64_t kSampleMaxBytes = 2'000'000;

// The sRGB profile every copy's output intent carries.
constexpr size_t kProfileBytes = 2524;

// pdftoppm against itself: the copy draws what the source drew, so only
// where an appearance was made or a font re-encoded may pixels move.
constexpr double kSameRendererOffShare = 0.002;
constexpr int kSameRendererFlat = 16;
// pdftoppm against our own drawing of a source with fonts not embedded:
// the two renderers' glyph edges differ at 72 dpi, up to a tenth of the
// pixels on pages of dense small text (TESTING.md).
constexpr double kOtherRendererOffShare = 0.11;
constexpr int kOtherRendererFlat = 32;

// Files that cannot be copied, with the start of their message.
const std::map<std::string, std::string>& expected_failures() {
  static const std::map<std::string, std::string> files = {
      // Not PDF at all: no object to open.
      {"openpreserve/pdf-handbuilt-test-corpus/minimal_test.pdf", "syntax error: no objects found"},
      {"qpdf/bad1.pdf", "syntax error: no objects found"},
      // No document catalog (qpdf cannot find a /Root either): nothing to
      // hang the output intent and metadata on.
      {"openpreserve/pdf-handbuilt-test-corpus/T02-01_001_document-catalog-No-document-catalog.pdf",
       "syntax error: expected catalog dictionary, found null"},
      {"pdfjs/REDHAT-1531897-0.pdf", "syntax error: expected catalog dictionary, found null"},
      {"qpdf/issue-100.pdf", "syntax error: expected catalog dictionary, found null"},
      // Fonts must be embedded: the installed Symbol substitute is CFF,
      // which the embedder does not take.
      {"pdfcpu/testdata/T6.pdf", "font error: these fonts cannot be embedded: Symbol (font error: the substitute font "
                                 "has no TrueType outlines)"},
      {"pdfcpu/testdata/5116.DCT_Filter.pdf",
       "font error: these fonts cannot be embedded: Symbol (font error: the substitute font has no TrueType outlines)"},
      // Fonts must be embedded: a Type0 font without a descendant has no
      // glyphs to embed.
      {"pdfjs/issue12823.pdf",
       "font error: these fonts cannot be embedded: NotoColorEmoji (syntax error: Type0 font without descendant)"},
      // A content stream damaged past its deflate data reads as garbage
      // numbers the copy cannot rewrite (it does not decode), and the copy
      // fails its check.
      {"openpreserve/govdocs1-error-pdfs/error_set_2/219789.pdf",
       "unsupported: the PDF/A copy failed its checks: integer outside the 32-bit range"},
      // The catalog's /AF keeps an attached PDF that claims no PDF/A part.
      {"pdfjs/issue18030.pdf", "unsupported: the PDF/A copy failed its checks: embedded file that is not PDF/A-1 or "
                               "PDF/A-2"},
  };
  return files;
}

// Files whose copy pdftotext reads with other words than the source, and why.
const std::map<std::string, std::string>& word_differences() {
  static const std::map<std::string, std::string> files = {};
  return files;
}

// Files with pages drawn beyond tolerance on purpose, and why.
const std::map<std::string, std::string>& render_differences() {
  static const std::map<std::string, std::string> files = {
      // A CalRGB DefaultRGB: pdftoppm draws it another red once the file
      // has an output intent (mutool draws both alike).
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t04-fail.pdf", "CalRGB drawn against the output intent"},
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t08-pass.pdf", "CalRGB drawn against the output intent"},
      {"bfo-pdfa/pdfa2-6-1-13-bfo-t09-fail.pdf", "CalRGB drawn against the output intent"},
      // Luminosity soft masks over text: pdftoppm draws them otherwise once
      // the file has an output intent (mutool draws source and copy alike,
      // byte for byte).
      {"pdfjs/issue19634.pdf", "soft masks drawn against the output intent"},
      // Annotations without an appearance: pdftoppm draws its own for the
      // source, the copy carries the one the pass made.
      {"pdfcpu/samples/annotations/Annotations.pdf", "generated appearances"},
      {"pdfcpu/samples/annotations/CaretAnnotation.pdf", "generated appearance"},
      {"pdfcpu/samples/annotations/PolygonAnnotation.pdf", "generated appearance"},
      {"pdfcpu/samples/annotations/PopupAnnotation.pdf", "generated appearance"},
      {"py-pdf-samples/024-annotations/annotated_pdf.pdf", "generated appearances"},
      {"pdfjs/issue17904.pdf", "generated appearances"},
      // Transfer functions are removed; the pages using them draw without.
      {"openpreserve/govdocs1-error-pdfs/error_set_2/219789.pdf", "transfer functions removed"},
      // Text in a font the file never defines: we draw it in a fallback,
      // poppler draws nothing, in the source as in the copy.
      {"pdfjs/issue9105_other.pdf", "undefined font"},
      // CJK fonts without a program: the substitute embedded is not the one
      // our renderer picks for the source.
      {"pdfjs/issue14438.pdf", "CJK substitute"},
      // Pages pdftoppm draws 1 x 1 in the source, finding no page size in a
      // tree deeper than it follows or a damaged one; the copy states it.
      {"qpdf/deep-pages.pdf", "page tree poppler cannot follow"},
      {"pdfjs/poppler-742-0-fuzzed.pdf", "page tree poppler cannot follow"},
      // A page of /UserUnit 1.5: our renderer, drawing the source (whose
      // fonts are not embedded), scales it; pdftoppm, drawing the copy, does not.
      {"qpdf/job-json-encrypt-128.pdf", "UserUnit drawn by one renderer only"},
  };
  return files;
}

std::vector<SweptFile> swept_files() {
  return kx::testing::swept_corpus(full_sweep(), kSampleEvery, kSampleMaxBytes, /*owner_passwords=*/true,
                                   /*skip_unreadable=*/false);
}

std::string test_name(const ::testing::TestParamInfo<SweptFile>& info) {
  return kx::testing::swept_file_name(info.index, info.param);
}

// ---- Reading the tools' answers ----

std::multiset<std::string> words_of(const std::string& text) {
  std::multiset<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// The words of `a` not in `b`, as many times as they are missing, at most a few.
std::string missing_words(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
  std::vector<std::string> diff;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(diff));
  std::string out = std::to_string(diff.size());
  for (size_t i = 0; i < std::min<size_t>(diff.size(), 8); ++i) out += " " + diff[i];
  return out;
}

// pdffonts' rows whose "emb" column is not "yes". Long names push the
// columns right, so the row is read from its end: emb sub uni num gen.
std::vector<std::string> unembedded_fonts(const std::string& listing) {
  std::istringstream in(listing);
  std::vector<std::string> out;
  bool rows = false;
  for (std::string line; std::getline(in, line);) {
    if (!rows) {
      rows = line.rfind("----", 0) == 0;
      continue;
    }
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.size() >= 6 && words[words.size() - 5] != "yes") out.push_back(line);
  }
  return out;
}

std::optional<JsonValue> parse_json(const std::string& text) {
  JsonValue value;
  if (!kx::testing::JsonParser(text).parse(value)) return std::nullopt;
  return value;
}

// The objects of `qpdf --json` (key "obj:N G R", value {"value"} or
// {"stream": {"dict"}}) and its trailer.
struct QpdfObjects {
  JsonValue root;
  const JsonValue* objects = nullptr;

  // The dictionary of the object a reference text ("12 0 R") names.
  const JsonValue* dict(const JsonValue* ref) const {
    if (!objects || !ref || ref->kind != JsonValue::String) return nullptr;
    const JsonValue* object = objects->get("obj:" + ref->text);
    if (!object) return nullptr;
    if (const JsonValue* value = object->get("value")) return value;
    const JsonValue* stream = object->get("stream");
    return stream ? stream->get("dict") : nullptr;
  }
  const JsonValue* trailer() const {
    const JsonValue* t = objects ? objects->get("trailer") : nullptr;
    return t ? t->get("value") : nullptr;
  }
};

std::optional<QpdfObjects> qpdf_objects(const std::string& path, const std::string& password) {
  const auto out = run_tool({"qpdf", "--json", "--json-key=qpdf", "--json-stream-data=none",
                             "--password=" + password, path});
  if (!out || (out->exit_code != 0 && out->exit_code != 3)) return std::nullopt;
  std::optional<JsonValue> root = parse_json(out->out);
  const JsonValue* qpdf = root ? root->get("qpdf") : nullptr;
  if (!qpdf || qpdf->items.size() < 2) return std::nullopt;
  QpdfObjects result{std::move(*root)};
  result.objects = &result.root.get("qpdf")->items[1];
  return result;
}

// The trailer's /ID item as qpdf writes strings ("b:<hex>" or "u:<text>");
// empty when there is none.
std::string id_item(const QpdfObjects& q, size_t index) {
  const JsonValue* trailer = q.trailer();
  const JsonValue* id = trailer ? trailer->get("/ID") : nullptr;
  if (!id || id->items.size() <= index || id->items[index].kind != JsonValue::String) return "";
  return id->items[index].text;
}

std::string poppler_password(const SweptFile& f) {
  return f.file->password.rfind("owner:", 0) == 0 ? "-opw" : "-upw";
}

// The crop boxes of pages first..last drawn by pdftoppm at 72 dpi, in page order;
// nothing when it fails.
std::optional<std::vector<Raster8>> pdftoppm_pages(const fs::path& pdf, const std::string& password_flag,
                                                   const std::string& password, int first, int last,
                                                   const fs::path& dir) {
  fs::create_directories(dir);
  std::vector<std::string> argv{"pdftoppm", "-cropbox", "-r", "72", "-f", std::to_string(first),
                                "-l",       std::to_string(last)};
  if (!password.empty()) argv.insert(argv.end(), {password_flag, password});
  argv.insert(argv.end(), {pdf.string(), (dir / "p").string()});
  const auto out = run_tool(argv);
  if (!out || out->exit_code != 0) return std::nullopt;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // numbered with zeros in front
  std::vector<Raster8> pages;
  for (const fs::path& file : files) {
    std::optional<Raster8> page = kx::testing::read_pnm(kx::testing::read_file(file));
    if (!page) return std::nullopt;
    pages.push_back(std::move(*page));
  }
  return pages;
}

// Both cut to the size they share when the renderers round the page size a
// pixel apart.
void common_size(Raster8& a, Raster8& b) {
  const uint32_t w = std::min(a.width, b.width), h = std::min(a.height, b.height);
  if (a.width - w > 1 || b.width - w > 1 || a.height - h > 1 || b.height - h > 1) return;
  a = crop(a, {0, 0, w, h});
  b = crop(b, {0, 0, w, h});
}

// ---- The test ----

class PdfaSaveCorpus : public ::testing::TestWithParam<SweptFile> {
 protected:
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdftotext", "pdftoppm", "pdffonts", "pdfinfo", "pdfdetach", "python3"}) {
      if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }

  const SweptFile& file() const { return GetParam(); }
  const std::string& name() const { return file().file->path; }
  std::string source() const { return file().file->full_path().string(); }

  // A check the copy failed, logged for the sweep.
  void failed(std::string_view kind, const std::string& detail) {
    std::cout << "CHECK " << kind << " " << name() << ": " << detail << "\n";
    ADD_FAILURE() << name() << ": " << kind << ": " << detail;
  }

  std::string tool_text(std::vector<std::string> argv, const std::string& pdf, bool with_password,
                        const std::string& password_flag) {
    if (with_password && !file().password.empty()) argv.insert(argv.end(), {password_flag, file().password});
    argv.push_back(pdf);
    const auto out = run_tool(argv);
    return out && out->exit_code == 0 ? out->out : "(failed)";
  }
  std::string qpdf_text(const std::string& option, const std::string& pdf) {
    return tool_text({"qpdf", option}, pdf, false, "");
  }

  int qpdf_check(const std::string& pdf, bool with_password) {
    std::vector<std::string> argv{"qpdf", "--check"};
    if (with_password) argv.push_back("--password=" + file().password);
    argv.push_back(pdf);
    const auto out = run_tool(argv);
    return out ? out->exit_code : -1;
  }

  void expect_structure(const std::string& copy) {
    if (const std::string findings = take_text(kx_pdfa_check_file(copy.c_str())); !findings.empty())
      failed("pdfa", findings);
    // Warnings (3) only where the source has warnings or worse, errors (2)
    // only where it has them too: damaged content streams are copied as
    // they are.
    if (const int saved = qpdf_check(copy, false); saved != 0) {
      const int original = qpdf_check(source(), true);
      if ((saved != 2 && saved != 3) || original == 0 || (saved == 2 && original != 2))
        failed("qpdf", "--check exits " + std::to_string(saved) + ", source " + std::to_string(original));
    }
    const std::string pages = tool_text({"qpdf", "--show-npages", "--password=" + file().password}, source(), false, "");
    if (const std::string got = qpdf_text("--show-npages", copy); got != pages && pages != "(failed)")
      failed("pages", "copy " + got + " source " + pages);
    if (qpdf_text("--show-encryption", copy).find("File is not encrypted") == std::string::npos)
      failed("encryption", "qpdf does not say the copy is not encrypted");
    if (const std::string list = tool_text({"pdfdetach", "-list"}, copy, false, "");
        list.rfind("0 embedded files", 0) != 0)
      failed("attachments", list);
    if (const std::vector<std::string> fonts = unembedded_fonts(tool_text({"pdffonts"}, copy, false, ""));
        !fonts.empty())
      failed("fonts", fonts.front());
    // pdfinfo refuses a file without pages, so the independent read has
    // nothing to go by there; our checker has read the packet above.
    if (qpdf_text("--show-npages", copy) == "0\n") {
      std::cout << "NOTE " << name() << ": no pages: pdfinfo reads no metadata\n";
      return;
    }
    const fs::path script = kx::testing::source_dir() / "scripts" / "pdfa_metadata_read.py";
    if (const std::string findings = tool_text({"python3", script.string()}, copy, false, "");
        findings.find_first_not_of("\n") != std::string::npos)
      failed("metadata", findings);
  }

  // The packet stored plain, one output intent with the sRGB profile, the
  // source's first ID kept and the second new on each save.
  void expect_catalog_and_ids(const std::string& copy, const std::string& again) {
    const std::optional<QpdfObjects> q = qpdf_objects(copy, "");
    if (!q) return failed("json", "qpdf --json of the copy does not parse");
    const JsonValue* trailer = q->trailer();
    const JsonValue* catalog = trailer ? q->dict(trailer->get("/Root")) : nullptr;
    if (!catalog) return failed("json", "no catalog in qpdf --json");
    const JsonValue* packet = q->dict(catalog->get("/Metadata"));
    if (!packet) failed("metadata", "no /Metadata stream");
    else if (packet->get("/Filter")) failed("metadata", "the packet is filtered");
    const JsonValue* intents = catalog->get("/OutputIntents");
    if (!intents || intents->items.size() != 1) {
      failed("intent", "not exactly one output intent");
    } else {
      const JsonValue* intent = intents->items[0].kind == JsonValue::Object ? &intents->items[0]
                                                                           : q->dict(&intents->items[0]);
      const JsonValue* profile = intent ? intent->get("/DestOutputProfile") : nullptr;
      const std::string number = profile && profile->kind == JsonValue::String
                                     ? profile->text.substr(0, profile->text.find(' '))
                                     : "0";
      const auto data = run_tool({"qpdf", "--show-object=" + number, "--filtered-stream-data", copy});
      if (!data || data->exit_code != 0 || data->out.size() != kProfileBytes)
        failed("intent", "profile object " + number + " of " + std::to_string(data ? data->out.size() : 0) + " bytes");
    }
    const std::optional<QpdfObjects> second = qpdf_objects(again, "");
    if (!second) return failed("json", "qpdf --json of the second copy does not parse");
    if (id_item(*q, 1).empty() || id_item(*q, 1) == id_item(*second, 1))
      failed("id", "the second ID is not new on each save: " + id_item(*q, 1));
    const std::optional<QpdfObjects> original = qpdf_objects(source(), file().password);
    if (!original) {
      std::cout << "NOTE " << name() << ": qpdf does not read the source: first ID not compared\n";
      return;
    }
    const std::string first = id_item(*original, 0);
    if (first.empty() || first == "b:" || first == "u:") {
      if (id_item(*q, 0).empty()) failed("id", "no first ID");
      return;
    }
    if (id_item(*q, 0) != first) failed("id", "first ID " + id_item(*q, 0) + ", source " + first);
  }

  // A filter bomb's page keeps pdftotext and pdftoppm busy for many minutes
  // and gigabytes, on the source as on the copy, which keeps the bomb.
  bool peers_cannot_read() const {
    if (name() != "pdfjs/bomb_giant.pdf") return false;
    std::cout << "NOTE " << name() << ": a filter bomb: words and pages not compared\n";
    return true;
  }

  void expect_words(const std::string& copy) {
    if (peers_cannot_read()) return;
    const std::string pw_flag = poppler_password(file());
    const std::string source_text = tool_text({"pdftotext", "-q"}, source(), true, pw_flag);
    if (source_text == "(failed)") {
      std::cout << "NOTE " << name() << ": pdftotext fails on the source: words not compared\n";
      return;
    }
    const std::multiset<std::string> before = words_of(source_text);
    const std::multiset<std::string> after = words_of(tool_text({"pdftotext", "-q"}, copy, false, ""));
    const auto listed = word_differences().find(name());
    if (before == after) {
      if (listed != word_differences().end()) failed("words", "listed as differing, yet the words are the same");
      return;
    }
    std::cout << "WORDS " << name() << ": lost " << missing_words(before, after) << "; gained "
              << missing_words(after, before) << "\n";
    if (listed == word_differences().end()) failed("words", "lost " + missing_words(before, after) + "; gained " +
                                                                missing_words(after, before));
  }

  // Pages with fonts not embedded in the source are held against our own
  // drawing of it, since pdftoppm substitutes other fonts than those the
  // copy embeds; DeviceCMYK pages by their size only.
  void expect_pages(KxDocument* doc, const std::string& copy, const fs::path& dir, bool cmyk) {
    if (peers_cannot_read()) return;
    const int pages = kx_doc_page_count(doc);
    const int last = full_sweep() ? pages : std::min(pages, kSamplePages);
    if (last <= 0) return;
    const std::string pw_flag = poppler_password(file());
    const auto before = pdftoppm_pages(source(), pw_flag, file().password, 1, last, dir / "source");
    const auto after = pdftoppm_pages(copy, "", "", 1, last, dir / "copy");
    if (!after || (before && after->size() != before->size())) return failed("render", "pdftoppm fails on the copy");
    if (!before) std::cout << "NOTE " << name() << ": pdftoppm fails on the source: pages held against ours\n";
    const bool fonts_missing =
        !unembedded_fonts(tool_text({"pdffonts"}, source(), true, pw_flag)).empty() || !before;
    const bool listed = render_differences().count(name()) != 0;
    int beyond = 0;
    for (int page = 0; page < static_cast<int>(after->size()); ++page) {
      Raster8 ours = (*after)[page];
      const bool page_fonts_missing =
          !before || (fonts_missing && !unembedded_fonts(tool_text({"pdffonts", "-f", std::to_string(page + 1), "-l",
                                                                    std::to_string(page + 1)},
                                                                   source(), true, pw_flag))
                                             .empty());
      std::optional<Raster8> reference;
      if (page_fonts_missing) {
        KxPixmap pix{};
        if (kx_render_page(doc, page, 1.0f, 0, &pix) == 0) reference = raster_of(pix);
        kx_free_pixmap(&pix);
        if (!reference) {
          std::cout << "NOTE " << name() << " page " << page + 1 << ": not drawn by us: " << kx_last_error() << "\n";
          continue;
        }
      } else {
        reference = (*before)[page];
      }
      common_size(ours, *reference);
      const std::string where = " page " + std::to_string(page + 1);
      if (ours.width != reference->width || ours.height != reference->height) {
        const std::string sizes = where + " size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) +
                                  ", source " + std::to_string(reference->width) + "x" +
                                  std::to_string(reference->height);
        ++beyond;
        std::cout << "RENDER " << name() << sizes << (listed ? " (listed)" : "") << "\n";
        if (!listed) failed("render", sizes);
        continue;
      }
      if (cmyk) continue;
      const kx::testing::PixelDiff diff = kx::testing::compare_rasters(ours, *reference);
      const double share = page_fonts_missing ? kOtherRendererOffShare : kSameRendererOffShare;
      const int flat = page_fonts_missing ? kOtherRendererFlat : kSameRendererFlat;
      std::cout << "PAGE " << name() << where << (page_fonts_missing ? " ours" : " pdftoppm") << " off "
                << diff.off_share << " flat " << diff.max_flat << "\n";
      if (diff.off_share <= share && diff.max_flat <= flat) continue;
      ++beyond;
      std::cout << "RENDER " << name() << where << (page_fonts_missing ? " ours" : " pdftoppm") << " off "
                << diff.off_share << " flat " << diff.max_flat << (listed ? " (listed)" : "") << "\n";
      if (!listed)
        failed("render", where + " off " + std::to_string(diff.off_share) + " flat " + std::to_string(diff.max_flat));
    }
    if (listed && beyond == 0 && last == pages) failed("render", "listed as differing, yet every page is within tolerance");
  }
};

TEST_P(PdfaSaveCorpus, TheCopyKeepsTheDocumentAndPassesIndependentChecks) {
  kx::testing::TempDir dir;
  const std::string copy = dir.file("copy.pdf").string(), again = dir.file("again.pdf").string();
  const auto expected = expected_failures().find(name());
  KxDocument* raw = nullptr;
  const char* password = file().password.empty() ? nullptr : file().password.c_str();
  int status = kx_open(source().c_str(), password, &raw);
  OwnedDoc doc(raw);
  char* report = nullptr;
  if (status == 0) status = kx_doc_save_pdfa_report(doc.get(), copy.c_str(), nullptr, &report);
  if (status != 0) {
    const std::string message = last_error();
    std::cout << "FAILED " << name() << ": " << status << " " << message << "\n";
    ASSERT_NE(expected, expected_failures().end()) << name() << ": " << message;
    EXPECT_EQ(message.substr(0, expected->second.size()), expected->second) << name();
    EXPECT_FALSE(fs::exists(copy));
    return;
  }
  const std::string lines = take_text(report);
  ASSERT_EQ(expected, expected_failures().end()) << name() << " was expected to fail: " << expected->second;
  std::cout << "SAVED " << name() << "\n";
  ASSERT_EQ(kx_doc_save_pdfa(doc.get(), again.c_str(), nullptr), 0) << name() << ": " << last_error();
  expect_structure(copy);
  expect_catalog_and_ids(copy, again);
  expect_words(copy);
  expect_pages(doc.get(), copy, dir.path(), lines.find("added an ICC colour space for DeviceCMYK") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, PdfaSaveCorpus, ::testing::ValuesIn(swept_files()), test_name);

}  // namespace
}  // namespace kx::capi_test
