// Pages whose stamps draw nothing but paths: the build leaves those
// appearances for the first reader of the ruling lines, and every result
// (text, characters, blocks, order, lines, tables, form-field candidates)
// must equal that of a build that runs them at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/text/appearance_rulings.h"
#include "kx/text/form_candidates.h"
#include "kx/text/page_text_build.h"
#include "kx/text/table_detection.h"

namespace kx::text {
namespace {

using kx::testing::hex_stream_object;

// F1 resolves to object 10, which stamped_page defines in every document. A stamp or form that
// shows text names these resources itself, through its own stream dictionary.
constexpr const char* kFontResources = "/Resources << /Font << /F1 10 0 R >> >>";

// `entries` goes into the annotation dictionary (a "/F 2", say) and `appearance_dict` into the
// form stream's dictionary (a "/Matrix" or "/Resources").
struct Stamp {
  std::string appearance;
  std::string entries;          // more annotation entries
  std::string appearance_dict;  // more appearance stream entries
};

// One 600 x 800 page showing `content` with Helvetica as F1 (object 10),
// its stamps covering the whole page (objects 20, 21 on), each appearance's
// box the page unless its entries say otherwise.
DocPtr stamped_page(std::string_view content, const std::vector<Stamp>& stamps, std::string_view objects = "",
                    const Limits& limits = Limits{}) {
  std::string annots, annot_objects;
  for (size_t i = 0; i < stamps.size(); ++i) {
    // Each stamp takes two object numbers, the annotation and then its appearance: the third stamp
    // is object 24 with appearance 25. Five stamps fit before the numbers reach 30, which
    // text_form uses.
    const uint32_t n = 20 + 2 * static_cast<uint32_t>(i);
    annots += std::to_string(n) + " 0 R ";
    annot_objects += "{{object " + std::to_string(n) + " 0}} << /Type /Annot /Subtype /Stamp " + stamps[i].entries +
                     " /Rect [0 0 600 800] /AP << /N " + std::to_string(n + 1) + " 0 R >> >> endobj\n";
    // The page-sized box is added only when the case brings none, so the dictionary never holds
    // the key twice. With /Matrix [0.5 0 0 0.5 0 0] a case gives 1200 x 1600, which the matrix
    // brings back to 600 x 800.
    const std::string box = stamps[i].appearance_dict.find("/BBox") == std::string::npos ? "/BBox [0 0 600 800] " : "";
    annot_objects += hex_stream_object(n + 1, stamps[i].appearance,
                                       "/Type /XObject /Subtype /Form " + box + stamps[i].appearance_dict);
  }
  const std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R " +
      std::string(kFontResources) + " /Annots [" + annots + "] >> endobj\n" + hex_stream_object(4, content) +
      "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n" +
      annot_objects + std::string(objects) + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::document_of_bytes(kx::testing::PdfFixture::from_template(text).bytes, limits);
}

// Annotations are on in both modes and only the deferral differs, so a difference between two
// builds of one document comes from the deferral.
TextOptions options_deferring(bool defer) {
  TextOptions options;
  options.annotations = 1;
  options.defer_path_appearances = defer ? 1 : 0;
  return options;
}

// Each call has its own font cache, so the build under test and its reference share nothing but
// the document. A failed build is recorded as a test failure and gives an empty layout, and the
// caller's comparisons still run.
TextLayout build(const DocPtr& doc, bool defer) {
  auto hidden = std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(*doc));
  Result<TextLayout> layout = build_text_layout(doc, std::make_shared<FontCache>(), hidden, 0, options_deferring(defer));
  EXPECT_TRUE(layout.ok());
  return layout.ok() ? std::move(layout).value() : TextLayout{};
}

// The appearances the page pass left unrun, and the operators it counted.
std::pair<size_t, uint64_t> deferred_and_operators(const DocPtr& doc) {
  // The pass is run directly because build() returns neither the deferred list nor the
  // interpreter's count. No hidden groups are passed: the documents made here declare no optional
  // content.
  TextInterpreter interp(doc, std::make_shared<FontCache>(), nullptr);
  Result<Page> page = doc->page(0);
  EXPECT_TRUE(page.ok());
  if (!page) return {0, 0};
  Result<PagePassOutput> out = run_page_pass(interp, *page, options_deferring(true), true);
  EXPECT_TRUE(out.ok());
  // The count is read after the pass has run; before it there would be nothing charged to compare.
  return {out ? out->deferred.size() : 0, interp.op_count()};
}

// The reference count for deferred_and_operators. If the page cannot be opened both return 0 and
// would agree, but the other function has recorded the failure by then.
uint64_t operators_run_at_once(const DocPtr& doc) {
  TextInterpreter interp(doc, std::make_shared<FontCache>(), nullptr);
  Result<Page> page = doc->page(0);
  if (!page) return 0;
  (void)run_page_pass(interp, *page, options_deferring(false), true);
  return interp.op_count();
}

std::string page_text(const TextLayout& layout) {
  std::string out;
  for (const TextBlock& b : layout.blocks) out += b.text() + "\n";
  return out;
}

// Coordinates are compared exactly and by index, with no tolerance: deferral may change neither a
// value nor the order. The ASSERT leaves only this function, so a caller goes on with its other
// comparisons.
void expect_same_rects(std::span<const Rect> a, std::span<const Rect> b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(a[i].x0 == b[i].x0 && a[i].y0 == b[i].y0 && a[i].x1 == b[i].x1 && a[i].y1 == b[i].y1)
        << what << " " << i;
  }
}

