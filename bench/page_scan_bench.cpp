// Page scans into a content sink over text-heavy corpus pages: the has-text
// probe as the C interface runs it (a fresh renderer, fonts loaded every
// time), a scan with a renderer kept per document (fonts loaded once), the
// bare content parser over the same bytes (the floor), and pdftotext of the
// same first pages as the peer (a process each, timed by the wall clock).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kx/core/content_parser.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "text_heavy_pages.h"

namespace {

using LoadedPage = kx_bench::TextHeavyPage;

const std::vector<LoadedPage>& pages() { return kx_bench::text_heavy_pages(); }

class CountingSink final : public kx::RenderContentSink {
 public:
  void on_char(const kx::CharReport& report) override {
    ++chars;
    bytes += report.text.size();
  }
  uint64_t chars = 0;
  uint64_t bytes = 0;
};

void BM_PageTextProbe(benchmark::State& state) {
  const auto& list = pages();
  if (list.empty()) return state.SkipWithError("corpus pages not found");
  uint64_t chars = 0;
  for (auto _ : state) {
    for (const LoadedPage& p : list) {
      const kx::Status probed = kx::page_text_probe(p.doc, 0, [&](std::string_view t) {
        for (char c : t) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      });
      benchmark::DoNotOptimize(probed.ok());
    }
  }
  state.counters["chars/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}

void BM_ScanPageWarm(benchmark::State& state) {
  const auto& list = pages();
  if (list.empty()) return state.SkipWithError("corpus pages not found");
  std::vector<std::unique_ptr<kx::Renderer>> renderers;
  for (const LoadedPage& p : list) renderers.push_back(std::make_unique<kx::Renderer>(p.doc));
  CountingSink sink;
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < list.size(); ++i) {
      benchmark::DoNotOptimize(renderers[i]->scan_page(0, sink).ok());
      bytes += list[i].content.size();
    }
  }
  state.counters["chars/s"] = benchmark::Counter(double(sink.chars), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(bytes));
}

// The floor: the content parser alone over the same bytes.
void BM_ContentParserFloor(benchmark::State& state) {
  const auto& list = pages();
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (const LoadedPage& p : list) {
      kx::ContentParser parser{kx::Bytes(p.content)};
      std::vector<kx::Object> operands;
      while (!parser.next_op(operands).is_end()) operands.clear();
      bytes += p.content.size();
    }
  }
  state.SetBytesProcessed(int64_t(bytes));
}

// The peer: pdftotext of the same first pages, characters counted from its output.
void BM_Pdftotext(benchmark::State& state) {
  const auto& list = pages();
  uint64_t chars = 0;
  for (auto _ : state) {
    for (const LoadedPage& p : list) {
      const std::string cmd = "timeout 60 pdftotext -q -f 1 -l 1 '" + p.path + "' - 2>/dev/null";
      FILE* pipe = popen(cmd.c_str(), "r");
      if (!pipe) return state.SkipWithError("cannot start pdftotext");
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

}  // namespace

BENCHMARK(BM_PageTextProbe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanPageWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContentParserFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdftotext)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
