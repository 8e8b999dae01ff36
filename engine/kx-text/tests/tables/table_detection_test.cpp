// Tables from ruling lines and from text aligned in columns, on pages made
// by hand: boundaries, merged cells, the text that adds or removes
// boundaries, the limits, and the layout's once-kept table list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kx/testing/heap_hooks.h"
#include "kx/text/table_detection.h"
#include "page_builder.h"

namespace kx::text {
namespace {

using testing::PageBuilder;

std::vector<std::string> texts(const Table& t) {
  std::vector<std::string> out;
  for (const TableCell& c : t.cells) out.push_back(c.text);
  return out;
}

std::vector<CellSpan> spans(const Table& t) {
  std::vector<CellSpan> out;
  for (const TableCell& c : t.cells) out.push_back({c.row, c.col, c.row_span, c.col_span});
  return out;
}

// Labels every cell of a 3 x 3 grid over x 100..400 (100 apart), y 100..160 (20 apart).
void fill_grid(PageBuilder& p) {
  const char32_t* names[3][3] = {{U"A1", U"B1", U"C1"}, {U"A2", U"B2", U"C2"}, {U"A3", U"B3", U"C3"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) p.text(names[r][c], 110.0f + 100.0f * static_cast<float>(c), 115.0f + 20.0f * static_cast<float>(r));
  }
}

TEST(RulingSegments, MergeCasesOfTheDesign) {
  struct Case {
    std::vector<RulingSegment> in;
    std::vector<RulingSegment> out;
    const char* why;
  };
  const Case cases[] = {
      {{{10, 0, 50}, {10, 40, 90}}, {{10, 0, 90}}, "overlapping strokes on one line join"},
      {{{10, 0, 50}, {10, 52, 90}}, {{10, 0, 90}}, "a gap of 2 joins"},
      {{{10, 0, 50}, {10, 52.5f, 90}}, {{10, 0, 50}, {10, 52.5f, 90}}, "a gap of 2.5 keeps them apart"},
      {{{10, 0, 50}, {11.5f, 0, 50}}, {{10.75f, 0, 50}}, "parallel lines 1.5 apart: one segment at the mean"},
      {{{10, 0, 50}, {11.6f, 0, 50}}, {{10, 0, 50}, {11.6f, 0, 50}}, "1.6 apart stay separate"},
      {{{10, 0, 2.9f}}, {}, "2.9 long disappears"},
      {{{10, 0, 3}}, {{10, 0, 3}}, "3 long stays"},
      {{{NAN, 0, 50}, {10, 0, INFINITY}}, {}, "non-finite segments are dropped"},
  };
  for (const Case& c : cases) {
    const auto got = merge_ruling_segments(c.in);
    ASSERT_EQ(got.size(), c.out.size()) << c.why;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].pos, c.out[i].pos) << c.why;
      EXPECT_EQ(got[i].start, c.out[i].start) << c.why;
      EXPECT_EQ(got[i].end, c.out[i].end) << c.why;
    }
  }
  const std::vector<float> clusters = cluster_positions({30, 10, 13, 17, 21.1f, NAN});
  ASSERT_EQ(clusters.size(), 3u) << "chains of gaps up to 4";
  EXPECT_FLOAT_EQ(clusters[0], 40.0f / 3);
  EXPECT_FLOAT_EQ(clusters[1], 21.1f);
  EXPECT_FLOAT_EQ(clusters[2], 30);
  EXPECT_EQ(merge_intervals({{5, 6}, {0, 2}, {2, 3}}), (std::vector<Interval>{{0, 3}, {5, 6}})) << "touching intervals merge";
  EXPECT_EQ(remove_indices({1, 2, 3, 4}, {1, 3, 9}), (std::vector<float>{1, 3}));
}

TEST(RuledTables, FullGridGivesEveryCell) {
  PageBuilder p;
  p.grid({100, 200, 300, 400}, {100, 120, 140, 160});
  fill_grid(p);
  const auto& tables = p.layout.tables();
  ASSERT_EQ(tables.size(), 1u);
  const Table& t = tables[0];
  EXPECT_TRUE(t.ruled);
  EXPECT_EQ(t.rows, 3u);
  EXPECT_EQ(t.cols, 3u);
  EXPECT_EQ(t.bbox, (Rect{100, 100, 400, 160}));
  EXPECT_EQ(texts(t), (std::vector<std::string>{"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3", "C3"}));
  EXPECT_EQ(t.cells[4].bbox, (Rect{200, 120, 300, 140}));
}

