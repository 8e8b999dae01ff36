// Text interpreter throughput over text-heavy corpus pages: operators and
// glyphs per second, with the fonts already loaded (the interpreter alone)
// and with a fresh font cache per pass (font loading included); beside the
// bare content parser over the same bytes (the floor) and, as peers,
// pdftotext and mutool's structured text of the same pages (characters per
// second, each run a process of its own, so their start-up is included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kx/core/content_parser.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/text/page_text_build.h"
#include "kx/text/text_interpreter.h"
#include "text_heavy_pages.h"

namespace {

// The shared pages with the hidden layers of their documents.
struct LoadedPage : kx_bench::TextHeavyPage {
  std::shared_ptr<const kx::text::HiddenOcgSet> hidden;
};

const std::vector<LoadedPage>& pages() {
  static const std::vector<LoadedPage> loaded = [] {
    std::vector<LoadedPage> out;
    for (const kx_bench::TextHeavyPage& p : kx_bench::text_heavy_pages()) {
      out.push_back({p, std::make_shared<const kx::text::HiddenOcgSet>(kx::text::compute_hidden_ocgs(*p.doc))});
    }
    return out;
  }();
  return loaded;
}

void run_pages(benchmark::State& state, bool fresh_fonts) {
  const auto& list = pages();
  if (list.empty()) {
    state.SkipWithError("corpus pages not found");
    return;
  }
  std::vector<std::shared_ptr<kx::text::FontCache>> caches;
  for (size_t i = 0; i < list.size(); ++i) caches.push_back(std::make_shared<kx::text::FontCache>());
  uint64_t ops = 0;
  uint64_t glyphs = 0;
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < list.size(); ++i) {
      const LoadedPage& p = list[i];
      auto cache = fresh_fonts ? std::make_shared<kx::text::FontCache>() : caches[i];
      kx::text::TextInterpreter interp(p.doc, cache, p.hidden);
      interp.reset_graphics_state(p.page.device_matrix(1.0f));
      interp.run_page_content_bytes(kx::Bytes(p.content), p.page.resources);
      ops += interp.op_count();
      glyphs += interp.glyphs().size();
      bytes += p.content.size();
      benchmark::DoNotOptimize(interp.glyphs().data());
    }
  }
  state.counters["ops/s"] = benchmark::Counter(double(ops), benchmark::Counter::kIsRate);
  state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(bytes));
}

void BM_TextInterpreter(benchmark::State& state) { run_pages(state, false); }
void BM_TextInterpreterWithFontLoading(benchmark::State& state) { run_pages(state, true); }

// The floor: the content parser alone over the same bytes.
void BM_ContentParserFloor(benchmark::State& state) {
  const auto& list = pages();
  uint64_t ops = 0;
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (const LoadedPage& p : list) {
      kx::ContentParser parser{kx::Bytes(p.content)};
      std::vector<kx::Object> operands;
      for (;;) {
        kx::ContentOp op = parser.next_op(operands);
        if (op.is_end()) break;
        operands.clear();
        ++ops;
      }
      bytes += p.content.size();
    }
  }
  state.counters["ops/s"] = benchmark::Counter(double(ops), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(bytes));
}

// A peer tool over the same first pages; characters counted from its output.
// Timed by the wall clock: the work runs in child processes, which the
// benchmark's own CPU time does not count.
void run_peer(benchmark::State& state, const std::string& command_prefix, const std::string& command_suffix) {
  const auto& list = pages();
  uint64_t chars = 0;
  for (auto _ : state) {
    for (const LoadedPage& p : list) {
      const std::string cmd = "timeout 60 " + command_prefix + " '" + p.path + "' " + command_suffix;
      FILE* pipe = popen(cmd.c_str(), "r");
      if (!pipe) {
        state.SkipWithError("cannot start the peer tool");
        return;
      }
      char buf[65536];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) {
        for (size_t i = 0; i < n; ++i) chars += (static_cast<unsigned char>(buf[i]) & 0xC0) != 0x80;
      }
      pclose(pipe);
    }
  }
  state.counters["chars/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}

void BM_Pdftotext(benchmark::State& state) { run_peer(state, "pdftotext -q -raw -f 1 -l 1", "- 2>/dev/null"); }
void BM_MutoolStext(benchmark::State& state) {
  run_peer(state, "mutool draw -q -F stext -o -", "1 2>/dev/null");
}
void BM_MutoolText(benchmark::State& state) { run_peer(state, "mutool draw -q -F text -o -", "1 2>/dev/null"); }

// The whole page text build (page pass, layout phase, model records) on
// one thread, fonts loaded per pass; characters of the finished layouts.
void BM_PageTextBuild(benchmark::State& state) {
  const auto& list = pages();
  uint64_t chars = 0;
  for (auto _ : state) {
    for (const LoadedPage& p : list) {
      auto layout = kx::text::build_text_layout(p.doc, std::make_shared<kx::text::FontCache>(), p.hidden,
                                                p.page.index, kx::text::TextOptions{});
      if (!layout) continue;
      for (const auto& block : layout->blocks) {
        for (const auto& line : block.lines) chars += line.chars.size();
      }
    }
  }
  state.counters["chars/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}

// Our characters per second over the same pages, fonts loaded per pass as
// each peer process must.
void BM_TextInterpreterChars(benchmark::State& state) {
  const auto& list = pages();
  uint64_t chars = 0;
  for (auto _ : state) {
    for (const LoadedPage& p : list) {
      kx::text::TextInterpreter interp(p.doc, std::make_shared<kx::text::FontCache>(), p.hidden);
      interp.reset_graphics_state(p.page.device_matrix(1.0f));
      interp.run_page_content_bytes(kx::Bytes(p.content), p.page.resources);
      chars += interp.text().size();
    }
  }
  state.counters["chars/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ContentParserFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextInterpreter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextInterpreterWithFontLoading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextInterpreterChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTextBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdftotext)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MutoolStext)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MutoolText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
