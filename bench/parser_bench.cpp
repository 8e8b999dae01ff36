// Object parsing throughput over the object bytes ("N G obj ... endobj",
// stream data left out) of the corpus's largest files, against memcpy and
// memchr of the same bytes as the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kx/core/lexer.h"
#include "kx/core/parser.h"

namespace {

// A file that cannot be opened reads as an empty string, with no error raised.
std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The objects of one file, each cut before "stream" (or at "endobj") and
// closed with "endobj", so the result reads as a run of plain objects.
void append_objects(const std::string& file, std::string& out) {
  const kx::Bytes bytes = kx::as_bytes(file);
  uint64_t at = 0;
  while (auto hit = kx::find_bytes(bytes, at, "obj")) {
    // Moves past this hit before any check, so a rejected one still lets the search go forward.
    at = *hit + 3;
    uint64_t line = *hit;
    while (line > 0 && file[line - 1] != '\n' && file[line - 1] != '\r') --line;
    kx::Lexer lexer(bytes, line);
    // The header is read from the start of the line and must end exactly at this "obj". In "12 0
    // obj" it does; the "obj" inside an "endobj" fails, and so does a second header on a line that
    // already holds one.
    if (!lexer.read_object_header() || lexer.position() != *hit + 3) continue;
    auto endobj = kx::find_bytes(bytes, at, "endobj");
    if (!endobj) break;
    uint64_t end = *endobj;
    // "stream" counts only when it comes before this object's "endobj"; a later one belongs to
    // another object. A stream object thus keeps its header and dictionary and loses its data.
    if (auto stream = kx::find_bytes(bytes, at, "stream"); stream && *stream < end) end = *stream;
    out.append(file, line, end - line);
    // The leading newline keeps the last token of a cut body apart from the keyword.
    out += "\nendobj\n";
    at = *endobj + 6;
  }
}

// Object bytes of the largest corpus files (from the manifest), built once.
const std::string& object_bytes() {
  // Built on the first call. The benchmarks call this ahead of their timed loops, so reading the
  // corpus is not measured.
  static const std::string bytes = [] {
    const std::string dir = std::string(KX_SHARED_DIR) + "/corpus/";
    std::istringstream manifest(read_whole(dir + "MANIFEST.tsv"));
    std::vector<std::pair<uint64_t, std::string>> files;
    std::string line;
    std::getline(manifest, line);  // header
    while (std::getline(manifest, line)) {
      const size_t tab1 = line.find('\t');
      const size_t tab2 = line.find('\t', tab1 + 1);
      if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
      // Size goes first in the pair so that sorting orders by it; the manifest has the path in
      // column one and the size in column two.
      files.emplace_back(std::stoull(line.substr(tab1 + 1, tab2 - tab1 - 1)), line.substr(0, tab1));
    }
    // Sorting through reverse iterators leaves the largest file at the front.
    std::sort(files.rbegin(), files.rend());
    std::string out;
    // The 16 MiB limit is tested before each file, so the last one added is taken whole and may
    // carry the total past it.
    for (size_t i = 0; i < files.size() && out.size() < (16u << 20); ++i) append_objects(read_whole(dir + files[i].second), out);
    return out;
  }();
  return bytes;
}

void report(benchmark::State& state, size_t bytes) {
  // Takes the bytes of one pass and multiplies by the iterations run, so it must be called after
  // the loop.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["input_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ParseObjects(benchmark::State& state) {
  const std::string& data = object_bytes();
  size_t objects = 0;
  for (auto _ : state) {
    kx::Lexer lexer(data);
    // Reset for each pass, so the counter reports the objects of one pass and not a running total.
    objects = 0;
    while (lexer.read_object_header()) {
      auto obj = kx::Parser::parse_object(lexer, 64);
      if (!obj) break;
      benchmark::DoNotOptimize(obj->kind());
      // Leaves the lexer in front of the next object's header, which the loop condition reads.
      lexer.eat_keyword("endobj");
      ++objects;
    }
  }
  report(state, data.size());
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ParseObjects)->Unit(benchmark::kMillisecond);

// Lexing alone, with no objects built; set against BM_ParseObjects it shows what the parser adds.
void BM_Tokens(benchmark::State& state) {
  const std::string& data = object_bytes();
  for (auto _ : state) {
    kx::Lexer lexer(data);
    size_t n = 0;
    while (auto tok = lexer.next_token()) ++n;
    benchmark::DoNotOptimize(n);
  }
  report(state, data.size());
}
BENCHMARK(BM_Tokens)->Unit(benchmark::kMillisecond);

void BM_SkipValues(benchmark::State& state) {
  const std::string& data = object_bytes();
  for (auto _ : state) {
    kx::Lexer lexer(data);
    while (lexer.read_object_header()) {
      lexer.skip_whitespace();
      // The opening "<<" is consumed first, so skip_container starts inside the dictionary. Other
      // values go through skip_value, and a failure there ends the pass.
      if (lexer.eat_keyword("<<")) {
        lexer.skip_container();
      } else if (!kx::Parser::skip_value(lexer)) {
        break;
      }
      lexer.eat_keyword("endobj");
    }
    benchmark::DoNotOptimize(lexer.position());
  }
  report(state, data.size());
}
BENCHMARK(BM_SkipValues)->Unit(benchmark::kMillisecond);

void BM_FloorMemcpy(benchmark::State& state) {
  const std::string& data = object_bytes();
  // Allocated outside the loop, so only the copying is timed.
  std::string copy(data.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), data.data(), data.size());
    benchmark::ClobberMemory();
  }
  report(state, data.size());
}
BENCHMARK(BM_FloorMemcpy)->Unit(benchmark::kMillisecond);

void BM_FloorMemchr(benchmark::State& state) {
  const std::string& data = object_bytes();
  for (auto _ : state) {
    // Looks for a byte that object text hardly holds: one vectorised pass.
    size_t n = 0;
    const char* p = data.data();
    const char* end = p + data.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\x01', static_cast<size_t>(end - p)))) != nullptr) {
      ++n;
      // Steps past the match, or memchr would find the same byte forever. At the end the length is
      // 0 and memchr returns null.
      ++p;
    }
    benchmark::DoNotOptimize(n);
  }
  report(state, data.size());
}
BENCHMARK(BM_FloorMemchr)->Unit(benchmark::kMillisecond);

}  // namespace