TEST(RuledTables, MissingLinesMergeCells) {
  // The line at y 120 covers only the first column: the cells under it in
  // columns 1 and 2 span two rows. The vertical at 300 stops at 140, so
  // the last row's middle and right slots are one cell of two columns.
  PageBuilder p;
  p.hline(100, 100, 400);
  p.hline(120, 100, 200);
  p.hline(140, 100, 400);
  p.hline(160, 100, 400);
  p.vline(100, 100, 160);
  p.vline(200, 100, 160);
  p.vline(300, 100, 140);
  p.vline(400, 100, 160);
  p.text(U"A1", 110, 115);
  p.text(U"B1", 210, 115);
  p.text(U"C1", 310, 115);
  p.text(U"A2", 110, 135);
  p.text(U"A3", 110, 155);
  const auto& tables = p.layout.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(spans(tables[0]), (std::vector<CellSpan>{{0, 0, 1, 1}, {0, 1, 2, 1}, {0, 2, 2, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 2}}));
  EXPECT_EQ(texts(tables[0]), (std::vector<std::string>{"A1", "B1", "C1", "A2", "A3", ""}));
}

TEST(RuledTables, HalfCoveredRowLineCountsAsPresent) {
  // The line at y 120 runs over the right column and over the middle one
  // as far as x1: covering half of the middle column keeps its cells apart.
  for (const auto& [x1, merged] : std::vector<std::pair<float, bool>>{{249.9f, true}, {250, false}}) {
    PageBuilder p;
    p.hline(100, 100, 400);
    p.hline(140, 100, 400);
    for (float x : {100.0f, 200.0f, 300.0f, 400.0f}) p.vline(x, 100, 140);
    p.hline(120, 200, x1);
    p.hline(120, 300, 400);
    p.text(U"A", 110, 115);
    p.text(U"B", 210, 115);
    p.text(U"C", 310, 115);
    p.text(U"D", 310, 135);
    const auto& tables = p.layout.tables();
    ASSERT_EQ(tables.size(), 1u) << x1;
    EXPECT_EQ(tables[0].cells[0].row_span, 2u) << "no line under the first column";
    EXPECT_EQ(tables[0].cells[1].row_span, merged ? 2u : 1u) << "line to " << x1;
  }
}

TEST(RuledTables, FramesWithTextColumnsAndRows) {
  // A frame of four lines around three text lines of two runs each: two
  // columns split in the gap, one row per text line.
  PageBuilder p;
  p.box(100, 100, 400, 160);
  for (float y : {115.0f, 135.0f, 150.0f}) {
    p.text(U"Name", 110, y);
    p.text(U"Value", 260, y);
  }
  const auto& tables = p.layout.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cols, 2u);
  EXPECT_EQ(tables[0].rows, 3u);
  EXPECT_FLOAT_EQ(tables[0].cells[1].bbox.x0, (134.0f + 260.0f) / 2);
  EXPECT_EQ(texts(tables[0]), (std::vector<std::string>{"Name", "Value", "Name", "Value", "Name", "Value"}));

  // Without a gap between the runs, or with a single text line: no table.
  PageBuilder joined;
  joined.box(100, 100, 400, 160);
  for (float y : {115.0f, 135.0f, 150.0f}) joined.text(U"Name Value", 110, y);
  EXPECT_TRUE(joined.layout.tables().empty());
  PageBuilder single;
  single.box(100, 100, 400, 160);
  single.text(U"Name", 110, 115);
  single.text(U"Value", 260, 115);
  EXPECT_TRUE(single.layout.tables().empty());
}

TEST(RuledTables, PagesThatGiveNoTable) {
  struct Case {
    const char* why;
    void (*draw)(PageBuilder&);
  };
  const Case cases[] = {
      {"no vertical lines", [](PageBuilder& p) { for (float y : {100.0f, 120.0f, 140.0f, 160.0f}) p.hline(y, 100, 400); }},
      {"no horizontal lines", [](PageBuilder& p) { for (float x : {100.0f, 200.0f, 300.0f, 400.0f}) p.vline(x, 100, 160); }},
      {"frame narrower than 8", [](PageBuilder& p) { p.grid({100, 102, 104, 107}, {100, 120, 140, 160}); }},
      {"vertical stops 2.6 short of the lines",
       [](PageBuilder& p) {
         for (float y : {100.0f, 120.0f, 140.0f, 160.0f}) p.hline(y, 100, 400);
         for (float x : {97.4f, 402.6f}) p.vline(x, 100, 160);
       }},
  };
  for (const Case& c : cases) {
    PageBuilder p;
    c.draw(p);
    fill_grid(p);
    EXPECT_TRUE(p.layout.tables().empty() || !p.layout.tables()[0].ruled) << c.why;
  }
  // Verticals ending 2.5 short still connect.
  PageBuilder p;
  for (float y : {100.0f, 120.0f, 140.0f, 160.0f}) p.hline(y, 100, 400);
  for (float x : {97.5f, 200.0f, 300.0f, 402.5f}) p.vline(x, 100, 160);
  fill_grid(p);
  ASSERT_EQ(p.layout.tables().size(), 1u);
  EXPECT_TRUE(p.layout.tables()[0].ruled);

  // Fewer than 3 filled cells: no table.
  PageBuilder sparse;
  sparse.grid({100, 200, 300, 400}, {100, 120, 140, 160});
  sparse.text(U"A1", 110, 115);
  sparse.text(U"B1", 210, 115);
  EXPECT_TRUE(sparse.layout.tables().empty());
}

