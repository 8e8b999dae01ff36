// Page count, page order, boxes, rotation and user unit of every corpus
// file, compared with qpdf (--show-npages, --show-pages) and poppler's
// pdfinfo -box. Each tool runs once per file, files in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using kx::testing::CorpusFile;

// Files where this engine deliberately reads pages differently from the
// tools, by what differs.
struct Exception {
  // An entry applies when the path equals the manifest's path and `what` equals a key that
  // compare() produces; `why` is for the reader.
  const char* path;
  const char* what;  // "count", "pdfinfo count", "order", "boxes", "rotation", "user unit"
  const char* why;
};
// One entry excuses one kind of difference in one file, so "count" does not cover "pdfinfo count".
// An entry whose difference no longer appears fails the test and has to be removed.
constexpr Exception kExceptions[] = {
    {"openpreserve/pdf-handbuilt-test-corpus/T02-02_001_no-page-tree-node.pdf", "count",
     "no page tree node: the search for page objects finds the one page; qpdf reports 0, pdfinfo fails"},
    {"openpreserve/pdf-handbuilt-test-corpus/T02-01_003_document-catalog-indirecte-pages-reference-missing.pdf",
     "count", "the catalog's /Pages object is missing: the search for page objects finds the one page"},
    {"openpreserve/pdf-handbuilt-test-corpus/T02-02_008_page-tree-node-no-count.pdf", "count",
     "the root has /Kids but no /Count: the walk follows /Kids; qpdf takes the missing /Count as 0"},
    {"pyhanko/broken-objstream1.pdf", "count",
     "the root node sits in a broken object stream: the search for page objects finds the page"},
    {"pdf-lib/invalid_root_ref.pdf", "count",
     "the catalog has no usable /Pages: the search for page objects finds the page"},
    {"pdfjs/issue15590.pdf", "count",
     "/Pages names a dictionary without /Kids whose /Type is not /Pages: it is taken as the one page"},
    {"pdfjs/issue9105_other.pdf", "count",
     "the root has /Kids with a direct page dictionary but no /Count: the walk lists it; qpdf counts 0"},
    {"qpdf/xref-compressed-in-compressed.pdf", "order",
     "/Kids lists page 13 0 R twice: we list that object twice where qpdf copies the repeat into a new object"},
};

// Holds what is compared of a page, so that the document can be released once read_ours returns.
struct PageFacts {
  Rect media;
  Rect crop;
  int32_t rotation = 0;
  float user_unit = 1;
  // Empty for a page that is not an object of its own, such as a dictionary written inside /Kids.
  std::optional<ObjRef> reference;
  // True when the key is present, whatever its value, so that unusable values are checked against
  // qpdf too.
  bool has_user_unit_key = false;
};

// The maps use pdfinfo's page numbers, which start at 1. A page that pdfinfo did not print has no
// entry.
struct ToolBoxes {
  std::optional<uint64_t> pages;
  std::map<int, Rect> media, crop;
  std::map<int, int> rotation;
};

// Filled by a single worker thread and read after all of them have been joined. An empty
// qpdf_count or pdfinfo means that the tool gave nothing usable, and compare() then leaves out the
// checks that need it.
struct FileResult {
  std::string skipped;  // why, when the file is not compared
  std::string open_error;
  uint64_t count = 0;
  std::vector<PageFacts> pages;
  std::optional<uint64_t> qpdf_count;
  std::vector<std::string> qpdf_refs;  // "3 0 R" per page, when qpdf listed them
  std::optional<ToolBoxes> pdfinfo;
  // The raw /UserUnit value qpdf shows for each page that has one, by index.
  std::map<size_t, std::string> qpdf_user_units;
};

// The password our open takes, and the tools' arguments for it.
struct Password {
  std::string ours;
  std::vector<std::string> qpdf, pdfinfo;
};

// No value means the file is skipped, while an empty Password means it opens without one.
// "owner:abc" gives "abc" to our open, --password=abc to qpdf and -opw abc to pdfinfo; other text
// goes to pdfinfo as the user password, with -upw.
std::optional<Password> password_of(const CorpusFile& f) {
  const std::string& p = f.password;
  if (p == "unknown" || p == "pubkey-cert") return std::nullopt;
  if (p == "-" || p == "(none)") return Password{};
  if (p.rfind("owner:", 0) == 0) {
    const std::string owner = p.substr(6);
    return Password{owner, {"--password=" + owner}, {"-opw", owner}};
  }
  return Password{p, {"--password=" + p}, {"-upw", p}};
}