// Everything a reader of the page can see, compared field by field.
void expect_same_layout(const TextLayout& got, const TextLayout& want, const std::string& why) {
  EXPECT_EQ(page_text(got), page_text(want)) << why;
  // The size checks here and below are ASSERTs because the loops index both layouts with the same
  // counters.
  ASSERT_EQ(got.blocks.size(), want.blocks.size()) << why;
  for (size_t b = 0; b < got.blocks.size(); ++b) {
    ASSERT_EQ(got.blocks[b].lines.size(), want.blocks[b].lines.size()) << why;
    EXPECT_EQ(got.blocks[b].sequence, want.blocks[b].sequence) << why;
    for (size_t l = 0; l < got.blocks[b].lines.size(); ++l) {
      const auto& gc = got.blocks[b].lines[l].chars;
      const auto& wc = want.blocks[b].lines[l].chars;
      ASSERT_EQ(gc.size(), wc.size()) << why;
      for (size_t c = 0; c < gc.size(); ++c) {
        EXPECT_EQ(gc[c].c, wc[c].c) << why;
        EXPECT_EQ(gc[c].flags, wc[c].flags) << why;
        EXPECT_EQ(gc[c].color, wc[c].color) << why;
        // A span of one element lets a single box go through the same exact comparison as a list.
        expect_same_rects(std::span(&gc[c].bbox, 1), std::span(&wc[c].bbox, 1), why + ": character box");
      }
    }
  }
  EXPECT_EQ(reading_order(got), reading_order(want)) << why;
  // A deferring build has to produce its ruling lines by this call at the latest. The order counts
  // too: lines of a deferred stamp must stand where they would if it had run before the stamps
  // that follow it.
  expect_same_rects(got.rulings.lines(), want.rulings.lines(), why + ": ruling lines");
  const std::vector<Table>& gt = got.tables();
  const std::vector<Table>& wt = want.tables();
  ASSERT_EQ(gt.size(), wt.size()) << why;
  for (size_t t = 0; t < gt.size(); ++t) {
    EXPECT_EQ(gt[t].rows, wt[t].rows) << why;
    EXPECT_EQ(gt[t].cols, wt[t].cols) << why;
    EXPECT_EQ(gt[t].bbox, wt[t].bbox) << why;
    ASSERT_EQ(gt[t].cells.size(), wt[t].cells.size()) << why;
    for (size_t c = 0; c < gt[t].cells.size(); ++c) EXPECT_EQ(gt[t].cells[c].text, wt[t].cells[c].text) << why;
  }
  const std::vector<FormCandidate> gf = detect_form_candidates(got);
  const std::vector<FormCandidate> wf = detect_form_candidates(want);
  ASSERT_EQ(gf.size(), wf.size()) << why;
  for (size_t f = 0; f < gf.size(); ++f) {
    EXPECT_EQ(gf[f].label, wf[f].label) << why;
    EXPECT_EQ(gf[f].kind, wf[f].kind) << why;
    EXPECT_EQ(gf[f].rect, wf[f].rect) << why;
  }
}

// Words in the cells of a 3 x 3 grid whose columns start at x = 100, 200,
// 300 and whose rows start at y = 700, 680, 660 (upwards), and the grid's
// lines stroked half a unit wide (in coordinates `scale` times the page's).
const char kGridWords[] =
    "BT /F1 10 Tf 110 685 Td (Name) Tj 100 0 Td (Qty) Tj 100 0 Td (Price) Tj "
    "-200 -20 Td (Apples) Tj 100 0 Td (4) Tj 100 0 Td (1.20) Tj "
    "-200 -20 Td (Pears) Tj 100 0 Td (6) Tj 100 0 Td (2.10) Tj ET";