TEST(RuledTables, TextAcrossABoundaryRemovesIt) {
  // The middle column's cell of row 0 reaches down into row 1 (no line
  // under it), and the vertical at 200 is missing in row 1: a run across
  // x 200 in row 1 lies over two different cells with no line between
  // them, so the boundary at 200 goes from the whole grid.
  PageBuilder p;
  p.hline(100, 100, 400);
  p.hline(120, 100, 200);
  p.hline(120, 300, 400);
  p.hline(140, 100, 400);
  p.hline(160, 100, 400);
  p.vline(100, 100, 160);
  p.vline(200, 100, 120);
  p.vline(200, 140, 160);
  p.vline(300, 100, 160);
  p.vline(400, 100, 160);
  p.text(U"Spanning text", 150, 135);  // 150..228
  p.text(U"A1", 110, 115);
  p.text(U"C1", 310, 115);
  p.text(U"C3", 310, 155);
  const auto& tables = p.layout.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cols, 2u);
  EXPECT_EQ(tables[0].rows, 3u);
  EXPECT_EQ(texts(tables[0]), (std::vector<std::string>{"A1", "C1", "Spanning text", "", "", "C3"}));

  // With the vertical drawn in row 1 too, the run is split between the cells instead.
  PageBuilder q;
  q.layout.rulings = p.layout.rulings;
  q.vline(200, 120, 140);
  q.layout.blocks = p.layout.blocks;
  ASSERT_EQ(q.layout.tables().size(), 1u);
  EXPECT_EQ(q.layout.tables()[0].cols, 3u);
}

TEST(RuledTables, LimitsAndContainment) {
  // 400 x 300 slots: more than 100,000, dropped.
  PageBuilder big;
  std::vector<Rect> rulings;
  for (int i = 0; i <= 400; ++i) big.vline(10 + 5.0f * static_cast<float>(i), 10, 1510);
  for (int i = 0; i <= 300; ++i) big.hline(10 + 5.0f * static_cast<float>(i), 10, 2010);
  std::vector<const TextLine*> none;
  EXPECT_TRUE(tables_from_rulings(big.layout.rulings.lines(), none).empty());

  // A grid inside another grid's box goes; of two equal boxes the first stays.
  PageBuilder p;
  p.grid({100, 200, 300, 400}, {100, 120, 140, 160});
  fill_grid(p);
  std::vector<Rect> doubled = p.layout.rulings.lines();
  for (Rect r : p.layout.rulings.lines()) doubled.push_back({r.x0 + 1000, r.y0, r.x1 + 1000, r.y1});
  p.grid({1100, 1200, 1300, 1400}, {100, 120, 140, 160});
  std::vector<const TextLine*> lines;
  for (const auto& b : p.layout.blocks) lines.push_back(&b.lines[0]);
  EXPECT_EQ(tables_from_rulings(doubled, lines).size(), 2u) << "two separate grids";
  PageBuilder nested;
  nested.grid({100, 200, 300, 400}, {100, 120, 140, 160});
  nested.grid({210, 240, 270}, {123, 130, 137});
  std::vector<const TextLine*> no_lines;
  const auto grids = tables_from_rulings(nested.layout.rulings.lines(), no_lines);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0].box(), (Rect{100, 100, 400, 160}));
}

// Three columns of short entries on consecutive lines.
void aligned_rows(PageBuilder& p, int rows, float y = 100) {
  const char32_t* cells[4][3] = {{U"Apple", U"12", U"Red"}, {U"Pear", U"7", U"Green"}, {U"Plum", U"30", U"Blue"},
                                 {U"Fig", U"5", U"Brown"}};
  for (int r = 0; r < rows; ++r) {
    const float yy = y + 14.0f * static_cast<float>(r);
    p.text(cells[r][0], 100, yy);
    p.text(cells[r][1], 200, yy);
    p.text(cells[r][2], 300, yy);
  }
}

