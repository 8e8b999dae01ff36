// Page count, sizes, boxes, rotation, bounds and the display transform of
// every corpus file through the C interface, compared with poppler's
// pdfinfo -box. Files run in parallel, pdfinfo once per file.
#include <gtest/gtest.h>
#include <kxengine.h>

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

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "page_test_support.h"

namespace page_corpus_test {
namespace {

using kx::capi_page_test::OwnedDoc;
using kx::testing::CorpusFile;

// Files this engine reads differently from pdfinfo, by what differs
// ("count", "open", "size", "boxes", "rotation", "display").
struct Exception {
  // The path must equal the manifest's path exactly, and the kind must equal a key that compare()
  // writes.
  const char* path;
  const char* what;
  const char* why;
};
// An entry excuses its kind of difference for the whole file, not for one page. It has to be met
// in each run, or the test fails at its end.
constexpr Exception kExceptions[] = {
    {"qpdf/job-json-encrypt-128.pdf", "size",
     "page 14 has /UserUnit 1.5, which scales the shown page; pdfinfo prints the size in plain points"},
};

// What the C interface says about one page. The boxes are indexed by box number, 0 for MediaBox to
// 4 for ArtBox, the same numbers box_number() gives for pdfinfo's names.
struct PageFacts {
  float width = 0, height = 0;
  KxRect boxes[5] = {};
  KxRect bounds = {};
  KxMatrix ctm = {};
  int rotation = 0;
};

// What pdfinfo printed about one page. A line it did not print stays absent and is not mistaken
// for a size or rotation of zero.
struct ToolPage {
  std::optional<std::pair<double, double>> size;
  std::optional<int> rotation;
  std::map<int, KxRect> boxes;  // by box number
};

// Filled by a single worker, first by read_ours() and then by read_tool(), and read by the main
// thread after the workers are joined.
struct FileResult {
  bool skipped = false;
  std::string open_error;
  int count = 0;
  std::vector<PageFacts> pages;
  bool tool_ok = false;
  std::optional<int> tool_count;
  std::map<int, ToolPage> tool_pages;  // one-based
};

// An empty password of ours is handed to the engine as NULL. The other member holds whole pdfinfo
// arguments, ready to be put into its command line.
struct Password {
  std::string ours;
  std::vector<std::string> pdfinfo;
};

// No value means the file cannot be opened here and is skipped. "owner:abc" gives "abc" for the
// engine and "-opw abc" for pdfinfo, 6 being the length of "owner:". Other text is taken as a user
// password.
std::optional<Password> password_of(const CorpusFile& f) {
  const std::string& p = f.password;
  if (p == "unknown" || p == "pubkey-cert") return std::nullopt;
  if (p == "-" || p == "(none)") return Password{};
  if (p.rfind("owner:", 0) == 0) return Password{p.substr(6), {"-opw", p.substr(6)}};
  return Password{p, {"-upw", p}};
}

int box_number(const std::string& name) {
  static const char* const kNames[] = {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};
  for (int i = 0; i < 5; ++i) {
    if (name == kNames[i]) return i;
  }
  return -1;
}

// Each line is tried against the formats in turn and counts only if all its fields were read. A
// space in a format matches any run of blanks, so pdfinfo's padding does not matter: "Page    3
// size:  612 x 792 pts" sets the size of page 3.
void parse_pdfinfo(const std::string& out, FileResult& r) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    int page = 0, count = 0, rot = 0;
    // Room for the 15 letters the format below allows and the closing zero.
    char kind[16] = {};
    double a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(line.c_str(), "Pages: %d", &count) == 1) {
      r.tool_count = count;
    } else if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &a, &b) == 3) {
      r.tool_pages[page].size = std::make_pair(a, b);
    } else if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rot) == 2) {
      r.tool_pages[page].rotation = rot;
    } else if (std::sscanf(line.c_str(), "Page %d %15[A-Za-z]: %lf %lf %lf %lf", &page, kind, &a, &b, &c, &d) == 6) {
      const int which = box_number(kind);
      if (which >= 0) {
        r.tool_pages[page].boxes[which] =
            KxRect{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d)};
      }
    }
  }
}

