// Tables and DOCX output. Table detection (ruled grids, text aligned in
// columns, form-field candidates) on table-heavy generated pages, in cells
// per second; DOCX export of a 100-page corpus document (the layouts built
// once, then the package written page by page), beside pdftotext over the
// same pages as the floor of getting the text out at all.
//
// pdftotext runs in a child process, so its figure is wall-clock time; the
// DOCX benchmarks report wall-clock time too so the two compare.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/conversion_output.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/text/docx_writer.h"
#include "kx/text/extraction_context.h"
#include "kx/text/form_candidates.h"
#include "kx/text/table_detection.h"

namespace {

using kx::text::TextChar;
using kx::text::TextLayout;
using kx::text::TextLine;

// Joins pieces by appending (g++ 12 warns wrongly of overlapping copies in
// chains of std::string operator+).
template <class... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  (s.append(std::string_view(parts)), ...);
  return s;
}

// A page made of lines of 6-point-wide characters and thin rulings.
struct Page {
  TextLayout layout;
  std::shared_ptr<const std::string> font = std::make_shared<const std::string>("Helvetica");

  Page() {
    layout.page_width = 612;
    layout.page_height = 792;
  }
  void text(std::string_view s, float x, float y) {
    kx::text::TextBlock block;
    TextLine line;
    for (char c : s) {
      TextChar ch;
      ch.c = static_cast<unsigned char>(c);
      ch.size = 8;
      ch.font_name = font;
      ch.bbox = {x, y - 6.4f, x + 4.5f, y + 1.6f};
      ch.quad = kx::text::frame_box_quad(ch.bbox, {1, 0});
      ch.origin = {x, y};
      line.bbox = kx::text::rect_union(line.bbox, ch.bbox);
      line.chars.push_back(ch);
      x += 4.5f;
    }
    block.bbox = line.bbox;
    block.lines.push_back(std::move(line));
    layout.blocks.push_back(std::move(block));
  }
  void hline(float y, float x0, float x1) { layout.rulings.add({x0, y - 0.25f, x1, y + 0.25f}); }
  void vline(float x, float y0, float y1) { layout.rulings.add({x - 0.25f, y0, x + 0.25f, y1}); }
};

// Three ruled tables of 16 rows and 6 columns, every cell filled.
Page ruled_page() {
  Page p;
  for (int t = 0; t < 3; ++t) {
    const float top = 40 + 240 * static_cast<float>(t);
    for (int r = 0; r <= 16; ++r) p.hline(top + 13 * static_cast<float>(r), 40, 40 + 6 * 88);
    for (int c = 0; c <= 6; ++c) p.vline(40 + 88 * static_cast<float>(c), top, top + 16 * 13);
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 6; ++c) {
        p.text(cat("R", std::to_string(r), "C", std::to_string(c), " 1,204.5"), 44 + 88 * static_cast<float>(c),
               top + 13 * static_cast<float>(r) + 10);
      }
    }
  }
  return p;
}

// A timetable without lines: 54 rows of 7 short columns.
Page aligned_page() {
  Page p;
  for (int r = 0; r < 54; ++r) {
    const float y = 40 + 13.5f * static_cast<float>(r);
    p.text(cat("Stop ", std::to_string(r)), 40, y);
    for (int c = 0; c < 6; ++c) p.text(cat(std::to_string(6 + c), ":", std::to_string(10 + r)), 140 + 70 * static_cast<float>(c), y);
  }
  return p;
}

// A printed form: labels before write-on lines, boxes with check-box labels,
// and a ruled block of empty cells.
Page form_page() {
  Page p;
  for (int r = 0; r < 30; ++r) {
    const float y = 40 + 18 * static_cast<float>(r);
    p.text(cat("Field ", std::to_string(r), ":"), 40, y);
    p.hline(y + 2, 110, 300);
    p.text("Option", 340, y);
    p.layout.rulings.add({320, y - 8, 330, y - 8.5f});
    p.layout.rulings.add({320, y + 1.5f, 330, y + 2});
    p.vline(320, y - 8, y + 2);
    p.vline(330, y - 8, y + 2);
  }
  for (int r = 0; r <= 8; ++r) p.hline(600 + 18 * static_cast<float>(r), 40, 560);
  for (int c = 0; c <= 4; ++c) p.vline(40 + 130 * static_cast<float>(c), 600, 744);
  for (int r = 0; r < 8; ++r) p.text(cat("Item ", std::to_string(r)), 44, 614 + 18 * static_cast<float>(r));
  return p;
}