// Four horizontal and four vertical lines in one path with a single S. The pen width is scaled
// like the coordinates: at scale 2 the line end 400 is written as 800 and the width as 1, and a
// matrix of 0.5 restores 400 and 0.5.
std::string grid_lines(int scale = 1) {
  std::string out = std::to_string(0.5 * scale) + " w ";
  const auto at = [scale](int v) { return std::to_string(v * scale) + " "; };
  for (int y : {700, 680, 660, 640}) out += at(100) + at(y) + "m " + at(400) + at(y) + "l ";
  for (int x : {100, 200, 300, 400}) out += at(x) + at(640) + "m " + at(x) + at(700) + "l ";
  return out + "S";
}

// Form XObject 30, showing a word.
std::string text_form() {
  // The word has its baseline at 420, well below the grid, which spans 640 to 700, so it does not
  // fall into a table cell.
  return hex_stream_object(30, "BT /F1 10 Tf 100 420 Td (inner) Tj ET",
                           "/Type /XObject /Subtype /Form /BBox [0 0 600 800] " + std::string(kFontResources));
}

// Each case is built both ways from one document, and then the page pass is repeated alone to
// count what it deferred. Without that count a build that never deferred anything would pass every
// comparison.
TEST(StampRulings, SameResultsAsRunningEveryAppearance) {
  struct Case {
    const char* why;
    std::string content;
    std::vector<Stamp> stamps;
    std::string objects;
    // How many appearances the pass must leave unrun. It is 0 where a stamp has to run at once and
    // also where it is hidden, since then there is nothing to leave.
    size_t deferred;
  };
  const Case cases[] = {
      {"a stamp drawing the ruled grid of the page's table", kGridWords, {{grid_lines(), "", ""}}, "", 1},
      {"the grid drawn through the appearance's matrix",
       kGridWords,
       {{grid_lines(2), "", "/BBox [0 0 1200 1600] /Matrix [0.5 0 0 0.5 0 0]"}},
       "",
       1},
      {"a stamp underlining a label: a form field",
       "BT /F1 10 Tf 100 500 Td (Name:) Tj ET",
       {{"0.5 w 140 498 m 320 498 l S", "", ""}},
       "",
       1},
      {"a stamp with text of its own",
       kGridWords,
       {{"BT /F1 10 Tf 100 400 Td (stamped) Tj ET " + grid_lines(), "", kFontResources}},
       "",
       0},
      {"a stamp whose form XObject holds text",
       kGridWords,
       {{"/X1 Do " + grid_lines(), "", "/Resources << /XObject << /X1 30 0 R >> >>"}},
       text_form(),
       0},
      {"a hidden stamp", kGridWords, {{grid_lines(), "/F 2", ""}}, "", 0},
      {"path-only stamps on both sides of one with text, after the page's own line",
       std::string(kGridWords) + " 0.5 w 50 100 m 550 100 l S",
       {{"1 w 100 700 m 400 700 l 100 640 m 400 640 l S", "", ""},
        {"BT /F1 10 Tf 100 300 Td (between) Tj ET 0.5 w 100 680 m 400 680 l S", "", kFontResources},
        {"[3 2] 0 d 0 0 600 800 re W n 0.5 w 100 660 m 400 660 l "
         "100 640 m 100 700 l 200 640 m 200 700 l 300 640 m 300 700 l 400 640 m 400 700 l S",
         "", ""}},
       "",
       2},
      {"a path left open runs, and so does the stamp that paints it",
       kGridWords,
       {{"100 700 m 400 700 l", "", ""}, {grid_lines(), "", ""}},
       "",
       0},
      {"thin filled bars, one under a white fill",
       kGridWords,
       {{"0 0 1 rg 100 699.5 300 1 re f 1 g 100 679.5 300 1 re f", "", ""}},
       "",
       1},
  };
  for (const Case& c : cases) {
    const DocPtr doc = stamped_page(c.content, c.stamps, c.objects);
    const TextLayout deferred = build(doc, true);
    const TextLayout at_once = build(doc, false);
    expect_same_layout(deferred, at_once, c.why);
    const auto [kept, operators] = deferred_and_operators(doc);
    EXPECT_EQ(kept, c.deferred) << c.why;
    EXPECT_EQ(operators, operators_run_at_once(doc)) << c.why << ": the budget is charged the same";
  }
  // The cases find what they were made for.
  EXPECT_EQ(build(stamped_page(kGridWords, {{grid_lines(), "", ""}}), true).tables().size(), 1u);
  // Two layouts without any field would also compare equal, so the underline case is checked to
  // give one.
  EXPECT_FALSE(
      detect_form_candidates(build(stamped_page("BT /F1 10 Tf 100 500 Td (Name:) Tj ET",
                                                {{"0.5 w 140 498 m 320 498 l S", "", ""}}),
                                   true))
          .empty());
}