TEST(AlignedTables, ColumnsOfShortEntries) {
  PageBuilder p;
  aligned_rows(p, 3);
  const auto& tables = p.layout.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_FALSE(tables[0].ruled);
  EXPECT_EQ(tables[0].rows, 3u);
  EXPECT_EQ(tables[0].cols, 3u);
  EXPECT_EQ(texts(tables[0]), (std::vector<std::string>{"Apple", "12", "Red", "Pear", "7", "Green", "Plum", "30", "Blue"}));
  EXPECT_FLOAT_EQ(tables[0].cells[1].bbox.y0, 100 - 8);
  EXPECT_FLOAT_EQ(tables[0].cells[3].bbox.y0, (102.0f + 106.0f) / 2) << "midway between the rows";

  PageBuilder two;
  aligned_rows(two, 2);
  EXPECT_TRUE(two.layout.tables().empty()) << "only two rows with two or more runs";

  // A gap of more than 1.5 row heights ends the region.
  PageBuilder gap;
  aligned_rows(gap, 2);
  gap.text(U"Plum", 100, 160);
  gap.text(U"30", 200, 160);
  EXPECT_TRUE(gap.layout.tables().empty());
}

TEST(AlignedTables, ListsAndProseAreNotTables) {
  PageBuilder list;
  const char32_t* markers[] = {U"1.", U"2.", U"3."};
  for (int i = 0; i < 3; ++i) {
    const float y = 100 + 14.0f * static_cast<float>(i);
    list.text(markers[i], 100, y);
    list.text(U"Introductionandoverview", 130, y);
  }
  EXPECT_TRUE(list.layout.tables().empty()) << "marker column is not short and the text column is prose";

  // Two wide columns of four- or five-word runs.
  PageBuilder wordy;
  for (int i = 0; i < 3; ++i) {
    const float y = 100 + 14.0f * static_cast<float>(i);
    wordy.text(U"one two three four", 100, y);
    wordy.text(U"five six seven eight", 230, y);
  }
  EXPECT_TRUE(wordy.layout.tables().empty());

  // Text inside a ruled grid never forms an aligned table of its own.
  PageBuilder ruled;
  ruled.grid({90, 400}, {90, 140});
  ruled.hline(115, 90, 400);
  aligned_rows(ruled, 3);
  for (const Table& t : ruled.layout.tables()) EXPECT_TRUE(t.ruled);
}

TEST(AlignedTables, DiagnosticLinePerRegion) {
  PageBuilder p;
  aligned_rows(p, 3);
  ::setenv("KX_TABLE_DEBUG", "1", 1);
  ::testing::internal::CaptureStderr();
  const auto found = detect_tables(p.layout);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ::unsetenv("KX_TABLE_DEBUG");
  ASSERT_TRUE(found);
  EXPECT_EQ(err, "region rows=3 cols=[(100.0, 130.0), (200.0, 212.0), (300.0, 330.0)] short=3 prose=0 [[5, 4, 4], [2, 1, 2], [3, 5, 4]]\n");
}

TEST(CellTexts, FragmentsJoinByHeight) {
  PageBuilder p;
  p.grid({100, 200, 300, 400}, {100, 130, 160, 190});
  fill_grid(p);
  // Two pieces on one line and one below, in the bottom-right cell.
  p.text(U"late", 350, 175);
  p.text(U"early", 310, 175);
  p.text(U"below", 310, 186);
  const auto& tables = p.layout.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cells[8].text, "early late\nbelow");
}

TEST(TableSlot, KeptOnceAndFailuresRetried) {
  PageBuilder p;
  aligned_rows(p, 4);
  for (int i = 0; i < 20; ++i) p.text(U"filler text line", 100, 400 + 30.0f * static_cast<float>(i));
  // Refused allocations inside the first detection: no tables this time,
  // and nothing kept.
  kx::testing::set_allocation_gate([](size_t bytes) { return bytes < 1024; });
  const auto& first = p.layout.tables();
  kx::testing::set_allocation_gate(nullptr);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(p.layout.table_slot.kept(), nullptr);
  const auto& second = p.layout.tables();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(&p.layout.tables(), &second) << "kept after a detection that completed";
  // A page without tables keeps its empty list too.
  PageBuilder empty;
  EXPECT_TRUE(empty.layout.tables().empty());
  EXPECT_NE(empty.layout.table_slot.kept(), nullptr);
  // Copies carry the kept list.
  const TextLayout copy = p.layout;
  ASSERT_NE(copy.table_slot.kept(), nullptr);
  EXPECT_EQ(copy.tables().size(), 1u);
}

TEST(TableDetection, NonFiniteCentresAndNoCharacters) {
  PageBuilder p;
  p.grid({100, 200, 300, 400}, {100, 120, 140, 160});
  EXPECT_TRUE(p.layout.tables().empty()) << "no characters";
  PageBuilder q;
  q.grid({100, 200, 300, 400}, {100, 120, 140, 160});
  fill_grid(q);
  for (auto& b : q.layout.blocks) {
    for (auto& ch : b.lines[0].chars) ch.bbox.x0 = NAN;
  }
  EXPECT_TRUE(q.layout.tables().empty()) << "no finite centre";
}

}  // namespace
}  // namespace kx::text