void run_tables(benchmark::State& state, const Page& page) {
  uint64_t cells = 0;
  for (auto _ : state) {
    auto tables = kx::text::detect_tables(page.layout);
    if (!tables) {
      state.SkipWithError("detection failed");
      return;
    }
    for (const auto& t : *tables) cells += t.cells.size();
    benchmark::DoNotOptimize(tables);
  }
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
}

void BM_TablesRuledPage(benchmark::State& state) {
  static const Page page = ruled_page();
  run_tables(state, page);
}
void BM_TablesAlignedPage(benchmark::State& state) {
  static const Page page = aligned_page();
  run_tables(state, page);
}
void BM_FormCandidatesPage(benchmark::State& state) {
  static const Page page = form_page();
  uint64_t found = 0;
  for (auto _ : state) {
    // A fresh copy each time: the layout keeps its tables once detected.
    TextLayout layout = page.layout;
    found += kx::text::detect_form_candidates(layout).size();
  }
  state.counters["candidates/s"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}

constexpr uint64_t kDocxPages = 100;
const char* const kDocxSource = "/corpus/pdfjs/freeculture.pdf";

struct Book {
  kx::DocPtr doc;
  std::vector<TextLayout> layouts;
};

const Book& book() {
  static const Book loaded = [] {
    Book out;
    auto file = kx::FileData::open(cat(KX_SHARED_DIR, kDocxSource));
    if (!file) return out;
    auto source = kx::Source::open(std::move(*file), "", kx::Limits{}, false);
    if (!source) return out;
    out.doc = kx::Document::from_source(std::move(source).value());
    kx::text::DocTextContext context;
    for (uint64_t i = 0; i < out.doc->page_count() && i < kDocxPages; ++i) {
      auto layout = kx::text::extract_text_layout(context, out.doc, i, kx::text::TextOptions{});
      out.layouts.push_back(layout ? std::move(layout->layout) : TextLayout{});
    }
    return out;
  }();
  return loaded;
}

std::string temp_target() { return cat("/tmp/kx-table-bench-", std::to_string(::getpid()), ".docx"); }

// The package of the built layouts; copies, since each layout keeps its tables.
void BM_DocxExportFromLayouts(benchmark::State& state) {
  const Book& b = book();
  if (b.layouts.size() < kDocxPages) {
    state.SkipWithError("corpus book not found");
    return;
  }
  const std::string target = temp_target();
  uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<TextLayout> pages = b.layouts;
    state.ResumeTiming();
    kx::conversion::SpillWriter sink(target);
    kx::Status s = [&]() -> kx::Status {
      KX_TRY_ASSIGN(kx::text::DocxWriter w, kx::text::DocxWriter::create(sink));
      for (const TextLayout& p : pages) KX_TRY(w.add_page(p));
      return w.finish();
    }();
    bytes += sink.memory().size();
    if (!kx::conversion::finish_output(sink, std::move(s))) {
      state.SkipWithError("DOCX export failed");
      return;
    }
  }
  std::remove(target.c_str());
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kDocxPages), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["docx_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// The whole conversion: text layouts built from the document, then the package.
void BM_DocxExportFromDocument(benchmark::State& state) {
  const Book& b = book();
  if (!b.doc) {
    state.SkipWithError("corpus book not found");
    return;
  }
  const std::string target = temp_target();
  for (auto _ : state) {
    kx::text::DocTextContext context;
    kx::conversion::SpillWriter sink(target);
    kx::Status s = [&]() -> kx::Status {
      KX_TRY_ASSIGN(kx::text::DocxWriter w, kx::text::DocxWriter::create(sink));
      for (uint64_t i = 0; i < kDocxPages; ++i) {
        KX_TRY_ASSIGN(auto layout, kx::text::extract_text_layout(context, b.doc, i, kx::text::TextOptions{}));
        KX_TRY(w.add_page(layout.layout));
      }
      return w.finish();
    }();
    if (!kx::conversion::finish_output(sink, std::move(s))) {
      state.SkipWithError("DOCX export failed");
      return;
    }
  }
  std::remove(target.c_str());
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kDocxPages), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: pdftotext over the same 100 pages into /dev/null.
void BM_PdftotextFloor(benchmark::State& state) {
  const std::string command =
      cat("pdftotext -f 1 -l ", std::to_string(kDocxPages), " ", KX_SHARED_DIR, kDocxSource, " /dev/null 2>/dev/null");
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("pdftotext is not installed or failed");
      return;
    }
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kDocxPages), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_TablesRuledPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TablesAlignedPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormCandidatesPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DocxExportFromLayouts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocxExportFromDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdftotextFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