// Tries three line formats in turn and ignores lines that match none. A blank in a sscanf format
// matches any run of spaces, so pdfinfo's column padding does not matter.
ToolBoxes parse_pdfinfo(const std::string& out) {
  ToolBoxes boxes;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    int page = 0;
    char kind[16] = {};
    double a = 0, b = 0, c = 0, d = 0;
    int rot = 0;
    unsigned long long count = 0;
    if (std::sscanf(line.c_str(), "Pages: %llu", &count) == 1) {
      boxes.pages = count;
    } else if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rot) == 2) {
      // A box line cannot end up here: "Page 1 MediaBox:" fails at the word "rot" after one
      // conversion, where two are required.
      boxes.rotation[page] = rot;
    } else if (std::sscanf(line.c_str(), "Page %d %15[A-Za-z]: %lf %lf %lf %lf", &page, kind, &a, &b, &c, &d) == 6) {
      // %15 leaves room for the terminator in kind[16]. Boxes of other names parse as well and are
      // dropped by the two comparisons below.
      const Rect r{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d)};
      if (std::string_view(kind) == "MediaBox") boxes.media[page] = r;
      if (std::string_view(kind) == "CropBox") boxes.crop[page] = r;
    }
  }
  return boxes;
}

// qpdf --show-npages --show-pages: the count, then "page N: num gen R" lines.
void parse_qpdf_pages(const std::string& out, FileResult& r) {
  std::istringstream in(out);
  std::string line;
  if (!std::getline(in, line)) return;
  try {
    // stoull throws when the first line is not a number. The count then stays empty, which turns
    // off both the count and the order comparison.
    r.qpdf_count = std::stoull(line);
  } catch (...) {
    return;
  }
  while (std::getline(in, line)) {
    // "page 1: 3 0 R" yields "3 0 R"; lines that do not start with "page " are passed over.
    if (line.rfind("page ", 0) != 0) continue;
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) r.qpdf_refs.push_back(line.substr(colon + 2));
  }
}

// The value after /UserUnit in qpdf's text of an object.
std::string user_unit_text(const std::string& shown) {
  // The key and its blank are 10 characters, hence at + 10. From "/UserUnit 2.5 >>" the result is
  // "2.5", and without the key it is empty.
  const size_t at = shown.find("/UserUnit ");
  if (at == std::string::npos) return "";
  size_t end = shown.find_first_of(" />]\n", at + 10);
  std::string value = shown.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10);
  // A reference: "N G R".
  if (end != std::string::npos && shown.compare(end, 3, " 0 ") == 0 && shown.compare(end + 3, 1, "R") == 0) {
    // Keeps a reference recognisable: "7 0 R" cut to "7" would be taken for a user unit of 7. Only
    // generation 0 is matched.
    value += " 0 R";
  }
  return value;
}

// Any failure ends up in open_error, including a single page that cannot be read; the pages before
// it stay in r.pages.
void read_ours(const CorpusFile& f, const Password& pw, FileResult& r) {
  auto data = FileData::open(f.full_path().string());
  if (!data.ok()) {
    r.open_error = data.error().to_string();
    return;
  }
  auto src = Source::open(std::move(data).value(), pw.ours, Limits{}, false);
  if (!src.ok()) {
    r.open_error = src.error().to_string();
    return;
  }
  DocPtr doc = Document::from_source(std::move(src).value());
  r.count = doc->page_count();
  for (uint64_t i = 0; i < r.count; ++i) {
    auto page = doc->page(i);
    if (!page.ok()) {
      r.open_error = "page " + std::to_string(i + 1) + ": " + page.error().to_string();
      return;
    }
    r.pages.push_back(PageFacts{page->media_box, page->crop_box, page->rotation, page->user_unit, page->reference,
                                page->dict.get("UserUnit") != nullptr});
  }
}