// Stops at the first page that fails and leaves the reason in open_error, in which case compare()
// reports nothing else for the file.
void read_ours(const CorpusFile& f, const Password& pw, FileResult& r) {
  KxDocument* raw = nullptr;
  if (kx_open(f.full_path().c_str(), pw.ours.empty() ? nullptr : pw.ours.c_str(), &raw) != 0) {
    r.open_error = kx_last_error();
    return;
  }
  OwnedDoc doc(raw);
  r.count = kx_doc_page_count(doc.get());
  for (int i = 0; i < r.count; ++i) {
    PageFacts p;
    bool ok = kx_doc_page_size(doc.get(), i, &p.width, &p.height) == 0;
    for (int which = 0; which < 5; ++which) ok = ok && kx_doc_page_box(doc.get(), i, which, &p.boxes[which]) == 0;
    ok = ok && kx_doc_page_bounds(doc.get(), i, &p.bounds) == 0 && kx_doc_page_ctm(doc.get(), i, &p.ctm) == 0;
    p.rotation = kx_doc_page_rotation(doc.get(), i);
    // The rotation call has no separate error value, since 0 is also a valid rotation, so the last
    // error text is checked as well.
    if (!ok || std::string(kx_last_error()) != "") {
      r.open_error = "page " + std::to_string(i + 1) + ": " + kx_last_error();
      return;
    }
    r.pages.push_back(p);
  }
}

// Has to run after read_ours(), whose page count sets the last page asked for. If the engine could
// not open the file the count is 0, and page 1 is asked for instead.
void read_tool(const CorpusFile& f, const Password& pw, FileResult& r) {
  std::vector<std::string> argv = {"pdfinfo", "-box", "-f", "1", "-l", std::to_string(std::max(r.count, 1))};
  argv.insert(argv.end(), pw.pdfinfo.begin(), pw.pdfinfo.end());
  argv.push_back(f.full_path().string());
  auto out = kx::testing::run_tool(argv);
  // Leaves tool_ok false, which keeps the file out of the comparison whatever the engine made of
  // it.
  if (!out || out->exit_code != 0) return;
  r.tool_ok = true;
  parse_pdfinfo(out->out, r);
}

// pdfinfo prints boxes with two decimals and sizes with six digits.
bool close(double ours, double tool) { return std::fabs(ours - tool) <= 0.0051 + std::fabs(tool) * 1e-5; }
// Corner by corner with the tolerance above: at 612 the values may differ by 0.0051 + 0.00612,
// about 0.011 points.
bool close(const KxRect& a, const KxRect& b) {
  return close(a.x0, b.x0) && close(a.y0, b.y0) && close(a.x1, b.x1) && close(a.y1, b.y1);
}

std::string text(const KxRect& r) {
  std::ostringstream s;
  s << "(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
  return s.str();
}

// The page point each rotation shows at the display origin.
KxPoint shown_top_left(const KxRect& crop, int rotation) {
  // Page space has y going up, so an unrotated page shows its upper left corner (x0, y1) at the
  // origin. A quarter turn clockwise brings the lower left corner (x0, y0) there.
  switch (rotation) {
    case 90: return {crop.x0, crop.y0};
    case 180: return {crop.x1, crop.y0};
    case 270: return {crop.x1, crop.y1};
    default: return {crop.x0, crop.y1};
  }
}

