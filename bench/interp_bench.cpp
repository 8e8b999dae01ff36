// Content interpreter throughput in operators per second: the content
// source over memory and through a 4 KiB reader beside the bare content
// parser (the floor), and the recording interpreter over state-only content
// and over a vector page of paths, fills, strokes and clips.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kx/core/content_runner.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/render_interpreter.h"
#include "kx/testing/pdf_fixture.h"

namespace {

// Steps the caller's seed and writes one operand with its trailing space, so pieces join without
// separators. A fixed starting seed gives repeatable values from 0.0 to 599.9: seed 1 becomes
// 1103527590, whose shifted parts give 254 and 4, so "254.4 ".
std::string number(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%u.%u ", (seed >> 8) % 600, (seed >> 4) % 10);
  return buf;
}

// Graphics state and colour changes only: nothing is painted.
std::string state_content(size_t ops) {
  uint32_t seed = 1;
  std::string out;
  for (size_t i = 0; i < ops / 8; ++i) {
    // q and Q bracket the matrix, so one round's cm does not multiply into the next.
    out += "q 1 0 0 1 " + number(seed) + number(seed) + "cm " + number(seed) + "w 0.5 g 1 0 0 RG [3 2] 0 d 2 J Q\n";
    // /GS must match the name in object 3 of small_document. The text object sets a font and a
    // matrix but shows no string.
    out += "/GS gs BT /F1 12 Tf 1 0 0 1 10 10 Tm ET\n";
  }
  return out;
}

// A vector page: rectangles and curves filled, lines stroked, clips.
std::string vector_content(size_t ops) {
  uint32_t seed = 7;
  std::string out;
  for (size_t i = 0; i < ops / 24; ++i) {
    // W takes the rectangle as clip and n ends the path unpainted. The closing Q below drops that
    // clip; without it the rectangles of successive rounds would intersect down to nothing.
    out += "q " + number(seed) + number(seed) + "40 30 re W n 0.2 0.4 0.6 rg " + number(seed) + number(seed) +
           "60 40 re f ";
    out += number(seed) + number(seed) + "m " + number(seed) + number(seed) + number(seed) + number(seed) +
           number(seed) + number(seed) + "c h 1 0 0 rg f ";
    out += "2 w 0 0 1 RG " + number(seed) + number(seed) + "m " + number(seed) + number(seed) + "l S Q\n";
  }
  return out;
}

// An empty page tree is enough, because content is run directly and not from a page. Object 3 is a
// bare resource dictionary, fetched by number. Gives null if the source does not open.
kx::DocPtr small_document() {
  const auto fixture = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "{{object 3 0}} << /ExtGState << /GS << /LW 2 /ca 0.9 /BM /Normal >> >> >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(fixture.bytes)), "", kx::Limits{}, false);
  return source.ok() ? kx::Document::from_source(std::move(source).value()) : nullptr;
}

// A size handed to the generators, not the count reported: 200,000 / 8 makes 25,000 rounds of
// state content, 200,000 / 24 makes 8,333 of vector content.
constexpr size_t kOps = 200'000;

void BM_ContentParserFloor(benchmark::State& state) {
  const std::string content = vector_content(kOps);
  std::vector<kx::Object> operands;
  int64_t ops = 0;
  for (auto _ : state) {
    // The loop below runs the parser to its end, so each iteration needs a new one.
    kx::ContentParser parser(content);
    while (!parser.next_op(operands).is_end()) ++ops;
  }
  state.counters["ops/s"] = benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ContentParserFloor)->Unit(benchmark::kMillisecond);

void BM_ContentSource(benchmark::State& state) {
  const std::string content = vector_content(kOps);
  const bool through_reader = state.range(0) != 0;
  std::vector<kx::Object> operands;
  int64_t ops = 0;
  for (auto _ : state) {
    // The reader lambda holds this by reference, so it starts at zero for each source and must
    // outlive it.
    size_t pos = 0;
    kx::ContentSource source =
        through_reader ? kx::ContentSource::from_reader([&](std::span<uint8_t> out) {
          // Content of 10,000 bytes read into a large buffer comes as 4096, 4096, 1808 and then 0.
          const size_t n = std::min({out.size(), size_t{4096}, content.size() - pos});
          std::memcpy(out.data(), content.data() + pos, n);
          pos += n;
          return n;
        })
                       : kx::ContentSource::from_memory(kx::as_bytes(content));
    while (!source.next(operands).is_end()) ++ops;
  }
  state.counters["ops/s"] = benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ContentSource)->Arg(0)->Arg(1)->ArgNames({"reader"})->Unit(benchmark::kMillisecond);

void run_interpreter(benchmark::State& state, const std::string& content) {
  const kx::DocPtr doc = small_document();
  const auto resources = doc->resolve(kx::Object::from_ref(3, 0));
  auto caches = std::make_shared<kx::RenderCaches>(*doc);
  int64_t ops = 0;
  size_t items = 0;
  for (auto _ : state) {
    // Scales by 1.25 and flips y, so the generated coordinates land inside the 1000 x 1000 area: y
    // 0 goes to 1000, y 599.9 to about 250.
    kx::RenderInterpreter interp(doc, caches, kx::Matrix{1.25f, 0, 0, -1.25f, 0, 1000}, kx::IRect{0, 0, 1000, 1000},
                                 0);
    interp.run_content(kx::ContentSource::from_memory(kx::as_bytes(content)), *resources);
    // Operators add up over the iterations for the rate, while items keeps the last run's number.
    ops += static_cast<int64_t>(interp.operator_count());
    items = interp.items().size();
  }
  state.counters["ops/s"] = benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate);
  state.counters["items"] = static_cast<double>(items);
}

void BM_InterpretStateOnly(benchmark::State& state) { run_interpreter(state, state_content(kOps)); }
BENCHMARK(BM_InterpretStateOnly)->Unit(benchmark::kMillisecond);

void BM_InterpretVectorPage(benchmark::State& state) { run_interpreter(state, vector_content(kOps)); }
BENCHMARK(BM_InterpretVectorPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
