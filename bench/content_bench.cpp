// Content-stream parsing throughput (operators per second and MB/s) over a
// synthetic stream of typical operators, over the decoded page contents of a
// few corpus files (decoded by qpdf at start-up, when it is installed) and
// over a stream of small inline images, against a memchr pass over the same
// bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kx/core/content_parser.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace {

// A small deterministic generator, so every run parses the same bytes.
class Lcg {
 public:
  uint32_t next() {
    // A linear congruential step whose unsigned overflow gives the modulus 2^64. The low bits of
    // such a generator repeat after short periods, so the shift keeps the top 31, giving 0 to
    // 2147483647.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  // Gives 0 to n - 1; n must not be 0. The slight bias of the remainder does not matter for ranges
  // as small as those used here.
  uint32_t below(uint32_t n) { return next() % n; }

 private:
  uint64_t state_ = 0x853c49e6748fea9bull;
};

// One number in three is an integer, the others have two decimals: 7 and 5 give "7.05 ". The
// trailing space separates operands, so callers append numbers and operators with nothing between.
void append_number(std::string& out, Lcg& rng) {
  char buf[32];
  if (rng.below(3) == 0) {
    std::snprintf(buf, sizeof buf, "%u ", rng.below(1000));
  } else {
    std::snprintf(buf, sizeof buf, "%u.%02u ", rng.below(1000), rng.below(100));
  }
  out += buf;
}

// Text blocks, paths and graphics state changes in the proportions of
// typical page content.
std::string synthetic_content(size_t bytes) {
  // The words hold no parentheses or backslashes, so they can go into a literal string unescaped.
  // The number of words must agree with the below(6) that picks one.
  static const char* const kWords[] = {"the ", "content ", "stream ", "parser ", "reads ", "operators "};
  Lcg rng;
  std::string out;
  out.reserve(bytes + 256);
  // Blocks are appended whole, so the result may run past the requested size but never stops
  // inside an operator or an open text block.
  while (out.size() < bytes) {
    switch (rng.below(4)) {
      // Two of the four draws come here, so about half of the blocks are text; paths and filled
      // rectangles get a quarter each.
      case 0:
      case 1: {
        out += "BT\n/F";
        out += std::to_string(rng.below(8));
        out += ' ';
        append_number(out, rng);
        out += "Tf\n";
        // The count is drawn once, in the initialiser. Drawing it in the condition would change
        // the limit on each pass.
        for (uint32_t line = 0, lines = 1 + rng.below(6); line < lines; ++line) {
          append_number(out, rng);
          append_number(out, rng);
          out += "Td\n[(";
          for (uint32_t w = 0, words = 1 + rng.below(5); w < words; ++w) {
            out += kWords[rng.below(6)];
            if (rng.below(3) == 0) {
              // Closes the string, writes a negative adjustment and opens the next string, as in
              // [(the )-120(content )]TJ. After the last word this leaves an empty string, which
              // is still valid.
              out += ")-";
              out += std::to_string(rng.below(300));
              out += '(';
            }
          }
          out += ")]TJ\n";
        }
        out += "ET\n";
        break;
      }
      case 2: {
        out += "q\n";
        for (int i = 0; i < 6; ++i) append_number(out, rng);
        out += "cm\n";
        append_number(out, rng);
        append_number(out, rng);
        out += "m\n";
        for (uint32_t seg = 0, segs = 2 + rng.below(10); seg < segs; ++seg) {
          if (rng.below(2) == 0) {
            append_number(out, rng);
            append_number(out, rng);
            out += "l\n";
          } else {
            for (int i = 0; i < 6; ++i) append_number(out, rng);
            out += "c\n";
          }
        }
        // Both endings restore the state saved by the q above, so nesting does not deepen over the
        // stream.
        out += rng.below(2) == 0 ? "h f\nQ\n" : "S\nQ\n";
        break;
      }
      default: {
        for (int i = 0; i < 3; ++i) append_number(out, rng);
        out += "rg\n";
        append_number(out, rng);
        out += "w\n";
        for (int i = 0; i < 4; ++i) append_number(out, rng);
        out += "re f\n/GS1 gs\n";
        break;
      }
    }
  }
  return out;
}

// Many small inline images with binary data and no declared length, so each
// end is found by scanning for "EI".
std::string inline_image_content(size_t bytes) {
  Lcg rng;
  std::string out;
  while (out.size() < bytes) {
    out += "q 20 0 0 20 100 100 cm\nBI /W 16 /H 16 /BPC 8 /CS /RGB /F /DCT ID ";
    // Random bytes, not a real JPEG. The named filter means the length can't be taken from the
    // image size, 16 x 16 x 3 = 768 bytes, and the data may hold the letters "EI" by chance.
    for (int i = 0; i < 600; ++i) out += static_cast<char>(rng.below(256));
    out += "\nEI Q\n";
  }
  return out;
}

// The decoded page contents of a few corpus files, one page after another.
std::string real_content() {
  std::string out;
  // An empty result is the signal for parse and memchr_floor to skip their benchmark.
  if (!kx::testing::have_tool("qpdf")) return out;
  const char* const kFiles[] = {
      "py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf",
      "pdfjs/freeculture.pdf",
      "pdfjs/tracemonkey.pdf",
      "pdfcpu/testdata/VectorApple.pdf",
  };
  for (const char* file : kFiles) {
    const std::string path = (std::filesystem::path(KX_SHARED_DIR) / "corpus" / file).string();
    // Each PDF gets its own directory because stream files are named by object number, and the
    // same numbers recur from one PDF to the next.
    kx::testing::TempDir dir;
    auto pages = kx::testing::run_tool({"qpdf", "--show-pages", path});
    // Writes each stream to a file named prefix, dash, object number, so object 12 becomes s-12. A
    // failed run needs no check here, as streams without a file are passed over below.
    kx::testing::run_tool({"qpdf", "--json-output", "--json-stream-data=file",
                           "--json-stream-prefix=" + dir.file("s").string(), "--decode-level=generalized", path,
                           dir.file("objects.json").string()});
    if (!pages) continue;
    std::istringstream lines(pages->out);
    std::string line;
    bool in_content = false;
    while (std::getline(lines, line)) {
      unsigned num = 0, gen = 0;
      // References count only while they directly follow a "content:" heading; the first line of
      // another form ends the list. This keeps out the references listed for a page's images.
      if (line == "  content:") {
        in_content = true;
      } else if (in_content && std::sscanf(line.c_str(), " %u %u R", &num, &gen) == 2) {
        const auto stream = dir.file("s-" + std::to_string(num));
        // The newline keeps the last token of one stream from running into the first of the next.
        if (std::filesystem::exists(stream)) out += kx::testing::read_file(stream) + "\n";
      } else {
        in_content = false;
      }
    }
  }
  return out;
}

const std::string& synthetic() {
  // Built on first use and then kept. The benchmark library may call a function several times to
  // settle its iteration count, and the parser and its floor must see the same bytes.
  static const std::string bytes = synthetic_content(8u << 20);
  return bytes;
}
const std::string& real() {
  static const std::string bytes = real_content();
  return bytes;
}
const std::string& images() {
  static const std::string bytes = inline_image_content(4u << 20);
  return bytes;
}

void parse(benchmark::State& state, const std::string& content) {
  if (content.empty()) {
    state.SkipWithError("no content (qpdf or the corpus missing)");
    return;
  }
  std::vector<kx::Object> operands;
  uint64_t ops = 0;
  for (auto _ : state) {
    // A parser goes through the content once, so each iteration starts a new one. The operand
    // vector outlives them all, which lets its storage be reused.
    kx::ContentParser parser(content);
    for (;;) {
      const kx::ContentOp op = parser.next_op(operands);
      if (op.is_end()) break;
      benchmark::DoNotOptimize(op.op.data());
      ++ops;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
  state.counters["ops"] = benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate);
  // ops adds up over all iterations, so the bytes must as well: 10 passes over 8 MiB with 1000000
  // operators each give 83886080 / 10000000, about 8.4 bytes per operator.
  state.counters["bytes_per_op"] =
      static_cast<double>(content.size()) * static_cast<double>(state.iterations()) / static_cast<double>(ops);
}

// The floor: one pass over the bytes that looks at each of them.
void memchr_floor(benchmark::State& state, const std::string& content) {
  if (content.empty()) {
    state.SkipWithError("no content (qpdf or the corpus missing)");
    return;
  }
  for (auto _ : state) {
    uint64_t lines = 0;
    const char* at = content.data();
    const char* end = at + content.size();
    // After a final newline the remaining length is 0, memchr returns null and the loop ends.
    // Otherwise the last call still scans the tail.
    while (const void* hit = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
      ++lines;
      at = static_cast<const char*>(hit) + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}

void BM_ContentParse_Synthetic(benchmark::State& state) { parse(state, synthetic()); }
void BM_ContentParse_CorpusPages(benchmark::State& state) { parse(state, real()); }
void BM_ContentParse_InlineImages(benchmark::State& state) { parse(state, images()); }
void BM_MemchrFloor_Synthetic(benchmark::State& state) { memchr_floor(state, synthetic()); }
void BM_MemchrFloor_CorpusPages(benchmark::State& state) { memchr_floor(state, real()); }
void BM_MemchrFloor_InlineImages(benchmark::State& state) { memchr_floor(state, images()); }

BENCHMARK(BM_ContentParse_Synthetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrFloor_Synthetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentParse_CorpusPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrFloor_CorpusPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentParse_InlineImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrFloor_InlineImages)->Unit(benchmark::kMillisecond);

}  // namespace
