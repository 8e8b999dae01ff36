#include "kx/core/content_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content_trace.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/zlib_deflate.h"

namespace kx {
namespace {

using content_test::describe_step;

// A reader over `text` that hands out at most `chunk` bytes a call.
ContentReadFn chunked(const std::string& text, size_t chunk) {
  auto pos = std::make_shared<size_t>(0);
  return [&text, chunk, pos](std::span<uint8_t> out) {
    const size_t n = std::min({chunk, out.size(), text.size() - *pos});
    std::memcpy(out.data(), text.data() + *pos, n);
    *pos += n;
    return n;
  };
}

std::string trace_source(ContentSource& source) {
  std::vector<Object> operands;
  std::string out;
  for (;;) {
    const ContentOp op = source.next(operands);
    if (!out.empty()) out += " | ";
    out += op.is_inline_image() ? "BI[" + std::to_string(op.image.data.size()) + "]" : describe_step(op, operands);
    if (op.is_end()) return out;
  }
}

// Content whose comment, string, number and inline image cross every
// window boundary the reader makes.
std::string straddling_content() {
  std::string s = "q 1 0 0 1 0 0 cm\n";
  s += "% " + std::string(70'000, 'c') + "\n";
  s += "(" + std::string(70'000, 's') + ") Tj\n";
  s += std::string(65'000, ' ') + "12345.5 w null true false d0\n";
  s += "BI /W 1024 /H 1024 /BPC 8 /CS /G ID\n" + std::string(1024 * 1024, 'x') + "\nEI Q";
  return s;
}

TEST(ContentSource, ReaderGivesWhatMemoryGives) {
  const std::string content = straddling_content();
  ContentSource whole = ContentSource::from_memory(as_bytes(content));
  const std::string expected = trace_source(whole);
  EXPECT_NE(expected.find("12345.5 w"), std::string::npos);
  EXPECT_NE(expected.find("null true false d0"), std::string::npos);
  EXPECT_NE(expected.find("BI[1048576]"), std::string::npos);
  for (size_t chunk : {size_t{1} << 20, size_t{65536}, size_t{4097}, size_t{7}}) {
    ContentSource source = ContentSource::from_reader(chunked(content, chunk));
    EXPECT_EQ(trace_source(source), expected) << "chunk " << chunk;
    EXPECT_EQ(source.delivered(), content.size()) << "chunk " << chunk;
    // The megabyte image is reached by doubling, not byte by byte.
    EXPECT_LT(source.grow_count(), 40u) << "chunk " << chunk;
  }
}

// A short stream read through a reader takes a buffer of its own size, not
// of a whole fill: every fill's bytes are zeroed before the reader writes.
TEST(ContentSource, ShortContentTakesASmallBuffer) {
  const std::string content = "0 0 m 100 100 l S";
  ContentSource whole = ContentSource::from_memory(as_bytes(content));
  const std::string expected = trace_source(whole);
  testing::reset_heap_peak();
  const int64_t before = testing::heap_live_bytes();
  ContentSource source = ContentSource::from_reader(chunked(content, 65536));
  EXPECT_EQ(trace_source(source), expected);
  EXPECT_LT(testing::heap_peak_bytes() - before, 16 * 1024);
}

TEST(ContentSource, OperatorCutAtAFillIsReadWhole) {
  // "q" at the end of the first window must not be read before "Q" arrives.
  std::string content(65536 - 1, ' ');
  content += "qQ 5 w";
  ContentSource source = ContentSource::from_reader(chunked(content, 65536));
  EXPECT_EQ(trace_source(source), "qQ | 5 w | END");
}

// A deflated inline image longer than a window, holding a lone "EI" with
// text behind it before the window's end: the stream's end lies past the
// window, so the window grows and the image is read whole, as from memory.
TEST(ContentSource, AFilteredImageLongerThanAWindowIsReadWhole) {
  std::string pixels(60'000, 'x');
  pixels += " EI " + std::string(20'000, 'q');
  const std::string data = testing::zlib_deflate(pixels, 0);
  const std::string content = "BI /W 80004 /H 1 /CS /G /F /Fl ID " + data + "\nEI Q (caf\xe9) Tj";
  const std::string expected = "BI[" + std::to_string(data.size()) + "] | Q | (caf\\e9) Tj | END";
  ContentSource whole = ContentSource::from_memory(as_bytes(content));
  EXPECT_EQ(trace_source(whole), expected);
  for (size_t chunk : {size_t{65536}, size_t{4097}}) {
    ContentSource source = ContentSource::from_reader(chunked(content, chunk));
    EXPECT_EQ(trace_source(source), expected) << "chunk " << chunk;
  }
}

TEST(ContentSource, EmptyAndEndlessInputs) {
  ContentSource none = ContentSource::from_reader(nullptr);
  EXPECT_EQ(trace_source(none), "END");
  const std::string only_space(200'000, '\n');
  ContentSource space = ContentSource::from_reader(chunked(only_space, 1000));
  EXPECT_EQ(trace_source(space), "END");
  EXPECT_EQ(space.delivered(), only_space.size());
}

// Long runs of white space (zero bytes are white space too) pass through a
// window of one fill: none is grown over them.
TEST(ContentSource, LongWhiteSpaceKeepsTheWindowSmall) {
  for (const char white : {' ', '\0'}) {
    std::string content(8u << 20, white);
    content += "1 0 0 RG" + std::string(1u << 20, white) + "q";
    ContentSource source = ContentSource::from_reader(chunked(content, 65536));
    EXPECT_EQ(trace_source(source), "1 0 0 RG | q | END") << int(white);
    EXPECT_EQ(source.delivered(), content.size()) << int(white);
    EXPECT_EQ(source.grow_count(), 0u) << int(white);
  }
}

TEST(OperatorBudget, ScalesWithContentWithinBounds) {
  struct Case {
    uint64_t bytes, limit, budget;
    const char* why;
  };
  const Case cases[] = {
      {0, 0, 2'000'000, "floor"},
      {10'000, 0, 2'000'000, "small page"},
      {31'250, 0, 2'000'000, "exactly the floor"},
      {100'000, 0, 6'400'000, "64 a byte"},
      {312'500, 0, 20'000'000, "exactly the ceiling"},
      {uint64_t{1} << 60, 0, 20'000'000, "saturating"},
      {100'000, 1000, 1000, "document limit below"},
      {100'000, 50'000'000, 6'400'000, "document limit above"},
  };
  for (const Case& c : cases) EXPECT_EQ(operator_budget(c.bytes, c.limit), c.budget) << c.why;
}

struct CountingConsumer {
  uint64_t allowed = 0;
  std::vector<std::string> ops;
  bool may_continue(uint64_t) { return ops.size() < allowed; }
  void on_operator(std::string_view op, std::span<const Object> operands) {
    ops.push_back(std::string(op) + std::to_string(operands.size()));
  }
  void on_inline_image(InlineImage&, std::span<const Object>) { ops.push_back("BI"); }
};

TEST(ContentLoop, HandsOverUntilStopped) {
  const std::string content = "1 2 m BI /W 1 /H 1 ID x EI 3 4 l S";
  ContentSource source = ContentSource::from_memory(as_bytes(content));
  CountingConsumer all{100, {}};
  run_content_loop(source, all);
  EXPECT_EQ(all.ops, (std::vector<std::string>{"m2", "BI", "l2", "S0"}));
  ContentSource again = ContentSource::from_memory(as_bytes(content));
  CountingConsumer two{2, {}};
  run_content_loop(again, two);
  EXPECT_EQ(two.ops, (std::vector<std::string>{"m2", "BI"}));
}

}  // namespace
}  // namespace kx