// Differences by kind, the first page of each kind only.
std::map<std::string, std::string> compare(const FileResult& r) {
  std::map<std::string, std::string> diffs;
  if (!r.open_error.empty()) {
    diffs["open"] = r.open_error;
    return diffs;
  }
  // An absent count compares unequal to any number, so pdfinfo printing none is a difference too.
  if (r.tool_count != r.count) {
    diffs["count"] = "pdfinfo " + (r.tool_count ? std::to_string(*r.tool_count) : "none") + ", ours " +
                     std::to_string(r.count);
  }
  for (int i = 0; i < static_cast<int>(r.pages.size()); ++i) {
    const PageFacts& p = r.pages[i];
    auto found = r.tool_pages.find(i + 1);
    // pdfinfo prints nothing for pages it cannot load.
    if (found == r.tool_pages.end() || found->second.boxes.size() != 5 || !found->second.size) continue;
    // From here the box lookups with at() cannot throw: box_number() gives 0 to 4 only, and five
    // entries were just required.
    const ToolPage& t = found->second;
    const std::string where = "page " + std::to_string(i + 1) + ": ";
    if (!diffs.count("rotation") && t.rotation != p.rotation) {
      diffs["rotation"] = where + "pdfinfo " + std::to_string(t.rotation.value_or(-1)) + ", ours " +
                          std::to_string(p.rotation);
    }
    // The condition also ends the loop at the first box that differs, so later boxes do not
    // overwrite the message.
    for (int which = 0; which < 5 && !diffs.count("boxes"); ++which) {
      if (!close(p.boxes[which], t.boxes.at(which))) {
        diffs["boxes"] = where + "box " + std::to_string(which) + " pdfinfo " + text(t.boxes.at(which)) +
                         ", ours " + text(p.boxes[which]);
      }
    }
    // pdfinfo's size is the crop box's, before rotation.
    const bool turned = p.rotation == 90 || p.rotation == 270;
    // The engine's size is that of the page as shown. A crop box of 500 x 700 turned by 90 is 700
    // x 500 for the engine, so pdfinfo's two numbers are swapped first.
    const double tool_w = turned ? t.size->second : t.size->first;
    const double tool_h = turned ? t.size->first : t.size->second;
    if (!diffs.count("size") && (!close(p.width, tool_w) || !close(p.height, tool_h))) {
      diffs["size"] = where + "pdfinfo " + std::to_string(tool_w) + " x " + std::to_string(tool_h) + ", ours " +
                      std::to_string(p.width) + " x " + std::to_string(p.height);
    }
    // The bounds are the shown page, and the display transform brings its
    // corners back to the crop box corners the rotation shows there.
    const KxRect shown{0, 0, p.width, p.height};
    // pdfinfo's crop box, not the engine's, so the transform is held against an outside value.
    const KxRect crop = t.boxes.at(1);
    const KxPoint origin = kx_transform_point(&p.ctm, KxPoint{0, 0});
    const KxPoint far = kx_transform_point(&p.ctm, KxPoint{p.width, p.height});
    const KxPoint expected_origin = shown_top_left(crop, p.rotation);
    // The opposite corner, by mirroring through the middle of the box: for a crop box 50 50 550
    // 750 and origin (50, 50) it is (550, 750).
    const KxPoint expected_far{crop.x0 + crop.x1 - expected_origin.x, crop.y0 + crop.y1 - expected_origin.y};
    if (!diffs.count("display") &&
        (!close(p.bounds, shown) || !close(origin.x, expected_origin.x) || !close(origin.y, expected_origin.y) ||
         !close(far.x, expected_far.x) || !close(far.y, expected_far.y))) {
      diffs["display"] = where + "bounds " + text(p.bounds) + ", display origin at (" + std::to_string(origin.x) +
                         ", " + std::to_string(origin.y) + "), far corner at (" + std::to_string(far.x) + ", " +
                         std::to_string(far.y) + ") of crop box " + text(crop);
    }
  }
  return diffs;
}

TEST(PageCorpus, GeometryEqualsPdfinfo) {
  if (!kx::testing::have_tool("pdfinfo")) GTEST_SKIP() << "pdfinfo missing";
  const auto& files = kx::testing::corpus_manifest();
  // Sized before the threads start, so each worker writes to its own elements without a lock and
  // nothing moves in memory.
  std::vector<FileResult> results(files.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // fetch_add hands each index to one worker. The counter runs past the end once per worker,
    // which ends its loop.
    for (size_t i; (i = next.fetch_add(1)) < files.size();) {
      auto pw = password_of(files[i]);
      if (!pw) {
        results[i].skipped = true;
        continue;
      }
      read_ours(files[i], *pw, results[i]);
      read_tool(files[i], *pw, results[i]);
    }
  };
  std::vector<std::thread> threads;
  // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound. The
  // upper one limits how many pdfinfo processes run at once.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
  // No result may be read before this. All comparing and reporting happens afterwards, on the main
  // thread.
  for (auto& t : threads) t.join();

  std::set<std::pair<std::string, std::string>> excused_seen;
  size_t compared = 0, pages = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const FileResult& r = results[i];
    // Only files pdfinfo reads are compared; the engine may read more.
    if (r.skipped || !r.tool_ok) continue;
    SCOPED_TRACE(files[i].path);
    ++compared;
    pages += r.pages.size();
    for (const auto& [what, detail] : compare(r)) {
      const Exception* excuse = nullptr;
      for (const Exception& e : kExceptions) {
        if (files[i].path == e.path && what == e.what) excuse = &e;
      }
      if (excuse) {
        excused_seen.insert({excuse->path, excuse->what});
        continue;
      }
      // Does not end the test, so one run lists the differences of all files.
      ADD_FAILURE() << what << ": " << detail;
    }
  }
  for (const Exception& e : kExceptions) {
    // Fails when the difference is gone, and also when the file was skipped or pdfinfo could not
    // read it, so the list cannot keep entries that no longer apply.
    EXPECT_TRUE(excused_seen.count({e.path, e.what})) << "stale exception: " << e.path << " " << e.what;
  }
  // Guards against a run that passes because pdfinfo failed on nearly everything.
  EXPECT_GT(compared, 300u);
  std::printf("compared %zu files, %zu pages\n", compared, pages);
}

}  // namespace
}  // namespace page_corpus_test