// Has to run after read_ours, whose page count sets pdfinfo's range and whose pages tell which
// objects to ask qpdf for.
void read_tools(const CorpusFile& f, const Password& pw, FileResult& r) {
  const std::string path = f.full_path().string();
  std::vector<std::string> qpdf = {"qpdf", "--show-npages", "--show-pages"};
  qpdf.insert(qpdf.end(), pw.qpdf.begin(), pw.qpdf.end());
  qpdf.push_back(path);
  // qpdf exits with 3 when it succeeded with warnings, and its listing is still usable then.
  if (auto out = kx::testing::run_tool(qpdf); out && (out->exit_code == 0 || out->exit_code == 3)) {
    parse_qpdf_pages(out->out, r);
  }
  if (r.count > 0) {
    // The range makes pdfinfo print a numbered line for each page's boxes and rotation, which is
    // the form parse_pdfinfo reads.
    std::vector<std::string> pdfinfo = {"pdfinfo", "-box", "-f", "1", "-l", std::to_string(r.count)};
    pdfinfo.insert(pdfinfo.end(), pw.pdfinfo.begin(), pw.pdfinfo.end());
    pdfinfo.push_back(path);
    if (auto out = kx::testing::run_tool(pdfinfo); out && out->exit_code == 0) r.pdfinfo = parse_pdfinfo(out->out);
  }
  // Pages with a /UserUnit are rare: qpdf shows each such page object.
  for (size_t i = 0; i < r.pages.size(); ++i) {
    const PageFacts& p = r.pages[i];
    // qpdf shows an object by its number, so a page without a reference cannot be looked up.
    if (!p.has_user_unit_key || !p.reference) continue;
    std::vector<std::string> show = {"qpdf", "--show-object=" + std::to_string(p.reference->num) + "," +
                                                 std::to_string(p.reference->gen)};
    show.insert(show.end(), pw.qpdf.begin(), pw.qpdf.end());
    show.push_back(path);
    if (auto out = kx::testing::run_tool(show)) r.qpdf_user_units[i] = user_unit_text(out->out);
  }
}

// The user unit a raw value gives: a number in (0, 1000), else 1.
float expected_user_unit(const std::string& raw) {
  char* end = nullptr;
  const double v = std::strtod(raw.c_str(), &end);
  // strtod must consume the whole text: "2.5" gives 2.5, while "7 0 R" stops after the 7 and gives
  // 1. The bound keeps the cast to float within range, as converting a larger double is undefined.
  // Zero and 1000 lie outside the open range below and also give 1.
  if (raw.empty() || end != raw.c_str() + raw.size() || !std::isfinite(v) || std::fabs(v) > 3e38) return 1;
  const float u = static_cast<float>(v);
  return u > 0 && u < 1000 ? u : 1;
}

// Rounding to two decimals is off by up to 0.005, and the allowance is slightly more. The part
// that grows with the value covers float precision: at 10000 it adds 0.01.
bool near(const Rect& a, const Rect& b) {
  // pdfinfo prints two decimals.
  auto close = [](float x, float y) { return std::fabs(x - y) <= 0.0051f + std::fabs(y) * 1e-6f; };
  return close(a.x0, b.x0) && close(a.y0, b.y0) && close(a.x1, b.x1) && close(a.y1, b.y1);
}

std::string text(const Rect& r) {
  std::ostringstream s;
  s << r;
  return s.str();
}

// Written the way qpdf lists pages, so the two compare as text. "direct" equals no such reference
// and therefore shows as an order difference.
std::string ref_text(const std::optional<ObjRef>& r) {
  return r ? std::to_string(r->num) + " " + std::to_string(r->gen) + " R" : "direct";
}