TEST(StampRulings, OperatorBudgetStopsWhereItAlwaysStopped) {
  // The page shows one word (5 operators); a path-only stamp of thin bars;
  // then a stamp of three words, each shown by its own Tj.
  const std::string bars = [] {
    std::string out;
    // Twenty bars 200 wide and 1 high, their lower edges at 300, 303 and so on up to 357. Each
    // costs two operators, re and f.
    for (int i = 0; i < 20; ++i) out += "100 " + std::to_string(300 + 3 * i) + " 200 1 re f ";
    return out;
  }();
  const std::string words = "BT /F1 10 Tf 100 200 Td (first) Tj 0 -12 Td (second) Tj 0 -12 Td (third) Tj ET";
  const std::vector<Stamp> stamps = {{bars, "", ""}, {words, "", kFontResources}};
  // BT, Tf, Td, Tj and ET.
  const uint64_t page_ops = 5;
  // What the bars stamp is charged in full: a fixed cost for the nested run, a share for its
  // length in bytes, and its operators. A change to how the interpreter charges a nested run has
  // to be repeated here, or the budgets below stop in other places.
  const uint64_t bars_cost = TextInterpreter::kNestedRunCost + bars.size() / TextInterpreter::kBytesPerOperator +
                             path_only_operators(as_bytes(bars)).value_or(0);
  // Only the cost of entering the words stamp. Its operators are added in the cases: the 4th is
  // the Tj of "first", and the 9th is the closing ET.
  const uint64_t words_entry = TextInterpreter::kNestedRunCost + words.size() / TextInterpreter::kBytesPerOperator;
  struct Case {
    uint64_t budget;
    const char* text;  // what the words stamp shows
    size_t deferred;
    const char* why;
  };
  // In the first case half the bars' cost is left, too little for the whole stamp, so it may not
  // be deferred. In the others the bars are paid for in full, and the remainder decides how many
  // words appear.
  const Case cases[] = {
      {page_ops + bars_cost / 2, "", 0, "exhausted inside the bars: they run and stop"},
      {page_ops + bars_cost + words_entry + 4, "first", 1, "exhausted inside the words"},
      {page_ops + bars_cost + words_entry + 9, "first second third", 1, "just enough"},
  };
  for (const Case& c : cases) {
    Limits limits;
    // The limit travels with the document, so both builds and both counting passes below work
    // under the same budget.
    limits.operator_limit = c.budget;
    const DocPtr doc = stamped_page("BT /F1 10 Tf 100 700 Td (page) Tj ET", stamps, "", limits);
    const TextLayout deferred = build(doc, true);
    expect_same_layout(deferred, build(doc, false), c.why);
    std::string shown;
    for (const TextBlock& b : deferred.blocks) {
      for (const TextLine& l : b.lines) {
        // The expected texts leave out the page's own word, so the flag test has to pick out the
        // stamp's lines. The check for an empty line comes first because chars[0] is read after
        // it.
        if (!l.chars.empty() && (l.chars[0].flags & 4)) shown += (shown.empty() ? "" : " ") + l.text();
      }
    }
    EXPECT_EQ(shown, c.text) << c.why;
    const auto [kept, operators] = deferred_and_operators(doc);
    EXPECT_EQ(kept, c.deferred) << c.why;
    // The counts must agree even when the budget runs out partway.
    EXPECT_EQ(operators, operators_run_at_once(doc)) << c.why;
  }
}

TEST(StampRulings, FoundOnceForConcurrentReadersAndCopies) {
  const DocPtr doc = stamped_page(kGridWords, {{grid_lines(), "", ""}});
  const TextLayout want = build(doc, false);
  // Nothing may read this layout's lines before the threads start, or they would find the list
  // ready and the test would not exercise concurrent first reads.
  const TextLayout layout = build(doc, true);
  const TextLayout copy = layout;  // before the lines are found: finds its own
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed. The elements are read after the joins.
  std::vector<const std::vector<Rect>*> seen(4);
  std::vector<std::thread> readers;
  // The index is captured by value because the loop goes on changing it while the threads run.
  for (size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = &layout.rulings.lines(); });
  for (std::thread& t : readers) t.join();
  for (const auto* lines : seen) EXPECT_EQ(lines, seen[0]) << "one list for every reader";
  expect_same_rects(*seen[0], want.rulings.lines(), "concurrent readers");
  expect_same_rects(copy.rulings.lines(), want.rulings.lines(), "a copy");
  EXPECT_EQ(want.rulings.lines().size(), 8u) << "the grid's eight strokes";
}

}  // namespace
}  // namespace kx::text