// Differences by kind: "count" (against qpdf), "pdfinfo count", "order",
// "boxes", "rotation", "user unit".
std::map<std::string, std::string> compare(const FileResult& r) {
  // Holds one message per kind of difference, and is empty when the file agrees with the tools.
  std::map<std::string, std::string> diffs;
  if (r.qpdf_count && *r.qpdf_count != r.count) {
    diffs["count"] = "qpdf " + std::to_string(*r.qpdf_count) + ", ours " + std::to_string(r.count);
  }
  // The lists are compared by index, so all lengths must agree first; with differing counts every
  // page after the first gap would seem out of order.
  if (r.qpdf_count && r.qpdf_refs.size() == *r.qpdf_count && r.qpdf_refs.size() == r.pages.size()) {
    for (size_t i = 0; i < r.pages.size(); ++i) {
      if (ref_text(r.pages[i].reference) != r.qpdf_refs[i]) {
        diffs["order"] = "page " + std::to_string(i + 1) + ": qpdf " + r.qpdf_refs[i] + ", ours " +
                         ref_text(r.pages[i].reference);
        break;
      }
    }
  }
  // An optional without a value is unequal to any number, so output lacking a "Pages:" line is
  // reported too, as "none".
  if (r.pdfinfo && r.pdfinfo->pages != r.count) {
    diffs["pdfinfo count"] = "pdfinfo " + (r.pdfinfo->pages ? std::to_string(*r.pdfinfo->pages) : "none") +
                             ", ours " + std::to_string(r.count);
  }
  if (r.pdfinfo) {
    for (size_t i = 0; i < r.pages.size(); ++i) {
      const int n = static_cast<int>(i + 1);
      const PageFacts& p = r.pages[i];
      auto media = r.pdfinfo->media.find(n);
      auto crop = r.pdfinfo->crop.find(n);
      // pdfinfo prints no boxes for pages it cannot load (a loop in the tree, say).
      if (media != r.pdfinfo->media.end() && crop != r.pdfinfo->crop.end() &&
          (!near(p.media, media->second) || !near(p.crop, crop->second))) {
        diffs["boxes"] = "page " + std::to_string(n) + ": pdfinfo " + text(media->second) + " crop " +
                         text(crop->second) + ", ours " + text(p.media) + " crop " + text(p.crop);
        // Leaves the page loop, not just this page: the first differing page is reported and the
        // rotations from here on are not looked at.
        break;
      }
      auto rot = r.pdfinfo->rotation.find(n);
      // Unlike the boxes, a missing rotation line counts as a difference.
      if (rot == r.pdfinfo->rotation.end() || rot->second != p.rotation) {
        diffs["rotation"] = "page " + std::to_string(n) + ": pdfinfo " +
                            (rot == r.pdfinfo->rotation.end() ? std::string("none") : std::to_string(rot->second)) +
                            ", ours " + std::to_string(p.rotation);
        break;
      }
    }
  }
  for (const auto& [i, raw] : r.qpdf_user_units) {
    // Compared without tolerance, so the engine must arrive at exactly the float that the cast
    // gives. The index is valid because read_tools takes it from r.pages.
    if (expected_user_unit(raw) != r.pages[i].user_unit) {
      diffs["user unit"] = "page " + std::to_string(i + 1) + ": qpdf shows " + raw + ", ours " +
                           std::to_string(r.pages[i].user_unit);
    }
  }
  return diffs;
}

TEST(PageCorpus, PagesEqualQpdfAndPdfinfo) {
  if (!kx::testing::have_tool("qpdf") || !kx::testing::have_tool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo missing";
  const auto& files = kx::testing::corpus_manifest();
  // Sized before the threads start, so no element moves while they write.
  std::vector<FileResult> results(files.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // fetch_add hands out each index once, so no two workers touch the same result and no lock is
    // needed. Each worker stops at its first index past the end.
    for (size_t i; (i = next.fetch_add(1)) < files.size();) {
      auto pw = password_of(files[i]);
      if (!pw) {
        results[i].skipped = "password not known";
        continue;
      }
      read_ours(files[i], *pw, results[i]);
      read_tools(files[i], *pw, results[i]);
    }
  };
  std::vector<std::thread> threads;
  // hardware_concurrency may return 0 when the number is unknown; the lower bound then still
  // starts one thread.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();

  std::set<std::pair<std::string, std::string>> excused_seen;
  size_t compared = 0, pages = 0, boxed = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const FileResult& r = results[i];
    if (!r.skipped.empty()) continue;
    SCOPED_TRACE(files[i].path);
    // Files that qpdf reads open for us too.
    if (!r.open_error.empty()) {
      // A file that we cannot open is accepted only if qpdf gave no page count for it either.
      EXPECT_FALSE(r.qpdf_count.has_value()) << "not opened: " << r.open_error;
      continue;
    }
    ++compared;
    pages += r.pages.size();
    if (r.pdfinfo) ++boxed;
    for (const auto& [what, detail] : compare(r)) {
      const Exception* excuse = nullptr;
      for (const Exception& e : kExceptions) {
        if (files[i].path == e.path && what == e.what) excuse = &e;
      }
      if (excuse) {
        // Remembered so that the loop after this one can tell which exceptions still occur.
        excused_seen.insert({excuse->path, excuse->what});
        continue;
      }
      ADD_FAILURE() << what << ": " << detail;
    }
  }
  for (const Exception& e : kExceptions) {
    if (*e.path) {
      // Also fails when the listed file has left the manifest, was skipped or did not open, since
      // its difference was not seen then either.
      EXPECT_TRUE(excused_seen.count({e.path, e.what})) << "stale exception: " << e.path << " " << e.what;
    }
  }
  std::printf("compared %zu files (%zu with pdfinfo boxes), %zu pages\n", compared, boxed, pages);
}

}  // namespace
}  // namespace kx
